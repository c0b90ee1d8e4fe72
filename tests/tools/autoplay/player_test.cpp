// The driver plays through the pointer input: its shots land where the plan said, levels from
// the assets are won, and the same level and seed give the same game.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "game/board/bubble_board.h"
#include "game/controller/gameplay_controller.h"
#include "game/controller/mn_project.h"
#include "engine/log.h"
#include "engine/platform/resources.h"
#include "game/support/puzzle_rig.h"
#include "tools/autoplay/player.h"

namespace autoplay {
namespace {

int BoardCount(const PuzzleRig& rig) { return static_cast<int>(rig.board()->_bubbleList.size()); }

TEST(Player, EachShotThroughTheInputTurnsOutAsPlanned) {
  PuzzleRig rig({"0 0 1 1 2 2 3 3 0 0 1 1", " 1 1 2 2 3 3 0 0 1 1 2", "2 . . 3 . 0 . 1 . 2 . 3", " 2 . . 3 . . 1 . . 2 .",
                 ". 0/51 . . . . . . . 0 . ."},
                {.mapSizeY = 10, .moves = 10, .target = 5});
  Player player;
  std::vector<ShotReport> shots;
  std::vector<int> counts{BoardCount(rig)};
  player.onShot = [&](const ShotReport& r) {
    shots.push_back(r);
    counts.push_back(BoardCount(rig));
  };
  for (int frame = 0; frame < 60 * 60 && shots.size() < 4; ++frame) {
    player.Frame();
    rig.Step();
  }
  ASSERT_EQ(shots.size(), 4u);
  for (std::size_t i = 0; i < shots.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_GE(shots[i].angle, 7.9f);
    EXPECT_LE(shots[i].angle, 172.1f);
    // The shot joins the board, then what it popped and dropped leaves it.
    EXPECT_EQ(counts[i + 1], counts[i] + 1 - shots[i].popped - shots[i].dropped);
  }
  // One throw per shot: no press was lost or repeated.
  EXPECT_EQ(rig.project()->countBubbleThrow, 4);
}

TEST(Player, WinsLevelsFromTheAssetsAndPlaysTheSameGameTwice) {
  for (const int level : {1, 2, 12}) {
    SCOPED_TRACE(level);
    const PlayResult first = PlayLevel(level, {.seed = 5});
    ASSERT_TRUE(first.loaded);
    EXPECT_TRUE(first.won);
    EXPECT_GT(first.shots, 0);
    EXPECT_EQ(first.log.size(), static_cast<std::size_t>(first.shots));

    const PlayResult second = PlayLevel(level, {.seed = 5});
    ASSERT_EQ(second.log.size(), first.log.size());
    for (std::size_t i = 0; i < first.log.size(); ++i) {
      EXPECT_EQ(second.log[i].angle, first.log[i].angle);
      EXPECT_EQ(second.log[i].kind, first.log[i].kind);
      EXPECT_EQ(second.log[i].swapped, first.log[i].swapped);
    }
    EXPECT_EQ(second.score, first.score);
    EXPECT_EQ(second.frames, first.frames);
  }
}

TEST(Player, EveryGameStartsAsAFreshInstallationAndUsesItsLevelsFreeBooster) {
  // Level 6 gives a free rainbow once per installation; what one game was given or saved never
  // reaches the next.
  const PlayResult first = PlayLevel(6);
  const PlayResult second = PlayLevel(6);
  for (const PlayResult* r : {&first, &second}) {
    EXPECT_TRUE(r->won);
    EXPECT_TRUE(std::any_of(r->log.begin(), r->log.end(), [](const ShotReport& s) { return s.booster == kRainbow; }));
  }
  ASSERT_EQ(second.log.size(), first.log.size());
  EXPECT_EQ(second.score, first.score);
  EXPECT_EQ(second.frames, first.frames);
}

// The tutorial list is parsed once per run: a later game plays its hints (level 6's free
// rainbow) even when the assets can no longer be read.
TEST(Player, TheTutorialListIsReadOncePerRun) {
  PlayOptions quick;
  quick.frameCap = 30;
  PlayLevel(1, quick);
  const std::string root = engine::Resources::AssetsRoot();
  const std::filesystem::path empty = std::filesystem::path(::testing::TempDir()) / "no-assets";
  std::filesystem::create_directories(empty);
  engine::Resources::SetAssetsRoot(empty.string());
  PlayResult r;
  {
    engine::LogSink sink;
    r = PlayLevel(6);
    EXPECT_FALSE(sink.Contains(engine::LogType::Exception, "LoadTutorial")) << "the list was read again";
  }
  engine::Resources::SetAssetsRoot(root);
  EXPECT_TRUE(r.won);
  EXPECT_TRUE(std::any_of(r.log.begin(), r.log.end(), [](const ShotReport& s) { return s.booster == kRainbow; }));
}

TEST(Player, AnUnknownLevelIsNotPlayed) {
  const PlayResult r = PlayLevel(9999);
  EXPECT_FALSE(r.loaded);
  EXPECT_FALSE(r.won);
  EXPECT_EQ(r.shots, 0);
}

}  // namespace
}  // namespace autoplay
