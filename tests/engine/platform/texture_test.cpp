/*
 * Exercises textures, render targets, blits and sprites by writing known pixels and reading them
 * back. Pixels go from SetPixel or a decoded image into a Texture2D, through Graphics::Blit into a
 * RenderTexture, and return through ReadPixels, which reads whichever target is active; Blit makes
 * its destination active, so the order of these calls matters. Row 0 is the bottom row, while
 * image files store the top row first. Misuse is expected to give a fallback value, and where an
 * error should be logged the tests count it through the fixture's log sink.
 */
#include "engine/platform/texture.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/log.h"

// A private JPEG writer for making test input; static, so it cannot clash with the engine's.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace engine {
namespace {

// Resets the engine on both sides of a test, because tests leave behind objects made with New,
// active targets and temporaries they never release.
class TextureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Debug::SetConsoleOutput(false);
    Engine::Reset();
  }
  void TearDown() override { Engine::Reset(); }
  // The test framework builds a new fixture for each test, so a count covers that test's errors
  // alone and can be compared exactly.
  LogSink log_;
};

// The tolerance applies to each channel separately. A NaN in any channel makes its comparison
// false, so it never counts as near.
bool Near(Color a, Color b, float eps = 1e-5f) {
  return std::fabs(a.r - b.r) <= eps && std::fabs(a.g - b.g) <= eps && std::fabs(a.b - b.b) <= eps &&
         std::fabs(a.a - b.a) <= eps;
}

std::string Show(Color c) {
  return fmt::format("({}, {}, {}, {})", c.r, c.g, c.b, c.a);
}

// Every pixel different, alpha included.
Texture2D* MakePattern(int w, int h) {
  auto* t = New<Texture2D>(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // Red depends only on x and green only on y, so swapped or shifted pixels show up. The
      // values fit a byte up to x = 6 and y = 4; larger patterns would wrap in the casts.
      t->SetPixel(x, y, Color32(static_cast<std::uint8_t>(x * 40 + 10), static_cast<std::uint8_t>(y * 60 + 5),
                                static_cast<std::uint8_t>(x * 7 + y * 11), static_cast<std::uint8_t>(255 - x - y * 3)));
    }
  }
  return t;
}

