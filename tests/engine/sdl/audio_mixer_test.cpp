// Sounds through the mixer on SDL's silent audio driver: a clip with a file starts, one without
// stays silent, and every call is still recorded.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "engine/engine.h"
#include "engine/platform/audio.h"
#include "engine/platform/media.h"
#include "engine/scene.h"
#include "engine/sdl/audio_mixer.h"

using namespace engine;

namespace {

// 0.1 s of a square wave: 16-bit PCM, mono, 44.1 kHz.
void WriteWav(const std::filesystem::path& path) {
  // 4410 samples at 44100 per second last 0.1 s, and at 2 bytes each they take 8820 bytes.
  constexpr std::uint32_t kRate = 44100, kSamples = 4410;
  std::vector<std::uint8_t> b;
  // WAV numbers are little-endian, so the lowest byte goes first.
  auto u32 = [&](std::uint32_t v) { for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i))); };
  auto u16 = [&](std::uint16_t v) { b.push_back(static_cast<std::uint8_t>(v)); b.push_back(static_cast<std::uint8_t>(v >> 8)); };
  auto tag = [&](const char* t) { b.insert(b.end(), t, t + 4); };
  // The RIFF size leaves out its own 8 bytes: 36 bytes of remaining header and 8820 of data give
  // 8856.
  tag("RIFF"); u32(36 + kSamples * 2); tag("WAVE");
  tag("fmt "); u32(16); u16(1); u16(1); u32(kRate); u32(kRate * 2); u16(2); u16(16);
  tag("data"); u32(kSamples * 2);
  for (std::uint32_t i = 0; i < kSamples; ++i) u16((i / 50) % 2 ? 8000 : static_cast<std::uint16_t>(-8000));
  std::FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_TRUE(f);
  std::fwrite(b.data(), 1, b.size(), f);
  std::fclose(f);
}

// The clip holds no samples. Its name leads the mixer to a file, as "Pop" does to Pop.wav.
Ref<AudioClip> Clip(const char* name) {
  AudioClip* c = New<AudioClip>(0.1f);
  c->name(name);
  return c;
}

TEST(AudioMixer, PlaysClipsWithAFileAndRecordsEveryCall) {
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  Engine::Reset();
  // The process id keeps test runs that go on at the same time out of each other's directory.
  const auto dir = std::filesystem::temp_directory_path() / ("tovrin-sounds-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  WriteWav(dir / "Pop.wav");
  {
    engine::sdl::AudioMixer mixer(dir.string());
    ASSERT_TRUE(mixer.open());
    Media::SetBackend(MediaKind::Audio, &mixer);
    auto* source = GameObject::Create("Sfx")->AddComponent<AudioSource>();
    source->PlayOneShot(Clip("Pop"), 0.5f);
    source->PlayOneShot(Clip("NoSuchFile"));
    source->clip = Clip("Pop");
    source->Play();
    // Three calls ask for a sound, but one of them names a clip without a file, so two start.
    EXPECT_EQ(mixer.started(), 2);
    EXPECT_EQ(source->record().Texts(),
              (std::vector<std::string>{"Enable()", "PlayOneShot(Pop, 0.5)", "PlayOneShot(NoSuchFile, 1)", "Play(Pop)"}));
    // The backend is a pointer to the local mixer and must be taken back before the mixer goes out
    // of scope.
    Media::SetBackend(MediaKind::Audio, nullptr);
  }
  Engine::Reset();
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}

}  // namespace
