/*
 * Pins down how Random turns 32-bit words into ints, floats and points in a ball. Script replaces
 * the word source with fixed words, which makes bounds, rejection and the number of words drawn
 * exactly testable; the other tests seed the built-in generator with InitState and check
 * repeatability and spread. Source and seed are global, so the fixture resets them around each
 * test.
 */
#include "engine/platform/random.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <vector>

namespace engine {
namespace {

class RandomTest : public ::testing::Test {
 protected:
  void SetUp() override { Random::ResetSource(); }
  void TearDown() override {
    Random::ResetSource();
    Random::InitState(0);
  }
  // A source that plays the words in order, then repeats the last one; counts the words used.
  void Script(std::vector<std::uint32_t> words) {
    words_ = std::move(words);
    used_ = 0;
    // The lambda holds this, so it must be gone before the fixture is; TearDown sees to that.
    // used_ stops at the list's size, so repeats of the last word are not counted. The list must
    // not be empty, as size() - 1 would wrap.
    Random::SetSource([this] { return words_[used_ < words_.size() ? used_++ : words_.size() - 1]; });
  }

  std::vector<std::uint32_t> words_;
  std::size_t used_ = 0;
};

constexpr std::uint32_t kMax = 0xFFFFFFFFu;

TEST_F(RandomTest, SameSeedSameStream) {
  // Ints and floats both fit a double exactly, so a single vector can compare the mixed stream
  // without rounding.
  auto draw = [] {
    std::vector<double> out;
    for (int i = 0; i < 50; ++i) {
      out.push_back(Random::Range(0, 1000));
      out.push_back(Random::Range(-1.0f, 1.0f));
      out.push_back(Random::value());
    }
    return out;
  };
  Random::InitState(1234);
  const auto a = draw();
  Random::InitState(1234);
  EXPECT_EQ(draw(), a);
  Random::InitState(4321);
  EXPECT_NE(draw(), a);
}

TEST_F(RandomTest, IntRangeUpperBoundIsExclusive) {
  struct Case {
    std::uint32_t word;
    int min, max, expected;
  };
  // The expected values fit min + floor(word * span / 2^32). For kMax in [-5, 5) the span is 10,
  // which gives 9, so 4. For the widest range the span is 2^32 - 1, which no int can hold.
  const Case cases[] = {
      {0, 0, 8, 0},        {kMax, 0, 8, 7},           {kMax, 0, 10, 9},
      {kMax, -5, 5, 4},    {kMax, 0, 1, 0},           {0, -3, -1, -3},
      {kMax, -3, -1, -2},  {kMax, INT_MIN, INT_MAX, INT_MAX - 1},
      {1, INT_MIN, INT_MAX, INT_MIN},
  };
  for (const auto& c : cases) {
    Script({c.word, kMax});
    EXPECT_EQ(Random::Range(c.min, c.max), c.expected) << c.word << " in [" << c.min << ", " << c.max << ")";
  }
}

TEST_F(RandomTest, EmptyIntRangeGivesMinWithoutDrawing) {
  Script({kMax});
  EXPECT_EQ(Random::Range(5, 5), 5);
  EXPECT_EQ(Random::Range(5, 2), 5);
  EXPECT_EQ(used_, 0u);
}

TEST_F(RandomTest, BiasedWordsAreRejected) {
  // For 3 results one word of 2^32 is surplus; a word of 0 falls in it and is drawn again.
  Script({0, kMax});
  // 2^32 = 3 * 1431655765 + 1, hence the one surplus word. After it is dropped, kMax maps to the
  // top result, 2.
  EXPECT_EQ(Random::Range(0, 3), 2);
  EXPECT_EQ(used_, 2u);
  // A power-of-two span has no surplus.
  Script({0, kMax});
  EXPECT_EQ(Random::Range(0, 4), 0);
  EXPECT_EQ(used_, 1u);
}

TEST_F(RandomTest, StuckSourceStillEnds) {
  // Each word is the rejected 0, so redrawing has to give up at some point. Only the range of the
  // result is checked.
  Script({0});
  const int v = Random::Range(0, 3);
  EXPECT_GE(v, 0);
  EXPECT_LT(v, 3);
}

TEST_F(RandomTest, FloatBoundsAreBothReachable) {
  Script({0});
  EXPECT_EQ(Random::Range(-2.5f, 7.5f), -2.5f);
  EXPECT_EQ(Random::value(), 0.0f);
  // Reversed bounds are not swapped: the lowest word gives the first argument and the highest the
  // second.
  EXPECT_EQ(Random::Range(5.0f, 1.0f), 5.0f);
  Script({kMax});
  EXPECT_EQ(Random::Range(-2.5f, 7.5f), 7.5f);
  EXPECT_EQ(Random::value(), 1.0f);
  EXPECT_EQ(Random::Range(5.0f, 1.0f), 1.0f);
  // With bounds so far apart, rounding must still land on the upper one exactly.
  EXPECT_EQ(Random::Range(0.1f, 1e9f), 1e9f);
  // This is 2^31, half of the word range, so the result should lie at the middle of the bounds.
  Script({kMax / 2 + 1});
  EXPECT_NEAR(Random::Range(-1.0f, 1.0f), 0.0f, 1e-6f);
  EXPECT_EQ(Random::Range(3.0f, 3.0f), 3.0f);
}

TEST_F(RandomTest, DrawsStayInRangeAndSpreadEvenly) {
  Random::InitState(7);
  int counts[6] = {};
  constexpr int kDraws = 60000;
  for (int i = 0; i < kDraws; ++i) {
    const int v = Random::Range(0, 6);
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 6);
    ++counts[v];
    const float f = Random::Range(-1.0f, 2.0f);
    ASSERT_GE(f, -1.0f);
    ASSERT_LE(f, 2.0f);
  }
  // Each face expects 10000 draws, give or take 500.
  for (int c : counts) EXPECT_NEAR(c, kDraws / 6, kDraws / 6 / 20);
}

TEST_F(RandomTest, InsideUnitSphereFillsTheBallEvenly) {
  Random::InitState(11);
  constexpr int kDraws = 20000;
  int inner = 0, positiveX = 0;
  for (int i = 0; i < kDraws; ++i) {
    const Vector3 p = Random::insideUnitSphere();
    const float len = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
    ASSERT_LE(len, 1.0f + 1e-6f);
    if (len < 0.5f) ++inner;  // an eighth of the volume
    if (p.x > 0) ++positiveX;
  }
  // Half the radius holds 0.5^3 = 1/8 of the volume, so about 2500 of 20000 points. Choosing the
  // radius evenly would put about 10000 there.
  EXPECT_NEAR(inner, kDraws / 8, kDraws / 80);
  EXPECT_NEAR(positiveX, kDraws / 2, kDraws / 40);
  // A source stuck at either extreme must still end with a point in the ball.
  for (std::uint32_t w : {0u, kMax}) {
    Script({w});
    const Vector3 p = Random::insideUnitSphere();
    EXPECT_LE(std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z), 1.0f + 1e-6f);
  }
}

TEST_F(RandomTest, ResetSourceReturnsToTheGenerator) {
  Random::InitState(99);
  const int first = Random::Range(0, 1 << 30);
  Random::InitState(99);
  Script({0});
  EXPECT_EQ(Random::Range(0, 1 << 30), 0);
  Random::ResetSource();
  EXPECT_EQ(Random::Range(0, 1 << 30), first);  // the script consumed nothing of the stream
  Random::InitState(99);
  Random::SetSource(nullptr);
  EXPECT_EQ(Random::Range(0, 1 << 30), first);
}

}  // namespace
}  // namespace engine
