// Colours for new shots and the resolution of random kinds at load.
#include <cstdint>
#include <deque>

#include "board_fixture.h"

namespace board_model {
namespace {

// Scripted random words: 1 draws the first index, 0xFFFFFFFF the last (0 is refused by the
// range mapping for spans that are no power of two).
class Colours : public BoardFixture {
 protected:
  void TearDown() override {
    engine::Random::ResetSource();
    BoardFixture::TearDown();
  }
  void Script(std::deque<std::uint32_t> words, std::uint32_t then) {
    words_ = std::move(words);
    then_ = then;
    engine::Random::SetSource([this] {
      ++drawn;
      if (words_.empty()) return then_;
      const std::uint32_t w = words_.front();
      words_.pop_front();
      return w;
    });
  }
  int drawn = 0;

 private:
  std::deque<std::uint32_t> words_;
  std::uint32_t then_ = 0;
};

constexpr std::uint32_t kFirst = 1, kLast = 0xFFFFFFFFu;

TEST_F(Colours, BoardWithoutNormalColoursGivesZeroAndForgetsTheLastColour) {
  Level(10);
  Put(0, 10, 11);  // spike
  Put(1, 10, 4);   // the purple template is no normal colour
  Put(2, 10, 13);  // death
  board->oldId = 2;
  board->count = 3;
  EXPECT_EQ(board->GetRandomColor(), 0);
  EXPECT_EQ(board->oldId, -1);
  EXPECT_EQ(board->count, 0);
  Put(3, 10, 2);
  EXPECT_EQ(board->GetRandomColor(), 2);  // a new run
  EXPECT_EQ(board->count, 0);
}

TEST_F(Colours, OneNormalBubbleAlwaysGivesItsColourAndTheRunGrows) {
  Level(10);
  Put(0, 10, 11);
  Put(5, 10, 70);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(board->GetRandomColor(), 70);
    EXPECT_EQ(board->count, i);
    EXPECT_EQ(board->oldId, 70);
  }
}

// Draws per call: one while the run is short; from the fourth repeat up to ten until another
// colour comes. The bubble listed last is drawn too.
TEST_F(Colours, RunsEndAfterThreeUnlessTenDrawsAgreeAndTheLastBubbleIsDrawn) {
  Level(10);
  Put(0, 10, 1);
  Put(1, 10, 2);
  Script({}, kFirst);
  const int perCall[] = {1, 1, 1, 10, 10};
  for (int i = 0; i < 5; ++i) {
    drawn = 0;
    EXPECT_EQ(board->GetRandomColor(), 1);
    EXPECT_EQ(drawn, perCall[i]) << "call " << i;
    EXPECT_EQ(board->count, i);
  }
  drawn = 0;
  Script({kFirst, kFirst, kLast}, kFirst);
  EXPECT_EQ(board->GetRandomColor(), 2);
  EXPECT_EQ(drawn, 3);
  EXPECT_EQ(board->oldId, 2);
  EXPECT_EQ(board->count, 0);
}

TEST_F(Colours, RandomKindsResolveFromTheirOwnListOneFieldOnly) {
  randomlist = {{1}, {}, {3}};
  Level(10, {{{0, 10, 27, 0, 50}}, {{1, 10, 19, 0, 50}}, {{2, 10, 50, 0, -1}}});
  Bubble* random = board->At(0, 10);
  Bubble* lock = board->At(1, 10);
  ASSERT_TRUE(random && lock);
  EXPECT_EQ(random->ID, 1);          // kind 27 from list 0 ...
  EXPECT_EQ(random->dataValue, 50);  // ... and its data value stays as it was
  EXPECT_EQ(lock->ID, 19);
  EXPECT_EQ(lock->dataValue, 3);     // 50 is the third random kind: list 2
  EXPECT_EQ(board->At(2, 10)->ID, 3);
}

TEST_F(Colours, RandomListIsDrawnOverEveryEntry) {
  randomlist = {{0, 2, 69}};
  Level(10);
  Script({kFirst, kLast}, kFirst);
  EXPECT_EQ(board->GetRandomNormalBubble(27), 0);
  EXPECT_EQ(board->GetRandomNormalBubble(27), 69);
}

TEST_F(Colours, EmptyOrMissingRandomListIsReportedAndKeepsTheKind) {
  randomlist = {{1}, {}};
  engine::LogSink sink;
  Level(10, {{{0, 10, 28, 0, -1}}, {{1, 10, 61, 0, -1}}, {{2, 10, 0, 0, -1}}});
  EXPECT_TRUE(sink.Contains(engine::LogType::Exception, "BubbleBoard:GetRandomNormalBubble:EmptyList:28"));
  EXPECT_TRUE(sink.Contains(engine::LogType::Exception, "BubbleBoard:GetRandomNormalBubble:EmptyList:61"));
  EXPECT_EQ(sink.Count(engine::LogType::Exception), 2u);
  EXPECT_EQ(board->_bubbleList.size(), 3u);  // nothing is lost
  EXPECT_TRUE(board->didFinishLoading);
}

}  // namespace
}  // namespace board_model

namespace board_model {
namespace {

TEST_F(Colours, ForcedColoursThatAreNoNormalColourComeFromTheBoard) {
  Level(10);
  Put(0, 10, 70);
  struct Case {
    int forced, colour;
  } cases[] = {{2, 2}, {69, 69}, {0, 0}, {4, 70}, {-1, 70}, {5, 70}, {27, 70}};
  for (const Case& c : cases) EXPECT_EQ(board->GetForcedColor(c.forced), c.colour) << c.forced;
}

}  // namespace
}  // namespace board_model
