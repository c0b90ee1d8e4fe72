/*
 * Checks how calls on media components are recorded when no real backend is installed. A small
 * component submits calls on demand; each goes to the backend set for its kind or else to the
 * recorder, which stamps it with frame and game time and adds it to the component's own record and
 * to the innermost open sink. Backends and the recording switch are static and outlive a test, so
 * they must be put back.
 */
#include "engine/platform/media_record.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/scene.h"

using namespace engine;

namespace {

using Texts = std::vector<std::string>;

// A media component that submits whatever the test asks, from the test body or from its own
// Update at a chosen frame.
class Probe : public MediaComponent {
 public:
  // The kind decides which backend receives the calls, so tests can set probes of different kinds
  // side by side.
  explicit Probe(MediaKind k = MediaKind::Animator) : MediaComponent(k) {}
  const char* TypeName() const override { return "Probe"; }
  void Call(const std::string& arg) { Submit(MediaOp::Play, arg); }
  // Left at 0 it never fires, because the first step already runs as frame 1.
  std::uint64_t callAtFrame = 0;

 protected:
  void Update() override {
    if (Time::frameCount() == callAtFrame) Call("from update");
  }
};

class MediaRecordTest : public ::testing::Test {
 protected:
  void SetUp() override { Engine::Reset(); }
  void TearDown() override {
    // The switch is global; a test that ended early while it was off would silence the tests after
    // it.
    MediaRecorder::recording(true);
    Engine::Reset();
  }
  static Probe* Make(const std::string& name, MediaKind k = MediaKind::Animator) {
    return GameObject::Create(name)->AddComponent<Probe>(k);
  }
};

// Keeps only the operation names, enough to show which calls were routed here.
class CountingBackend : public MediaBackend {
 public:
  void Submit(MediaComponent&, const MediaCall& call) override { ops.push_back(MediaOpName(call.op)); }
  std::vector<std::string> ops;
};

TEST_F(MediaRecordTest, CallsAreStampedWithTheFrameAndScaledGameTime) {
  Probe* p = Make("probe");
  p->callAtFrame = 3;
  // Half speed: each step of 0.1 s adds 0.05 s of game time, so frame 3 is stamped 0.150. The
  // Enable entry comes from creating the component, before any step.
  Time::timeScale(0.5f);
  p->Call("before any frame");
  Engine::Step(0.1f);
  p->Call("after frame 1");
  Engine::Step(0.1f);
  Engine::Step(0.1f);  // Update calls during frame 3
  Engine::Step(0.1f);
  p->Call("after frame 4");
  EXPECT_EQ(p->record().StampedTexts(), (Texts{
                                            "frame 0 t=0.000 Enable()",
                                            "frame 0 t=0.000 Play(before any frame)",
                                            "frame 1 t=0.050 Play(after frame 1)",
                                            "frame 3 t=0.150 Play(from update)",
                                            "frame 4 t=0.200 Play(after frame 4)",
                                        }));
}

TEST_F(MediaRecordTest, EnableAndDisableFollowTheEngineAndInactiveCallsAreMarked) {
  Probe* p = Make("probe");
  GameObject* go = p->gameObject();
  p->enabled(false);
  p->Call("while disabled");
  // The component is already disabled, so this adds no second Disable entry.
  go->SetActive(false);
  p->enabled(true);  // still inactive: no enable entry yet
  p->Call("while inactive");
  go->SetActive(true);
  p->Call("live");
  EXPECT_EQ(p->record().Texts(), (Texts{"Enable()", "Disable()", "Play(while disabled) inactive",
                                        "Play(while inactive) inactive", "Enable()", "Play(live)"}));
  // Index 2 is "while disabled" and index 5 is "live": calls on an inactive component are kept and
  // marked, not thrown away.
  EXPECT_FALSE(p->record().calls()[2].active);
  EXPECT_TRUE(p->record().calls()[5].active);
}

TEST_F(MediaRecordTest, CopiesStartWithAnEmptyRecord) {
  Probe* p = Make("template");
  p->Call("on the template");
  // Deactivated first, so that the copy is born inactive and its record shows nothing until it is
  // activated; an active copy would log Enable at once.
  p->gameObject()->SetActive(false);
  Probe* copy = Instantiate(p);
  EXPECT_TRUE(copy->record().empty()) << "an inactive copy has been asked nothing";
  copy->gameObject()->SetActive(true);
  copy->Call("on the copy");
  EXPECT_EQ(copy->record().Texts(), (Texts{"Enable()", "Play(on the copy)"}));
  EXPECT_EQ(p->record().Texts(), (Texts{"Enable()", "Play(on the template)", "Disable()"}));
}

TEST_F(MediaRecordTest, AnInstalledBackendTakesItsKindOnly) {
  CountingBackend audio;
  // Installed before the probes are made, so the backend also receives the Enable of the audio
  // probe.
  Media::SetBackend(MediaKind::Audio, &audio);
  Probe* sound = Make("sound", MediaKind::Audio);
  Probe* anim = Make("anim", MediaKind::Animator);
  sound->Call("x");
  anim->Call("y");
  // Null puts the recorder back, and must be set before the local backend goes out of scope. Calls
  // made until now never reached the probe's record, which is why it holds only "z".
  Media::SetBackend(MediaKind::Audio, nullptr);
  sound->Call("z");
  EXPECT_EQ(audio.ops, (Texts{"Enable", "Play"}));
  EXPECT_EQ(sound->record().Texts(), (Texts{"Play(z)"})) << "the recorder is back after the reset";
  EXPECT_EQ(anim->record().Texts(), (Texts{"Enable()", "Play(y)"}));
}

TEST_F(MediaRecordTest, SinkSeesEveryObjectInOrderAndTheSwitchStopsRecording) {
  Probe* a = Make("a");
  Probe* b = Make("b", MediaKind::Audio);
  {
    MediaSink outer;
    a->Call("1");
    {
      // While this sink is open it takes the calls of every probe, and the outer one resumes when
      // it closes. The probes' own records are filled either way.
      MediaSink inner;
      b->Call("2");
      a->Call("3");
      EXPECT_EQ(inner.Texts(), (Texts{"b: Play(2)", "a: Play(3)"}));
    }
    b->Call("4");
    EXPECT_EQ(outer.Texts(), (Texts{"a: Play(1)", "b: Play(4)"})) << "the inner sink took its calls";

    MediaRecorder::recording(false);
    a->Call("unrecorded");
    MediaRecorder::recording(true);
    EXPECT_EQ(outer.entries().size(), 2u);
  }
  // The call made with recording off is missing here too, so the switch stops records as well as
  // sinks.
  EXPECT_EQ(a->record().Texts(), (Texts{"Enable()", "Play(1)", "Play(3)"}));
  a->Call("no sink");
  EXPECT_EQ(a->record().calls().size(), 4u);
}

// A long game must not grow the records: each keeps its newest calls, and so does a sink.
TEST_F(MediaRecordTest, RecordsAndSinksKeepOnlyTheirNewestCalls) {
  Probe* p = Make("probe");
  // Removes the Enable entry, so that the counts below concern only the numbered calls.
  p->record().Clear();
  MediaSink sink;
  const std::size_t extra = 76;
  // Numbers the calls from 0, so with 76 too many the first 76 fall out and the oldest one left is
  // "76".
  for (std::size_t i = 0; i < MediaRecord::kMaxCalls + extra; ++i) p->Call(std::to_string(i));
  ASSERT_EQ(p->record().calls().size(), MediaRecord::kMaxCalls);
  EXPECT_EQ(p->record().calls().front().arg, std::to_string(extra));
  EXPECT_EQ(p->record().calls().back().arg, std::to_string(MediaRecord::kMaxCalls + extra - 1));
  for (std::size_t i = 0; i < MediaSink::kMaxEntries; ++i) p->Call("s");
  EXPECT_LE(sink.entries().size(), MediaSink::kMaxEntries);
  // The lower bound leaves the sink free to drop a block of old entries at a time, as long as
  // three quarters of its capacity stay filled.
  EXPECT_GE(sink.entries().size(), MediaSink::kMaxEntries * 3 / 4);
  EXPECT_EQ(sink.entries().back().call.arg, "s");
}

}  // namespace
