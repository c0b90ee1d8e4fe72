// The generators: the same bytes on every run and equal to the committed files (so a changed
// drawing or recipe is regenerated before it lands), and a name without a drawing or recipe is
// reported instead of silently skipped.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "tools/art_gen/art_files.h"
#include "tools/art_gen/drawings.h"
#include "tools/sfx_gen/synth.h"
#include "tools/sfx_gen/wav.h"

namespace {

namespace fs = std::filesystem;

// Runs the generators in process and compares their encoded output byte for byte with the
// committed assets, then starts the built tools to check their exit codes. Tests that need a
// folder of their own put the process id in its name, so that test processes running at once do
// not share it, and remove it at the end.
const std::string kAssets = TOVRIN_SOURCE_DIR "/assets";

std::vector<std::uint8_t> ReadBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Small pictures of each family; the large ones take long to draw under the sanitizers.
const char* const kSamplePictures[] = {"bubble_Green", "Fire", "Lock44", "Chain35", "PlusTwo", "AimDot", "Booster_AntiDeath"};
const char* const kSampleSounds[] = {"Pop", "Swap", "FireworksBurst", "VillainLaugh"};

TEST(ArtGen, DrawingIsRepeatableAndMatchesTheCommittedFile) {
  for (const char* name : kSamplePictures) {
    SCOPED_TRACE(name);
    const auto a = art_gen::Draw(name), b = art_gen::Draw(name);
    // Both results are optional, so they must hold a value before they are dereferenced.
    ASSERT_TRUE(a && b);
    const std::vector<std::uint8_t> png = art_gen::EncodePng(*a);
    EXPECT_EQ(png, art_gen::EncodePng(*b));
    // A missing committed file reads as empty bytes and fails here too.
    EXPECT_EQ(png, ReadBytes(kAssets + "/art/" + name + ".png"));
  }
}

TEST(SfxGen, SynthesisIsRepeatableAndMatchesTheCommittedFile) {
  for (const char* name : kSampleSounds) {
    SCOPED_TRACE(name);
    const auto a = sfx_gen::Synthesise(name), b = sfx_gen::Synthesise(name);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(*a, *b);
    EXPECT_EQ(sfx_gen::EncodeWav(*a, sfx_gen::kSampleRate), ReadBytes(kAssets + "/sounds/" + name + ".wav"));
  }
}

TEST(ArtGen, NamesWithoutDrawingOrRecipeAreListed) {
  // Only the unknown name comes back; the known ones around it show that the list is filtered.
  EXPECT_EQ(art_gen::Undrawn({"bubble_Red", "NoSuchSprite", "Star"}), std::vector<std::string>{"NoSuchSprite"});
  EXPECT_EQ(sfx_gen::Unsynthesised({"Pop", "NoSuchClip"}), std::vector<std::string>{"NoSuchClip"});
  EXPECT_FALSE(art_gen::Draw("NoSuchSprite"));
  EXPECT_FALSE(sfx_gen::Synthesise("NoSuchClip"));

  // The others are still written.
  const fs::path dir = fs::temp_directory_path() / ("art-gen-" + std::to_string(::getpid()));
  // One unknown name makes the whole call return false, yet AimDot must still be written. The test
  // does not create the folder, so WritePictures has to.
  EXPECT_FALSE(art_gen::WritePictures(dir.string(), {"AimDot", "NoSuchSprite"}));
  EXPECT_TRUE(fs::is_regular_file(dir / "AimDot.png"));
  EXPECT_FALSE(fs::exists(dir / "NoSuchSprite.png"));
  EXPECT_EQ(art_gen::MissingFiles(dir.string(), {"AimDot", "NoSuchSprite"}), std::vector<std::string>{"NoSuchSprite"});
  fs::remove_all(dir);
}

// std::system returns a wait status, not the exit code, so it is unpacked here; -1 means no normal
// exit and matches neither expected code. The shell splits args at spaces, which separates --check
// from its folder.
int RunTool(const char* tool, const std::string& args) {
  const int status = std::system((std::string(tool) + " " + args + " 2>/dev/null").c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ArtGen, CheckFailsOnAFolderWithoutTheFiles) {
  const fs::path dir = fs::temp_directory_path() / ("art-check-" + std::to_string(::getpid()));
  // The folder exists but is empty, so the failure comes from the absent files. Expecting exactly
  // 1 also tells it from the shell's 127 for a command not found.
  fs::create_directories(dir);
  EXPECT_EQ(RunTool(TOVRIN_ART_GEN, "--check " + kAssets + "/art"), 0);
  EXPECT_EQ(RunTool(TOVRIN_ART_GEN, "--check " + dir.string()), 1);
  EXPECT_EQ(RunTool(TOVRIN_SFX_GEN, "--check " + kAssets + "/sounds"), 0);
  EXPECT_EQ(RunTool(TOVRIN_SFX_GEN, "--check " + dir.string()), 1);
  fs::remove_all(dir);
}

}  // namespace
