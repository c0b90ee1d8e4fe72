// Every tenth level of the committed content is won by the automatic player with the committed
// moves (seed 1, as the calibration played them), and wins with at least the two stars its
// thresholds were measured for. Shards of seven levels run as separate tests.
#include <gtest/gtest.h>

#include <string>

#include "tools/autoplay/player.h"

namespace autoplay {
namespace {

constexpr int kShardLevels = 7;

class SampleLevels : public ::testing::TestWithParam<int> {};

TEST_P(SampleLevels, EveryTenthLevelIsWonWithItsCommittedMoves) {
  for (int i = 0; i < kShardLevels; ++i) {
    const int level = 10 * (GetParam() * kShardLevels + i + 1);
    SCOPED_TRACE("level " + std::to_string(level));
    const PlayResult r = PlayLevel(level, {.seed = 1});
    ASSERT_TRUE(r.loaded);
    EXPECT_TRUE(r.won) << "shots " << r.shots << ", score " << r.score;
    EXPECT_GE(r.stars, 2);
  }
}

INSTANTIATE_TEST_SUITE_P(Shards, SampleLevels, ::testing::Range(0, 560 / 10 / kShardLevels));

}  // namespace
}  // namespace autoplay
