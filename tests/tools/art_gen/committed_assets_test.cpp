// The committed pictures and sounds against what the scenes ask for: every name has its file,
// the pictures decode at their contract sizes, and the six bubble colours can be told apart.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <stb_image.h>

#include "tools/art_gen/art_files.h"
#include "tools/art_gen/palette.h"
#include "tools/art_gen/scene_names.h"
#include "tools/sfx_gen/synth.h"

namespace {

// Checks the files on disk without running the generators. Pictures are read whole and decoded to
// RGBA through Load, so tests can probe single pixels. Sounds stay raw bytes, from which Le picks
// header fields and samples at fixed offsets. The names to look for come from the scenes and the
// bubble palette, apart from a short table of expected sizes.
const std::string kArt = std::string(TOVRIN_SOURCE_DIR) + "/assets/art";
const std::string kSounds = std::string(TOVRIN_SOURCE_DIR) + "/assets/sounds";

// A file that can't be opened gives an empty vector, not an error, so the size checks in the tests
// are what catch it.
std::vector<std::uint8_t> ReadBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Rows are packed without padding, four bytes a pixel: in a 61-wide picture, pixel (2, 1) starts
// at (1 * 61 + 2) * 4 = 252. At checks no bounds, so tests assert the size before calling it.
struct Decoded {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;
  const std::uint8_t* At(int x, int y) const { return &rgba[(static_cast<std::size_t>(y) * width + x) * 4]; }
};

Decoded Load(const std::string& name) {
  Decoded d;
  int channels = 0;
  const std::vector<std::uint8_t> bytes = ReadBytes(kArt + "/" + name + ".png");
  // The final 4 makes stb expand every picture to RGBA, which At relies on; channels only receives
  // the file's own count.
  stbi_uc* px = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &d.width, &d.height, &channels, 4);
  if (px) {
    d.rgba.assign(px, px + static_cast<std::size_t>(d.width) * d.height * 4);
    stbi_image_free(px);
  }
  return d;
}

TEST(CommittedAssets, EveryNeededPictureAndSoundIsThere) {
  const art_gen::SceneNames scenes = art_gen::CollectSceneNames();
  // The scenes' own names, so that an empty collection cannot pass.
  for (const char* name : {"bubble_Red", "Kid", "Lock19", "Death", "aim_dot_blue", "star_on", "Cannon"})
    EXPECT_TRUE(scenes.sprites.count(name)) << name;
  for (const char* name : {"Pop", "ReadyGo", "LanternTap", "VillainLaugh"}) EXPECT_TRUE(scenes.clips.count(name)) << name;

  // Comparing with an empty list makes a failure print the missing names.
  EXPECT_EQ(art_gen::MissingFiles(kArt, art_gen::NeededSprites()), std::vector<std::string>{});
  EXPECT_EQ(art_gen::MissingFiles(kSounds, scenes.clips, ".wav"), std::vector<std::string>{});
}

// A lantern's glass is see-through: only a tint at its centre.
TEST(CommittedAssets, PicturesDecodeAtTheirSizesWithClearCornersAndSolidCentres) {
  struct Case {
    const char* name;
    int width, height;
    bool clearCorner;
    int centreAlpha = 200;  // at least
  };
  const Case cases[] = {
      {"bubble_Blue", 61, 61, true},   {"Kid", 61, 61, true},            {"Ice", 61, 61, true},
      {"AimDot", 15, 15, true},        {"LanternRed", 64, 77, true, 40},     {"Booster_SuperAim", 64, 64, true},
      {"MapButton", 102, 102, true},   {"PanelButton", 205, 64, true},   {"Panel", 512, 384, true},
      {"Background", 768, 1370, false}, {"MapBackground", 768, 1370, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Decoded d = Load(c.name);
    // A fatal check, since At would index an empty buffer if the picture had not decoded.
    ASSERT_EQ(d.width, c.width);
    ASSERT_EQ(d.height, c.height);
    // Comparing two bools tests both ways: a clear corner needs alpha 0, and a background's corner
    // must not be 0.
    EXPECT_EQ(d.At(0, 0)[3] == 0, c.clearCorner);
    EXPECT_EQ(d.At(d.width - 1, d.height - 1)[3] == 0, c.clearCorner);
    EXPECT_GE(d.At(d.width / 2, d.height / 2)[3], c.centreAlpha);
  }
}

TEST(CommittedAssets, EachBubbleShowsItsOwnPaletteColourAtTheCentre) {
  for (int i = 0; i < static_cast<int>(art_palette::kBubbleColours.size()); ++i) {
    const art_palette::Colour& want = art_palette::kBubbleColours[static_cast<std::size_t>(i)];
    SCOPED_TRACE(want.name);
    const Decoded d = Load(std::string("bubble_") + want.name);
    ASSERT_GT(d.width, 0);
    // A few pixels about the centre, as a screenshot sampler would read them.
    for (int dy = -3; dy <= 3; dy += 3)
      for (int dx = -3; dx <= 3; dx += 3) {
        // Integer halves: a 61-wide bubble has its centre at 30, so x takes 27, 30 and 33.
        const std::uint8_t* p = d.At(d.width / 2 + dx, d.height / 2 + dy);
        // The nearest colour must have this palette index; the tolerances below also stop a colour
        // drifting while it is still nearest.
        EXPECT_EQ(art_palette::NearestBubbleColour(p[0], p[1], p[2]), i);
        EXPECT_NEAR(p[0], want.r, 24);
        EXPECT_NEAR(p[1], want.g, 24);
        EXPECT_NEAR(p[2], want.b, 24);
        EXPECT_EQ(p[3], 255);
      }
  }
}

// Reads a little-endian number by starting at its highest byte: 44 AC 00 00 gives 0xAC44, or
// 44100. The caller makes sure the bytes exist.
std::uint32_t Le(const std::vector<std::uint8_t>& b, std::size_t at, int bytes) {
  std::uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = v << 8 | b[at + static_cast<std::size_t>(i)];
  return v;
}

TEST(CommittedAssets, SoundsAreShortMonoPcmAndNotSilent) {
  for (const std::string& name : art_gen::CollectSceneNames().clips) {
    SCOPED_TRACE(name);
    const std::vector<std::uint8_t> b = ReadBytes(kSounds + "/" + name + ".wav");
    // The header reads below reach byte 43, so a shorter file has to stop here.
    ASSERT_GE(b.size(), 44u);
    EXPECT_EQ(std::memcmp(b.data(), "RIFF", 4), 0);
    EXPECT_EQ(std::memcmp(b.data() + 8, "WAVEfmt ", 8), 0);
    EXPECT_EQ(Le(b, 20, 2), 1u);      // PCM
    EXPECT_EQ(Le(b, 22, 2), 1u);      // mono
    EXPECT_EQ(Le(b, 24, 4), 44100u);  // rate
    EXPECT_EQ(Le(b, 34, 2), 16u);     // bits
    EXPECT_EQ(std::memcmp(b.data() + 36, "data", 4), 0);
    const std::uint32_t data = Le(b, 40, 4);
    EXPECT_EQ(data + 44, b.size());
    EXPECT_LT(data / 2, 44100u);  // under a second
    int peak = 0;
    // The int16_t cast restores the sign, so FF FF counts as -1 and not 65535; widening to int
    // first lets abs take -32768.
    for (std::size_t at = 44; at + 1 < b.size(); at += 2)
      peak = std::max(peak, std::abs(static_cast<int>(static_cast<std::int16_t>(Le(b, at, 2)))));
    EXPECT_GT(peak, 10000);
  }
}

}  // namespace
