// The thin wrappers hand one setting to their component; the application components raise the
// facts they stand for.
#include "toolkit/utility/wrappers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/platform/device.h"
#include "engine/platform/url_open.h"
#include "engine/scene.h"
#include "nodes/node_key.h"
#include "nodes/values.h"
#include "toolkit/relay/relay_support.h"
#include "toolkit/utility/application.h"

namespace rEri {
namespace {

using rEri::testing::g_relayTrace;
using rEri::testing::TraceBool;
using Strings = std::vector<std::string>;

// Each test puts a wrapper beside or in front of a real engine component, calls the wrapper and
// reads the setting back from the component. The application components are checked through
// g_relayTrace, where TraceBool writes a label and the value raised. Tests may change the
// simulated device, which is shared, so TearDown resets it for the next test.
class WrappersTest : public rEri::testing::RelayTest {
 protected:
  void TearDown() override {
    rEri::testing::RelayTest::TearDown();
    engine::ResetDevice();
  }
};

TEST_F(WrappersTest, AudioVolumeAndPitchMapTheValueLinearly) {
  struct Case {
    bool volume;
    float min, max, v, expected;
  };
  // The wrapper computes min + (max - min) * v and does not limit v itself. So 0.2 + 0.4 * 0.5 =
  // 0.4, and -1 + 4 * 0.25 = 0. A v outside 0..1 runs past the ends: 1 + 1 * -0.5 = 0.5. The other
  // two results, 1.5 and 4, are cut to 1 and 3 by the source.
  const Case cases[] = {{true, 0.2f, 0.6f, 0.5f, 0.4f}, {true, 0, 1, 1.5f, 1},   // the source keeps 0..1
                        {false, -1, 3, 0.25f, 0},       {false, 0, 1, 4, 3},     // and -3..3
                        {false, 1, 2, -0.5f, 0.5f}};
  engine::GameObject* go = engine::GameObject::Create("speaker");
  auto* source = go->AddComponent<engine::AudioSource>();
  auto* w = go->AddComponent<yAudioSource>();
  w->target = source;
  for (const Case& c : cases) {
    if (c.volume) {
      w->volumeMin = c.min, w->volumeMax = c.max;
      w->Volume(c.v);
      EXPECT_FLOAT_EQ(source->volume(), c.expected) << c.v;
    } else {
      w->pitchMin = c.min, w->pitchMax = c.max;
      w->Pitch(c.v);
      EXPECT_FLOAT_EQ(source->pitch(), c.expected) << c.v;
    }
  }
}

TEST_F(WrappersTest, ObjectSpriteAndAnimatorWrappers) {
  engine::GameObject* go = engine::GameObject::Create("thing");
  auto* toggle = engine::GameObject::Create("toggle")->AddComponent<yGameObject>();
  toggle->target = go;
  // Called twice, because a toggle that only switched off would pass the first check.
  toggle->ToggleActive();
  EXPECT_FALSE(go->activeSelf());
  toggle->ToggleActive();
  EXPECT_TRUE(go->activeSelf());

  auto* sprite = go->AddComponent<engine::SpriteRenderer>();
  auto* tint = go->AddComponent<ySpriteRenderer>();
  tint->target = sprite;
  tint->SetColor(engine::Color(1, 0, 0, 0.5f));
  EXPECT_EQ(sprite->color(), engine::Color(1, 0, 0, 0.5f));

  auto* animator = go->AddComponent<engine::Animator>();
  auto* b = go->AddComponent<AnimatorSetBool>();
  auto* f = go->AddComponent<AnimatorSetFloat>();
  // The key names the animator parameter to write, so each component serves exactly one parameter.
  b->animator = animator, b->key = "open";
  f->animator = animator, f->key = "speed";
  b->Set(true);
  f->Set(2.5f);
  EXPECT_TRUE(animator->GetBool("open"));
  EXPECT_FLOAT_EQ(animator->GetFloat("speed"), 2.5f);

  // Wrappers without a target do nothing.
  engine::GameObject* bare = engine::GameObject::Create("bare");
  // The calls pass if they return without touching a missing component. There is nothing to read
  // back.
  bare->AddComponent<yGameObject>()->ToggleActive();
  bare->AddComponent<ySpriteRenderer>()->SetColor(engine::Color::white);
  bare->AddComponent<yAudioSource>()->Volume(1);
  bare->AddComponent<AnimatorSetBool>()->Set(true);
}

TEST_F(WrappersTest, SliderAddsWithinItsRangeAndOpenUrlTakesOnlyWebLinks) {
  auto* slider = engine::GameObject::Create("slider")->AddComponent<engine::Slider>();
  auto* add = slider->gameObject()->AddComponent<ySlider>();
  add->target = slider;
  add->AddValue(0.25f);
  add->AddValue(0.25f);
  // The slider starts at 0, so two steps of 0.25 give 0.5: the amount is added to the current
  // value and does not replace it.
  EXPECT_FLOAT_EQ(slider->value(), 0.5f);
  // 0.5 + 2 would be 2.5, and the slider stops at its upper end, 1.
  add->AddValue(2);
  EXPECT_FLOAT_EQ(slider->value(), 1);

  auto* open = engine::GameObject::Create("link")->AddComponent<ToolApplication::ApplicationOpenURL>();
  open->OpenURL();  // empty: nothing
  // Value stores the link that OpenURL() opens without an argument, while OpenURL with an argument
  // opens the one it is given.
  open->Value("https://127.0.0.1/store");
  open->OpenURL();
  open->OpenURL("http://127.0.0.1/page");
  // The sink is created after the two accepted links, so the warnings counted below belong to the
  // two refused ones.
  engine::LogSink sink;
  open->OpenURL("mailto:someone@127.0.0.1");
  open->OpenURL("file:///etc/passwd");
  // The empty call left no entry, and neither did the mail or file link, so refused links never
  // reach the opener.
  EXPECT_EQ(engine::UrlOpener::Recorded(), (Strings{"https://127.0.0.1/store", "http://127.0.0.1/page"}));
  EXPECT_EQ(sink.Count(engine::LogType::Warning), 2u);
}

TEST_F(WrappersTest, ApplicationFactsAtCreation) {
  using engine::RuntimePlatform;
  engine::Device().platform = RuntimePlatform::LinuxPlayer;
  engine::GameObject* go = engine::GameObject::Create("app");
  // The components raise their event as the object becomes active, so it stays inactive until the
  // lists are filled and the listeners are in place.
  go->SetActive(false);
  auto* editor = go->AddComponent<ToolApplication::ApplicationIsEditor>();
  auto* onAndroid = go->AddComponent<ToolApplication::ApplicationPlatform>();
  auto* onLinux = go->AddComponent<ToolApplication::ApplicationPlatform>();
  auto* target = go->AddComponent<ToolApplication::ApplicationTarget>();
  auto* targetLinux = go->AddComponent<ToolApplication::ApplicationTarget>();
  onAndroid->array = {RuntimePlatform::Android};
  // One match anywhere in the list is enough, here the second entry.
  onLinux->array = {RuntimePlatform::Android, RuntimePlatform::LinuxPlayer};
  target->array = {RuntimePlatform::Android};
  targetLinux->array = {RuntimePlatform::LinuxPlayer};
  TraceBool(editor->eventBool, "editor");
  TraceBool(onAndroid->eventBool, "platform android");
  TraceBool(onLinux->eventBool, "platform linux");
  TraceBool(target->eventBool, "target android");
  TraceBool(targetLinux->eventBool, "target linux");
  go->SetActive(true);
  // The entries follow the order in which the components were added. ApplicationTarget does not
  // follow the device's platform: with LinuxPlayer set above, it still answers true for Android
  // and false for Linux.
  EXPECT_EQ(g_relayTrace, (Strings{"editor:false", "platform android:false", "platform linux:true",
                                   "target android:true", "target linux:false"}));
}

TEST_F(WrappersTest, ReachabilityOnEveryTick) {
  // With isCompare off, writing the same value again still counts as a change. Both ticks below
  // write 0.1, and the second would otherwise raise nothing.
  auto* tick = yNode::NodeKey<yNode::NodeObject::NodeFloat>("tick").Define({.isCompare = false});
  engine::GameObject* go = engine::GameObject::Create("net");
  go->SetActive(false);
  auto* r = go->AddComponent<ToolApplication::ApplicationInternetReachability>();
  r->tickTime = tick;
  r->networkReachability = engine::NetworkReachability::LocalAreaNetwork;
  TraceBool(r->eventBool, "lan");
  go->SetActive(true);
  // Becoming active and running a frame raise no event by themselves: the trace holds two entries,
  // one for each tick.
  engine::Engine::Step(0.1f);
  tick->Value(0.1f);
  // Changing the device raises nothing until the next tick, when the component compares the state
  // again with the one it was given.
  engine::Device().internetReachability = engine::NetworkReachability::NotReachable;
  tick->Value(0.1f);
  EXPECT_EQ(g_relayTrace, (Strings{"lan:true", "lan:false"}));
}

}  // namespace
}  // namespace rEri