// 2x2 RGBA PNG built by hand: top row red, green; bottom row blue, white at alpha 128.
const std::uint8_t kHandPng[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x00,
    0x02, 0x00, 0x00, 0x00, 0x02, 0x08, 0x06, 0x00, 0x00, 0x00, 0x72, 0xb6, 0x0d, 0x24, 0x00, 0x00, 0x00, 0x13, 0x49,
    0x44, 0x41, 0x54, 0x78, 0xda, 0x63, 0xf8, 0xcf, 0xc0, 0xf0, 0x1f, 0x0c, 0x81, 0x34, 0x08, 0x34, 0x00, 0x00, 0x49,
    0x49, 0x09, 0x78, 0x9c, 0x51, 0x17, 0x92, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

TEST_F(TextureTest, LoadImageReadsAHandMadePngBottomRowFirst) {
  Texture2D t(2, 2);
  ASSERT_TRUE(t.LoadImage(kHandPng));
  EXPECT_EQ(t.width(), 2);
  EXPECT_EQ(t.height(), 2);
  EXPECT_EQ(t.format(), TextureFormat::RGBA32);
  // Pixels are listed row by row from the bottom, so the file's second row, blue and white, takes
  // indexes 0 and 1.
  const auto px = t.GetPixels32();
  ASSERT_EQ(px.size(), 4u);
  EXPECT_EQ(px[0], Color32(0, 0, 255, 255));      // (0, 0): bottom left
  EXPECT_EQ(px[1], Color32(255, 255, 255, 128));  // (1, 0)
  EXPECT_EQ(px[2], Color32(255, 0, 0, 255));      // (0, 1): top left
  EXPECT_EQ(px[3], Color32(0, 255, 0, 255));
}

TEST_F(TextureTest, PngEncodeThenLoadKeepsEveryPixelAndIsDeterministic) {
  // Unequal sides, both different from the 2x2 target, show whether loading really replaces the
  // size and keeps width and height apart.
  Texture2D* src = MakePattern(5, 3);
  const auto png = src->EncodeToPNG();
  ASSERT_GT(png.size(), 8u);
  EXPECT_EQ(png[0], 0x89);
  EXPECT_EQ(png[1], 'P');
  // Encoding the same pixels again must give identical bytes.
  EXPECT_EQ(src->EncodeToPNG(), png);

  Texture2D back(2, 2);
  ASSERT_TRUE(back.LoadImage(png));
  EXPECT_EQ(back.width(), 5);
  EXPECT_EQ(back.height(), 3);
  EXPECT_EQ(back.GetPixels32(), src->GetPixels32());
  EXPECT_EQ(log_.Count(LogType::Error), 0u);
}

TEST_F(TextureTest, LoadImageFailureLeavesAPlaceholder) {
  const auto good = MakePattern(4, 4)->EncodeToPNG();
  const std::string garbage = "this is not an image at all";
  // A PNG signature and header chunk take 33 bytes, so the cut at 30 falls inside the header.
  std::vector<std::vector<std::uint8_t>> inputs = {
      {},
      std::vector<std::uint8_t>(garbage.begin(), garbage.end()),
      std::vector<std::uint8_t>(good.begin(), good.begin() + 30),  // truncated PNG
      {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 0x4A},                  // JPEG start only
  };
  auto damaged = good;
  // Leaves the signature, the header chunk and the 12-byte end chunk intact, so the decoder sees a
  // believable image and has to notice the damage in the body.
  for (std::size_t i = 40; i < damaged.size() - 12; ++i) damaged[i] ^= 0xA5;
  inputs.push_back(damaged);
  // A BMP header: a valid image, but not a format the loader takes.
  inputs.push_back({'B', 'M', 0x3A, 0, 0, 0, 0, 0, 0, 0, 0x36, 0, 0, 0, 0x28, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0,
                    24, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 255, 0});

  for (std::size_t i = 0; i < inputs.size(); ++i) {
    // Starts with a size, format and compressed flag that differ from the placeholder's, so the
    // checks below pass only if the failed load really resets the texture to 2x2 magenta.
    Texture2D t(7, 5, TextureFormat::RGB24);
    t.Compress(true);
    EXPECT_FALSE(t.LoadImage(inputs[i])) << i;
    EXPECT_EQ(t.width(), 2) << i;
    EXPECT_EQ(t.height(), 2) << i;
    EXPECT_FALSE(t.isCompressed()) << i;
    for (const Color32& c : t.GetPixels32()) EXPECT_EQ(c, Color32(255, 0, 255, 255)) << i;
  }
}

TEST_F(TextureTest, LoadImageDecodesJpeg) {
  // 16x16: top half light, bottom half dark, written as a file with the top row first.
  const int w = 16, h = 16;
  std::vector<std::uint8_t> rgb(w * h * 3);
  for (int row = 0; row < h; ++row) {
    // The two halves are flat colours and meet at row 8, a JPEG block boundary, so compression
    // hardly changes values away from the edge.
    const std::uint8_t v = row < h / 2 ? 230 : 20;
    for (int x = 0; x < w; ++x) {
      rgb[(row * w + x) * 3 + 0] = v;
      rgb[(row * w + x) * 3 + 1] = static_cast<std::uint8_t>(v / 2);
      rgb[(row * w + x) * 3 + 2] = 100;
    }
  }
  std::vector<std::uint8_t> jpg;
  // The writer may deliver the file in several pieces, so the bytes are appended. The lambda
  // captures nothing, as it must convert to a plain function pointer; the vector comes in through
  // ctx.
  auto sink = [](void* ctx, void* data, int size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(ctx);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    for (int i = 0; i < size; ++i) out->push_back(bytes[i]);
  };
  ASSERT_TRUE(stbi_write_jpg_to_func(sink, &jpg, w, h, 3, rgb.data(), 95));

  Texture2D t(2, 2);
  ASSERT_TRUE(t.LoadImage(jpg));
  EXPECT_EQ(t.width(), w);
  EXPECT_EQ(t.height(), h);
  EXPECT_EQ(t.format(), TextureFormat::RGB24);
  // With the rows flipped, y = 13 is file row 2 in the light half and y = 2 is file row 13 in the
  // dark half. JPEG is lossy, so values may differ by up to 6; alpha is not in the file and must
  // read as 255.
  const Color32 top = Color32(t.GetPixel(8, 13));
  const Color32 bottom = Color32(t.GetPixel(8, 2));
  EXPECT_NEAR(top.r, 230, 6);
  EXPECT_NEAR(top.g, 115, 6);
  EXPECT_NEAR(bottom.r, 20, 6);
  EXPECT_NEAR(bottom.b, 100, 6);
  EXPECT_EQ(top.a, 255);
}

TEST_F(TextureTest, GetPixelAddressesOutsideCoordinatesByWrapMode) {
  Texture2D t(4, 1);
  // Red holds the texel's own index, so the value read back tells which texel was chosen.
  for (int x = 0; x < 4; ++x) t.SetPixel(x, 0, Color32(static_cast<std::uint8_t>(x), 0, 0, 255));
  struct Case {
    TextureWrapMode mode;
    int x;
    int texel;
  };
  // With four texels, Repeat takes -9 to -9 + 12 = 3. Mirror runs backwards in the next copy, so 6
  // gives 7 - 6 = 1. MirrorOnce reflects once around zero and then clamps: -3 gives 2, but -10
  // gives 9, which clamps to 3.
  const Case cases[] = {
      {TextureWrapMode::Repeat, 4, 0},      {TextureWrapMode::Repeat, -1, 3},    {TextureWrapMode::Repeat, -9, 3},
      {TextureWrapMode::Clamp, -1, 0},      {TextureWrapMode::Clamp, 99, 3},     {TextureWrapMode::Mirror, 4, 3},
      {TextureWrapMode::Mirror, 6, 1},      {TextureWrapMode::Mirror, 8, 0},     {TextureWrapMode::Mirror, -1, 0},
      {TextureWrapMode::Mirror, -5, 3},     {TextureWrapMode::MirrorOnce, -1, 0}, {TextureWrapMode::MirrorOnce, -3, 2},
      {TextureWrapMode::MirrorOnce, -10, 3}, {TextureWrapMode::MirrorOnce, 7, 3},
  };
  for (const auto& c : cases) {
    t.wrapMode(c.mode);
    EXPECT_EQ(Color32(t.GetPixel(c.x, 0)).r, c.texel) << static_cast<int>(c.mode) << " x=" << c.x;
  }
}

TEST_F(TextureTest, BilinearSamplingBetweenTexels) {
  // Columns: black, white.
  Texture2D t(2, 2);
  for (int y = 0; y < 2; ++y) {
    t.SetPixel(0, y, Color::black);
    t.SetPixel(1, y, Color::white);
  }
  struct Case {
    TextureWrapMode mode;
    float u;
    float expected;  // red channel
  };
  // Texel centres lie at 0.25 and 0.75, so the position is u * 2 - 0.5. For u = 0.375 that is
  // 0.25, a quarter of the way to white. At u = 0 the position is -0.5: Repeat blends with the
  // white texel from the other end and gives 0.5, while Mirror and Clamp meet black again and give
  // 0.
  const Case cases[] = {
      {TextureWrapMode::Clamp, 0.5f, 0.5f},  {TextureWrapMode::Clamp, 0.25f, 0.0f}, {TextureWrapMode::Clamp, 0.75f, 1.0f},
      {TextureWrapMode::Clamp, 0.375f, 0.25f}, {TextureWrapMode::Clamp, 0.0f, 0.0f}, {TextureWrapMode::Clamp, 1.0f, 1.0f},
      {TextureWrapMode::Clamp, -7.0f, 0.0f}, {TextureWrapMode::Repeat, 0.0f, 0.5f}, {TextureWrapMode::Repeat, 1.0f, 0.5f},
      {TextureWrapMode::Repeat, 3.5f, 0.5f}, {TextureWrapMode::Repeat, -0.25f, 1.0f}, {TextureWrapMode::Mirror, 0.0f, 0.0f},
      {TextureWrapMode::Mirror, 1.0f, 1.0f}, {TextureWrapMode::Mirror, 1.25f, 1.0f}, {TextureWrapMode::MirrorOnce, -0.5f, 0.5f},
  };
  for (const auto& c : cases) {
    t.wrapMode(c.mode);
    // Both rows are the same, so v = 0.5 blends equal values and only u affects the result.
    const Color s = t.GetPixelBilinear(c.u, 0.5f);
    EXPECT_NEAR(s.r, c.expected, 1e-5f) << static_cast<int>(c.mode) << " u=" << c.u;
    EXPECT_NEAR(s.a, 1.0f, 1e-6f);
  }
  // Not-a-number and huge coordinates stay defined.
  t.wrapMode(TextureWrapMode::Repeat);
  // Only a finite result is required, not a particular colour: NaN has no right texel, but it must
  // not lead to an index outside the image.
  EXPECT_TRUE(std::isfinite(t.GetPixelBilinear(std::nanf(""), 1e30f).r));
}

TEST_F(TextureTest, BilinearMidpointOfFourTexels) {
  Texture2D t(2, 2);
  t.SetPixel(0, 0, Color(1, 0, 0, 1));
  t.SetPixel(1, 0, Color(0, 1, 0, 1));
  t.SetPixel(0, 1, Color(0, 0, 1, 1));
  t.SetPixel(1, 1, Color(0, 0, 0, 0));
  // The middle point weights the four texels equally. Alpha is averaged like a colour channel,
  // three opaque out of four giving 0.75, and the colours are not weighted by it.
  EXPECT_TRUE(Near(t.GetPixelBilinear(0.5f, 0.5f), Color(0.25f, 0.25f, 0.25f, 0.75f)))
      << Show(t.GetPixelBilinear(0.5f, 0.5f));
}

TEST_F(TextureTest, BlitThenReadPixelsRoundTrip) {
  Texture2D* src = MakePattern(4, 3);
  // Saved because the blit below changes the active target, and put back at the end before the
  // temporary is released.
  RenderTexture* before = RenderTexture::active();
  RenderTexture* rt = RenderTexture::GetTemporary(4, 3);
  Graphics::Blit(src, rt);
  EXPECT_EQ(RenderTexture::active(), rt);

  Texture2D copy(4, 3);
  copy.ReadPixels(Rect(0, 0, 4, 3), 0, 0);
  copy.Apply();
  // With equal sizes the samples fall exactly on texel centres, so even the bilinear filter must
  // return the bytes unchanged.
  EXPECT_EQ(copy.GetPixels32(), src->GetPixels32());

  // A sub-rect lands at the destination offset.
  Texture2D part(3, 3);
  // Source pixels (1, 1) to (2, 2) go to (1, 0) to (2, 1). Column 0 is not written and keeps its
  // initial transparent black.
  part.ReadPixels(Rect(1, 1, 2, 2), 1, 0);
  EXPECT_EQ(Color32(part.GetPixel(1, 0)), Color32(src->GetPixel(1, 1)));
  EXPECT_EQ(Color32(part.GetPixel(2, 1)), Color32(src->GetPixel(2, 2)));
  EXPECT_EQ(Color32(part.GetPixel(0, 0)), Color32(0, 0, 0, 0));
  EXPECT_EQ(log_.Count(LogType::Error), 0u);

  RenderTexture::active(before);
  RenderTexture::ReleaseTemporary(rt);
}

TEST_F(TextureTest, ReadPixelsOutsideIsSkippedAndReported) {
  RenderTexture* rt = RenderTexture::GetTemporary(2, 2);
  Graphics::Blit(MakePattern(2, 2), rt);
  Texture2D t(2, 2);
  // The rectangle covers columns 1 and 2. Column 1 is still copied to x = 0, and the two pixels
  // missing from column 2 cause one error for the call, not one per pixel.
  t.ReadPixels(Rect(1, 0, 2, 2), 0, 0);  // column 2 does not exist
  EXPECT_EQ(log_.Count(LogType::Error), 1u);
  EXPECT_NE(t.GetPixel(0, 0), Color(0, 0, 0, 0));
  EXPECT_EQ(t.GetPixel(1, 0), Color(0, 0, 0, 0));

  // With no active target there is nothing to read, so the call is reported as a second error.
  RenderTexture::active(nullptr);
  t.ReadPixels(Rect(0, 0, 2, 2), 0, 0);
  EXPECT_EQ(log_.Count(LogType::Error), 2u);
}

TEST_F(TextureTest, BlitScalesWithTheSourceFilter) {
  Texture2D src(2, 1);
  src.SetPixel(0, 0, Color::black);
  src.SetPixel(1, 0, Color::white);
  // The default Repeat would mix the white end into the black one at the borders.
  src.wrapMode(TextureWrapMode::Clamp);
  RenderTexture* rt = RenderTexture::GetTemporary(4, 1);
  Texture2D out(4, 1);

  Graphics::Blit(&src, rt);
  out.ReadPixels(Rect(0, 0, 4, 1), 0, 0);
  // The four target centres fall at source positions -0.25, 0.25, 0.75 and 1.25. Clamped, they
  // blend 0, 1/4, 3/4 and all of white: 0, 63.75, 191.25 and 255, rounded to the nearest byte.
  const int bilinear[] = {0, 64, 191, 255};
  for (int x = 0; x < 4; ++x) EXPECT_EQ(Color32(out.GetPixel(x, 0)).r, bilinear[x]) << x;

  src.filterMode(FilterMode::Point);
  Graphics::Blit(&src, rt);
  out.ReadPixels(Rect(0, 0, 4, 1), 0, 0);
  // Point filtering takes the nearest texel, so each source texel fills two target pixels with no
  // values in between.
  const int point[] = {0, 0, 255, 255};
  for (int x = 0; x < 4; ++x) EXPECT_EQ(Color32(out.GetPixel(x, 0)).r, point[x]) << x;
}

TEST_F(TextureTest, UnreadableCompressedTextureCopiesThroughATemporaryTarget) {
  Texture2D* src = MakePattern(3, 3);
  // Taken before the Apply below, whose second argument makes the pixels unreadable from then on.
  const auto pixels = src->GetPixels32();
  src->Compress(true);
  src->Apply(true, true);
  EXPECT_TRUE(src->isCompressed());
  EXPECT_FALSE(src->isReadable());
  // Refused reads return an empty file or transparent black and log an error instead of failing
  // hard.
  EXPECT_TRUE(src->EncodeToPNG().empty());
  EXPECT_EQ(src->GetPixel(0, 0), Color(0, 0, 0, 0));
  EXPECT_GE(log_.Count(LogType::Error), 2u);

  RenderTexture* previous = RenderTexture::active();
  RenderTexture* rt = RenderTexture::GetTemporary(3, 3);
  // The blit does not need the texture to be readable, which makes this detour the way to get its
  // pixels back: blit, read from the target, then encode the copy.
  Graphics::Blit(src, rt);
  RenderTexture::active(rt);
  Texture2D copy(3, 3);
  copy.ReadPixels(Rect(0, 0, 3, 3), 0, 0);
  copy.Apply();
  RenderTexture::active(previous);
  RenderTexture::ReleaseTemporary(rt);
  EXPECT_EQ(copy.GetPixels32(), pixels);
  EXPECT_FALSE(copy.EncodeToPNG().empty());
}

TEST_F(TextureTest, TemporaryRenderTargetsAreReusedBySize) {
  RenderTexture* a = RenderTexture::GetTemporary(8, 8);
  RenderTexture* b = RenderTexture::GetTemporary(8, 8);
  // A temporary that has not been released must not be handed out a second time.
  EXPECT_NE(a, b);
  RenderTexture::ReleaseTemporary(a);
  RenderTexture::ReleaseTemporary(a);  // twice: still one entry
  EXPECT_EQ(RenderTexture::GetTemporary(8, 8), a);
  // Had the double release stored the target twice, this request would return the same one again
  // and two users would share it.
  EXPECT_NE(RenderTexture::GetTemporary(8, 8), a);

  // The freed 8x8 target must not serve a request for another height or another depth. It stays
  // available until a request matches in full, as the last check of this group shows.
  RenderTexture::ReleaseTemporary(b);
  RenderTexture* other = RenderTexture::GetTemporary(8, 4);
  EXPECT_NE(other, b);
  RenderTexture* deep = RenderTexture::GetTemporary(8, 8, 24);
  EXPECT_NE(deep, b);
  EXPECT_EQ(deep->depth(), 24);
  EXPECT_EQ(RenderTexture::GetTemporary(8, 8), b);

  // A destroyed temporary is never handed out again; a plain render texture never joins.
  RenderTexture::ReleaseTemporary(b);
  // Destroyed while it waits for reuse, so the next request has to notice this and provide a live
  // target.
  DestroyImmediate(b);
  RenderTexture* fresh = RenderTexture::GetTemporary(8, 8);
  ASSERT_NE(fresh, nullptr);
  EXPECT_TRUE(fresh->IsAlive());
  RenderTexture plain(8, 8);
  RenderTexture::ReleaseTemporary(&plain);
  EXPECT_NE(RenderTexture::GetTemporary(8, 8), &plain);
}

TEST_F(TextureTest, ActiveTargetReadsAbsentOnceDestroyed) {
  RenderTexture* rt = New<RenderTexture>(4, 4);
  RenderTexture::active(rt);
  EXPECT_EQ(RenderTexture::active(), rt);
  DestroyImmediate(rt);
  // The active target must turn into null once the object is destroyed, so callers never receive a
  // dead one.
  EXPECT_EQ(RenderTexture::active(), nullptr);
}

TEST_F(TextureTest, ApplyCompressAndReadableFlags) {
  Texture2D t(4, 4);
  EXPECT_TRUE(t.isReadable());
  EXPECT_FALSE(t.isCompressed());
  EXPECT_EQ(t.applyCount(), 0);
  t.Apply(false);
  EXPECT_EQ(t.applyCount(), 1);
  EXPECT_FALSE(t.mipmapsUpdated());
  // Compressing does not count as an apply: the counter goes from 1 to 2 only through the Apply
  // that follows.
  t.Compress(true);
  t.Apply();
  EXPECT_TRUE(t.isCompressed());
  EXPECT_EQ(t.applyCount(), 2);
  EXPECT_TRUE(t.mipmapsUpdated());
  EXPECT_TRUE(t.isReadable());
  // This call still counts, as the third, and only afterwards are the pixels unreadable. The next
  // one is refused, so the counter stays at 3 and one error is logged.
  t.Apply(true, true);
  EXPECT_FALSE(t.isReadable());
  t.Apply();  // refused: the pixels are gone from the CPU side
  EXPECT_EQ(t.applyCount(), 3);
  EXPECT_EQ(log_.Count(LogType::Error), 1u);
}

TEST_F(TextureTest, SizesMipmapsAndFormats) {
  // Levels halve the longer side down to 1: 256 passes through 9 sizes, and 300, rounding down,
  // also gives 9. The fourth argument turns the chain off.
  EXPECT_EQ(Texture2D(256, 128).mipmapCount(), 9);
  EXPECT_EQ(Texture2D(300, 10).mipmapCount(), 9);
  EXPECT_EQ(Texture2D(1, 1).mipmapCount(), 1);
  EXPECT_EQ(Texture2D(256, 256, TextureFormat::RGBA32, false).mipmapCount(), 1);

  // A zero side is raised to 1 and logged, and the valid side is kept.
  Texture2D zero(0, 5);
  EXPECT_EQ(zero.width(), 1);
  EXPECT_EQ(zero.height(), 5);
  EXPECT_EQ(log_.Count(LogType::Error), 1u);

  Texture2D rgb(1, 1, TextureFormat::RGB24);
  rgb.SetPixel(0, 0, Color(0.2f, 0.4f, 0.6f, 0.1f));
  // This format stores no alpha, so the 0.1 is lost and reads as 255. Alpha8 keeps only alpha,
  // where 0.1 * 255 = 25.5 rounds to 26, and its colour reads as white.
  EXPECT_EQ(Color32(rgb.GetPixel(0, 0)), Color32(51, 102, 153, 255));
  Texture2D alpha(1, 1, TextureFormat::Alpha8);
  alpha.SetPixel(0, 0, Color(0.2f, 0.4f, 0.6f, 0.1f));
  EXPECT_EQ(Color32(alpha.GetPixel(0, 0)), Color32(255, 255, 255, 26));
}

TEST_F(TextureTest, PixelWritesAndReinitialize) {
  Texture2D t(3, 2);
  // Writes do not follow the wrap mode as reads do; with Repeat, x = -1 would otherwise land on
  // the last column.
  t.SetPixel(-1, 0, Color::white);  // outside: ignored
  t.SetPixel(3, 0, Color::white);
  for (const Color32& c : t.GetPixels32()) EXPECT_EQ(c, Color32(0, 0, 0, 0));

  std::vector<Color32> px(6, Color32(1, 2, 3, 4));
  EXPECT_TRUE(t.SetPixels32(px));
  EXPECT_EQ(t.GetPixels32(), px);
  // Five colours for six pixels are refused as a whole, leaving the earlier contents in place.
  EXPECT_FALSE(t.SetPixels32(std::vector<Color32>(5)));
  EXPECT_EQ(t.GetPixels32(), px);

  // A refused size changes nothing, while an accepted one replaces the size and clears the pixels
  // to transparent black.
  EXPECT_FALSE(t.Reinitialize(0, 4));
  EXPECT_EQ(t.width(), 3);
  EXPECT_TRUE(t.Reinitialize(5, 1));
  EXPECT_EQ(t.width(), 5);
  EXPECT_EQ(t.height(), 1);
  EXPECT_EQ(t.GetPixels32(), std::vector<Color32>(5, Color32(0, 0, 0, 0)));
}

TEST_F(TextureTest, SamplingSettingsAndTypeNames) {
  Texture2D t(2, 2);
  EXPECT_EQ(t.filterMode(), FilterMode::Bilinear);
  EXPECT_EQ(t.wrapMode(), TextureWrapMode::Repeat);
  t.filterMode(FilterMode::Trilinear);
  t.anisoLevel(4);
  t.mipMapBias(-0.5f);
  t.wrapMode(TextureWrapMode::Mirror);
  // A copy takes over the sampling settings but is an object of its own with a new instance id.
  Texture2D copy(t);
  EXPECT_EQ(copy.filterMode(), FilterMode::Trilinear);
  EXPECT_EQ(copy.anisoLevel(), 4);
  EXPECT_EQ(copy.mipMapBias(), -0.5f);
  EXPECT_EQ(copy.wrapMode(), TextureWrapMode::Mirror);
  EXPECT_NE(copy.GetInstanceID(), t.GetInstanceID());
  EXPECT_STREQ(t.TypeName(), "Texture2D");
  EXPECT_STREQ(RenderTexture(1, 1).TypeName(), "RenderTexture");
  EXPECT_STREQ(Sprite().TypeName(), "Sprite");
}

TEST_F(TextureTest, SpriteCreate) {
  Texture2D* tex = New<Texture2D>(64, 32);
  Sprite* s = Sprite::Create(tex, Rect(0, 0, 32, 32), Vector2(0.5f, 0.25f));
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->texture(), tex);
  EXPECT_EQ(s->rect(), Rect(0, 0, 32, 32));
  EXPECT_EQ(s->pivot().y, 0.25f);
  EXPECT_EQ(s->pixelsPerUnit(), 100.0f);
  // The rectangle ends exactly at the right edge, 32 + 32 = 64, which is still inside.
  EXPECT_EQ(Sprite::Create(tex, Rect(32, 0, 32, 32), Vector2(0, 0), 50.0f)->pixelsPerUnit(), 50.0f);

  struct Bad {
    Texture2D* texture;
    Rect rect;
    float ppu;
  };
  // The second rectangle reaches 40 + 32 = 72 in a texture 64 wide. NaN needs its own case because
  // a check such as ppu <= 0 is false for it and would let it through.
  const Bad bad[] = {
      {nullptr, Rect(0, 0, 1, 1), 100.0f},  {tex, Rect(40, 0, 32, 32), 100.0f}, {tex, Rect(-1, 0, 8, 8), 100.0f},
      {tex, Rect(0, 0, 0, 8), 100.0f},      {tex, Rect(0, 0, 8, 8), 0.0f},      {tex, Rect(0, 0, 8, 8), std::nanf("")},
  };
  for (const auto& b : bad) EXPECT_EQ(Sprite::Create(b.texture, b.rect, Vector2(0.5f, 0.5f), b.ppu), nullptr);
  // Each refused sprite logs exactly one error, and the valid ones above log none.
  EXPECT_EQ(log_.Count(LogType::Error), std::size(bad));

  // A sprite does not keep its texture alive; after the texture is destroyed it reports null
  // instead of a stale pointer.
  DestroyImmediate(tex);
  EXPECT_EQ(s->texture(), nullptr);
}

}  // namespace
}  // namespace engine
