/*
 * Drives audio sources through hand-made steps and checks whether they still sound, what they
 * recorded and what they warned about. Test clips have just a name and a length, so how long a
 * source sounds follows from that length, its pitch and the unscaled time stepped. Refused calls
 * leave a warning and no record entry. The mixer and video tests at the end stand outside the
 * fixture, and the video test resets the engine itself.
 */
#include "engine/platform/audio.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/platform/video.h"
#include "engine/scene.h"

using namespace engine;

namespace {

using Texts = std::vector<std::string>;

class AudioTest : public ::testing::Test {
 protected:
  void SetUp() override { Engine::Reset(); }
  void TearDown() override { Engine::Reset(); }

  // The constructor takes the length alone; the name is set afterwards because records and
  // warnings are compared by it.
  static AudioClip* Clip(const std::string& name, float length) {
    AudioClip* c = New<AudioClip>(length);
    c->name(name);
    return c;
  }
  static AudioSource* Source() { return GameObject::Create("audioSourceFx")->AddComponent<AudioSource>(); }
};

TEST_F(AudioTest, OneShotsAreRecordedWithClipVolumeAndTime) {
  AudioSource* fx = Source();
  AudioClip* pop = Clip("sfxPop", 0.3f);
  AudioClip* bounce = Clip("sfxBounce", 0.2f);
  Engine::Step(0.1f);
  // With no volume given, the one-shot is recorded at volume 1.
  fx->PlayOneShot(pop);
  fx->PlayOneShot(bounce, 0.5f);
  Engine::Step(0.1f);
  fx->PlayOneShot(pop);
  EXPECT_EQ(fx->record().StampedTexts(), (Texts{
                                             "frame 0 t=0.000 Enable()",
                                             "frame 1 t=0.100 PlayOneShot(sfxPop, 1)",
                                             "frame 1 t=0.100 PlayOneShot(sfxBounce, 0.5)",
                                             "frame 2 t=0.200 PlayOneShot(sfxPop, 1)",
                                         }));
  // Entry 0 is the Enable() from adding the component, so the first one-shot is entry 1.
  EXPECT_EQ(fx->record().calls()[1].object.get(), pop);
  EXPECT_FALSE(fx->clip) << "one-shots leave the source's clip alone";
}

TEST_F(AudioTest, SoundsForTheClipLengthInUnscaledTime) {
  struct Case {
    const char* what;
    bool oneShot, loop;
    float pitch;
    // Pitch divides the playing time: at 2 the 0.5 s clip lasts 0.25 s, so it sounds after one
    // step and is silent after the second. A negative pitch counts by its size, and pitch 0 keeps
    // the clip from advancing. Thirty steps are 3.75 s, more than seven clip lengths.
    int stepsSounding;  // steps of 0.125 s after which it still sounds
  } cases[] = {
      {"play", false, false, 1, 3},  // 0.5 s: silent after the fourth step
      {"one-shot", true, false, 1, 3},
      {"double pitch", false, false, 2, 1},
      {"negative pitch", true, false, -2, 1},
      {"loop", false, true, 1, 30},
      {"held by pitch 0", false, false, 0, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // SetUp runs once for the whole table, so each case resets the engine again.
    Engine::Reset();
    Time::timeScale(0);  // a paused game still sounds
    AudioSource* s = Source();
    s->clip = Clip("music", 0.5f);
    s->loop = c.loop;
    s->pitch(c.pitch);
    if (c.oneShot) {
      s->PlayOneShot(s->clip);
    } else {
      s->Play();
    }
    for (int i = 0; i < c.stepsSounding; ++i) {
      Engine::Step(0.125f);
      ASSERT_TRUE(s->isPlaying()) << "after step " << i + 1;
    }
    // One step past the count ends the sound, unless it loops or is held by pitch 0.
    Engine::Step(0.125f);
    EXPECT_EQ(s->isPlaying(), c.loop || c.pitch == 0);
    s->Stop();
    EXPECT_FALSE(s->isPlaying());
  }
}

TEST_F(AudioTest, DisabledSourceRefusesWithAWarningAndDisablingSilences) {
  AudioSource* s = Source();
  s->clip = Clip("sfxClick", 1.0f);
  s->Play();
  // Now the source's own clip and a one-shot sound together; disabling must silence both.
  s->PlayOneShot(s->clip);
  s->enabled(false);
  EXPECT_FALSE(s->isPlaying());
  LogSink log;
  s->Play();
  s->PlayOneShot(s->clip);
  s->enabled(true);
  // The source is enabled again, so the missing clip is the reason for this refusal. The silence
  // afterwards also shows that enabling does not resume the earlier sounds.
  s->PlayOneShot(nullptr);
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(log.Texts(LogType::Warning),
            (Texts{"AudioSource.Play: audioSourceFx (AudioSource) is not active and enabled",
                   "AudioSource.PlayOneShot: audioSourceFx (AudioSource) is not active and enabled",
                   "AudioSource.PlayOneShot: no clip on audioSourceFx (AudioSource)"}));
  EXPECT_EQ(s->record().Texts(),
            (Texts{"Enable()", "Play(sfxClick)", "PlayOneShot(sfxClick, 1)", "Disable()", "Enable()"}));
}

TEST_F(AudioTest, VolumeAndPitchAreLimited) {
  AudioSource* s = Source();
  struct Row {
    // Volume is held to 0..1 and pitch to -3..3, so a set value of 7 reads back as 1 and 3.
    float set, volume, pitch;
  } rows[] = {{0.5f, 0.5f, 0.5f}, {1.5f, 1, 1.5f}, {-1, 0, -1}, {7, 1, 3}, {-7, 0, -3}};
  for (const Row& r : rows) {
    s->volume(r.set);
    s->pitch(r.set);
    EXPECT_FLOAT_EQ(s->volume(), r.volume) << r.set;
    EXPECT_FLOAT_EQ(s->pitch(), r.pitch) << r.set;
  }
  // NaN compares false with both limits, so plain range checks would let it through. The last row
  // left volume 0 and pitch -3, and those must remain.
  s->volume(NAN);
  s->pitch(NAN);
  EXPECT_FLOAT_EQ(s->volume(), 0) << "NaN keeps the old value";
  EXPECT_FLOAT_EQ(s->pitch(), -3);
}

TEST_F(AudioTest, DestroyedClipReadsAsNone) {
  AudioSource* s = Source();
  AudioClip* c = Clip("sfxPop", 1.0f);
  s->clip = c;
  s->Play();
  DestroyImmediate(c);
  EXPECT_FALSE(s->clip);
  // The link reads as none but still tells a destroyed clip from one that was never set.
  EXPECT_TRUE(s->clip.IsDestroyed());
  EXPECT_FALSE(s->isPlaying());
  EXPECT_FALSE(s->record().calls().back().object);
  // Play without a clip is recorded as "Play()" and makes no sound. A one-shot without a clip gets
  // a warning and no record entry. The sink opens in between, so it counts the one-shot's warning
  // alone.
  s->Play();
  LogSink log;
  s->PlayOneShot(s->clip);
  EXPECT_EQ(log.Count(LogType::Warning), 1u);
  EXPECT_EQ(s->record().Texts(), (Texts{"Enable()", "Play(sfxPop)", "Play()"}));
  EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioTest, CopyKeepsClipAndSettingsAndIsSilent) {
  AudioSource* s = Source();
  AudioClip* c = Clip("theme", 10.0f);
  s->clip = c;
  s->loop = true;
  s->volume(0.25f);
  s->pitch(1.5f);
  s->Play();
  // Copied while the original is playing, so silence and a lone Enable() in the copy mean that
  // playback was not carried over.
  AudioSource* copy = Instantiate(s);
  EXPECT_EQ(copy->clip.get(), c);
  EXPECT_TRUE(copy->loop);
  EXPECT_FLOAT_EQ(copy->volume(), 0.25f);
  EXPECT_FLOAT_EQ(copy->pitch(), 1.5f);
  EXPECT_FALSE(copy->isPlaying());
  EXPECT_EQ(copy->record().Texts(), (Texts{"Enable()"}));
}

}  // namespace

TEST(AudioMixerTest, OnlyExposedParametersAreReadOrSet) {
  engine::AudioMixer mixer;
  mixer.Expose("Music", -10);
  float v = 5;
  EXPECT_FALSE(mixer.GetFloat("Sfx", v));
  EXPECT_FALSE(mixer.SetFloat("Sfx", 1));
  // Both refused calls leave the caller's variable as it was.
  EXPECT_FLOAT_EQ(v, 5);
  EXPECT_TRUE(mixer.GetFloat("Music", v));
  EXPECT_FLOAT_EQ(v, -10);
  EXPECT_TRUE(mixer.SetFloat("Music", -80));
  // The parameter is exposed, so the value is what gets refused; the -80 set before it stands.
  EXPECT_FALSE(mixer.SetFloat("Music", std::numeric_limits<float>::quiet_NaN()));
  EXPECT_TRUE(mixer.GetFloat("Music", v));
  EXPECT_FLOAT_EQ(v, -80);
}

TEST(VideoPlayerTest, OverlayAlphaStaysWithinZeroAndOne) {
  engine::Engine::Reset();
  auto* video = engine::GameObject::Create("v")->AddComponent<engine::VideoPlayer>();
  const struct {
    // The rows share one player, so the NaN row starts from the 0 that -1 left. It checks that NaN
    // does not end up stored.
    float in, out;
  } cases[] = {{0.3f, 0.3f}, {2, 1}, {-1, 0}, {std::numeric_limits<float>::quiet_NaN(), 0}};
  for (const auto& c : cases) {
    video->targetCameraAlpha(c.in);
    EXPECT_FLOAT_EQ(video->targetCameraAlpha(), c.out) << c.in;
  }
  engine::Engine::Reset();
}
