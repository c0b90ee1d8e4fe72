// Pictures from outside become textures only when they are PNG or JPEG, decode, and stay within
// the pixel budget, which is read from the header before decoding.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/platform/texture.h"

namespace engine {
namespace {

class PictureDecodeTest : public ::testing::Test {
 protected:
  void SetUp() override { Engine::Reset(); }
  void TearDown() override { Engine::Reset(); }

  static std::vector<std::uint8_t> Png(int w, int h) {
    Texture2D t(w, h);
    t.SetPixel(0, 0, Color(1, 0, 0, 1));
    t.SetPixel(w - 1, h - 1, Color(0, 0, 1, 1));
    return t.EncodeToPNG();
  }
};

TEST_F(PictureDecodeTest, AGoodPictureDecodesWithItsPixels) {
  const std::vector<std::uint8_t> png = Png(40, 20);
  LogSink sink;
  Texture2D* t = DecodePicture(png);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->width(), 40);
  EXPECT_EQ(t->height(), 20);
  EXPECT_EQ(t->GetPixel(0, 0), Color(1, 0, 0, 1));
  EXPECT_EQ(t->GetPixel(39, 19), Color(0, 0, 1, 1));
  EXPECT_TRUE(sink.Entries().empty());
}

TEST_F(PictureDecodeTest, BadOrOversizedPicturesAreRefusedWithOneWarning) {
  const std::vector<std::uint8_t> png = Png(64, 64);
  std::vector<std::uint8_t> cut(png.begin(), png.begin() + static_cast<std::ptrdiff_t>(png.size() / 2));
  std::vector<std::uint8_t> headerOnly(png.begin(), png.begin() + 12);
  const std::vector<std::uint8_t> jpegStart = {0xFF, 0xD8, 0xFF, 0xE0, 0, 0};
  const std::vector<std::uint8_t> text = {'<', 'h', 't', 'm', 'l', '>'};
  struct Case {
    const char* what;
    const std::vector<std::uint8_t>* bytes;
    long long budget;
    const char* says;
  };
  const Case cases[] = {{"html", &text, kMaxPicturePixels, "neither PNG nor JPEG"},
                        {"empty", nullptr, kMaxPicturePixels, "neither PNG nor JPEG"},
                        {"cut", &cut, kMaxPicturePixels, "does not decode"},
                        {"header only", &headerOnly, kMaxPicturePixels, "header does not read"},
                        {"jpeg start", &jpegStart, kMaxPicturePixels, "header does not read"},
                        {"over budget", &png, 64 * 64 - 1, "64x64 pixels is larger than allowed"}};
  for (const Case& c : cases) {
    LogSink sink;
    const std::vector<std::uint8_t> none;
    Texture2D* t = DecodePicture(c.bytes ? *c.bytes : none, c.budget);
    EXPECT_EQ(t, nullptr) << c.what;
    EXPECT_EQ(sink.Count(LogType::Warning), 1u) << c.what;
    EXPECT_TRUE(sink.Contains(LogType::Warning, c.says)) << c.what;
    EXPECT_EQ(sink.Count(LogType::Error), 0u) << c.what;
  }
  EXPECT_NE(DecodePicture(png, 64 * 64), nullptr) << "the budget itself is allowed";
}

// A JPEG whose Huffman table lists more than 256 codes would overflow the decoder's tables; it
// is refused before the decoder sees it, through every path that loads pictures.
TEST_F(PictureDecodeTest, AJpegWithAnOverfullHuffmanTableIsRefused) {
  std::ifstream in(std::string(TOVRIN_SOURCE_DIR) + "/fuzz/corpus/picture/small.jpg", std::ios::binary);
  std::vector<std::uint8_t> jpeg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(jpeg.size(), 100u);
  {
    Texture2D good(1, 1);
    ASSERT_TRUE(good.LoadImage(jpeg));
    EXPECT_EQ(good.width(), 16);
  }
  std::size_t dht = 0;
  for (std::size_t i = 0; i + 1 < jpeg.size() && !dht; ++i)
    if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC4) dht = i;
  ASSERT_NE(dht, 0u);
  std::vector<std::uint8_t> bad = jpeg;
  for (int k = 0; k < 16; ++k) bad[dht + 5 + static_cast<std::size_t>(k)] = 17;  // 272 codes in the first table
  // The same table ahead of the frame header, where reading the size alone would take it.
  std::vector<std::uint8_t> early(jpeg.begin(), jpeg.begin() + 2);
  for (int b : {0xFF, 0xC4, 0x00, 0x13, 0x00}) early.push_back(static_cast<std::uint8_t>(b));
  for (int k = 0; k < 16; ++k) early.push_back(17);
  early.insert(early.end(), jpeg.begin() + 2, jpeg.end());
  for (const auto* b : {&bad, &early}) {
    Texture2D t(1, 1);
    EXPECT_FALSE(t.LoadImage(*b));
    LogSink sink;
    EXPECT_EQ(DecodePicture(*b), nullptr);
    EXPECT_TRUE(sink.Contains(LogType::Warning, "does not decode"));
  }
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// A PNG chunk that declares more bytes than follow made the decoder grow its buffer to the
// declared length first: a few bytes could ask for gigabytes. Such a file is refused unread.
TEST(PictureChunks, APngChunkRunningPastTheEndIsRefused) {
  const auto read = [](const char* name) {
    std::ifstream in(std::string(TOVRIN_SOURCE_DIR) + "/fuzz/corpus/picture/" + name, std::ios::binary);
    return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  std::vector<std::uint8_t> png = read("small.png");
  ASSERT_GT(png.size(), 33u);
  {
    Texture2D good(1, 1);
    ASSERT_TRUE(good.LoadImage(png));
  }
  // The chunk after the header (at 33) claims 2 GiB.
  std::vector<std::uint8_t> huge = png;
  huge[33] = 0x7F, huge[34] = 0xFF, huge[35] = 0xFF, huge[36] = 0xF0;
  Texture2D t(1, 1);
  EXPECT_FALSE(t.LoadImage(huge));
  EXPECT_EQ(t.width(), 2) << "the placeholder";
  LogSink sink;
  EXPECT_EQ(DecodePicture(read("png-chunk-past-its-end")), nullptr);
}

}  // namespace
}  // namespace engine
