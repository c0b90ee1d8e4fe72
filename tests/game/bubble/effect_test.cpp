// The board's visual effects: where and when each sprite is placed, and their recycling.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/animation.h"
#include "engine/platform/renderer.h"
#include "game/board/bubble_board.h"
#include "game/board/grid.h"
#include "game/bubble/bubble_support.h"

namespace bubble_test {
namespace {

using Cell = std::pair<int, int>;
using Cells = std::vector<Cell>;

// A board that notes every cell asked for and answers the grid's centre (top row 20).
class NotingBoard : public IBubbleBoard {
 public:
  const char* TypeName() const override { return "NotingBoard"; }
  // The cell is noted before its centre is worked out, so `asked` keeps the order in which the
  // effects place their sprites, including cells where nothing is shown in the end.
  engine::Vector3 IndexToPosition(int x, int y) override {
    asked.emplace_back(x, y);
    const float r = Bubble::BUBBLE_RADIUS;
    const auto c = BoardGrid::CellCentre(x, y, 20, true, r, r - 0.06f);
    return {c.x, c.y, 0};
  }
  Cells asked;
};

// Puts an effect helper and the noting board into the pop's world. The base SetUp has to run
// first, because it creates the board object that the noting board is added to.
class EffectTest : public PopTest {
 protected:
  void SetUp() override {
    PopTest::SetUp();
    fx = MakeEffects();
    cells = board->AddComponent<NotingBoard>();
    fx->board = cells;
  }

  // The Play calls of effect sprites so far, grouped by the game time (rounded to 1 ms).
  std::map<int, std::vector<std::string>> PlaysByTime() const {
    // The keys are whole milliseconds since start_, so sprites started in one frame share an entry
    // and a step spread over several frames would show up as extra entries. Tests that do not use
    // RunUntil must set start_ themselves.
    std::map<int, std::vector<std::string>> out;
    for (const auto& e : sink->entries())
      if (e.call.op == engine::MediaOp::Play && e.source.rfind("Effect", 0) == 0)
        out[static_cast<int>((e.call.time - start_) * 1000 + 0.5f)].push_back(e.call.arg);
    return out;
  }

  Effect* fx = nullptr;
  NotingBoard* cells = nullptr;
};

// Odd rows sit half a cell to the right, so the cells above and below (5, 10) are in columns 4 and
// 5, but those of (5, 11) are in 5 and 6. Row -1 has to count as odd too, though -1 % 2 is -1 in
// C++ and not 1.
TEST(EffectRings, RingsHaveSixCellsPerStepAndFollowTheShiftedRows) {
  EXPECT_EQ(Effect::Ring(5, 10, 0), (Cells{{5, 10}}));
  for (int d = 1; d <= 5; ++d) EXPECT_EQ(Effect::Ring(5, 10, d).size(), static_cast<std::size_t>(6 * d));
  EXPECT_EQ(Effect::Ring(5, 10, 1), (Cells{{4, 9}, {5, 9}, {4, 10}, {6, 10}, {4, 11}, {5, 11}}));
  EXPECT_EQ(Effect::Ring(5, 11, 1), (Cells{{5, 10}, {6, 10}, {4, 11}, {6, 11}, {5, 12}, {6, 12}}));
  EXPECT_EQ(Effect::Ring(0, -1, 1), (Cells{{0, -2}, {1, -2}, {-1, -1}, {1, -1}, {0, 0}, {1, 0}}));
}

TEST_F(EffectTest, FireRingGrowsInThreeSteps) {
  struct Case {
    int x, y;
    Cells upperRing1;
  };
  for (const Case& c : {Case{5, 10, {{4, 11}, {5, 11}}}, Case{5, 11, {{5, 12}, {6, 12}}}}) {
    SCOPED_TRACE(c.y);
    sink->Clear();
    cells->asked.clear();
    Bubble* b = OnBoard(1, c.x, c.y);
    start_ = engine::Time::time();
    b->StartCoroutine(fx->ActiveFire(c.x, c.y, board->transform()));
    // Only 0.4 s are run, enough for the steps at 0, 0.15 and 0.3 s.
    engine::Engine::Run(200, kFrame);
    std::map<int, std::size_t> counts;
    for (const auto& [t, plays] : PlaysByTime()) counts[t] = plays.size();
    ASSERT_EQ(counts.size(), 3u);
    auto it = counts.begin();
    EXPECT_EQ(it->first, 0);
    EXPECT_EQ(it->second, 1u);
    ++it;
    EXPECT_NEAR(it->first, 150, 2 * kFrame * 1000);
    EXPECT_EQ(it->second, 6u);
    ++it;
    EXPECT_NEAR(it->first, 300, 3 * kFrame * 1000);
    EXPECT_EQ(it->second, 12u);
    // The centre, ring 1 and ring 2 make 1 + 6 + 12 = 19 cells.
    ASSERT_EQ(cells->asked.size(), 19u);
    EXPECT_EQ(cells->asked[0], Cell(c.x, c.y));
    // Entries 2 and 3 are the two cells above the centre, which move one column to the right when
    // the centre's row is odd.
    EXPECT_EQ((Cells{cells->asked[2], cells->asked[3]}), c.upperRing1);
  }
}

TEST_F(EffectTest, FireBallsFaceAwayFromTheCentre) {
  cells->asked.clear();
  fx->CreateFireBall(3, 4, -90, board->transform());
  // This is the template the sprites are copied from. The placed copy is looked up by its clone
  // name.
  engine::GameObject* ball = fx->effect.get();
  ASSERT_NE(ball, nullptr);
  engine::GameObject* copy = engine::GameObject::Find("Effect(Clone)");
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->transform()->parent(), board->transform());
  // The turn of -90 reads back as 270, since Euler angles are reported from 0 to 360.
  EXPECT_NEAR(copy->transform()->eulerAngles().z, 270, 1e-3f);
  EXPECT_EQ(copy->GetComponent<engine::SpriteRenderer>()->sortingOrder(), 2);
  EXPECT_EQ(copy->GetComponent<engine::Animator>()->currentState(), "FireActive");
}

TEST_F(EffectTest, EffectObjectsReturnToTheQueueAndAreReusedInThatOrder) {
  fx->CreateFireBall(1, 1, 0, board->transform());
  fx->CreateFireBall(2, 1, 0, board->transform());
  std::vector<engine::GameObject*> made;
  for (engine::Transform* t : board->transform()->children()) made.push_back(t->gameObject());
  ASSERT_EQ(made.size(), 2u);
  // A sprite lives for about 0.9 s: after 44 frames (0.88 s) the queue is still empty, after 46
  // (0.92 s) both sprites are back in it.
  engine::Engine::Run(44, 0.02f);
  EXPECT_TRUE(fx->EffectBubbles.empty());
  engine::Engine::Run(2, 0.02f);
  ASSERT_EQ(fx->EffectBubbles.size(), 2u);
  EXPECT_FALSE(made[0]->activeSelf());
  fx->CreateEarthBall(4, 4, board->transform(), 1);
  fx->CreateEarthBall(5, 4, board->transform(), 1);
  // Still two children, so the earth sprites are the old fire sprites put to new use. Both kinds
  // share one queue, and the animator must switch to the new state.
  EXPECT_EQ(board->transform()->childCount(), 2);
  EXPECT_TRUE(made[0]->activeSelf());
  EXPECT_EQ(made[1]->GetComponent<engine::Animator>()->currentState(), "EarthActive");
  EXPECT_TRUE(fx->EffectBubbles.empty());
}

TEST_F(EffectTest, SunRunKeepsSevenRowsAndDropsCellsBeyondTheWidth) {
  Bubble* b = OnBoard(1, 5, 10);
  start_ = engine::Time::time();
  float ended = -1;
  auto run = [&]() -> engine::Routine {
    co_await fx->ActiveEarthRun(5, 10, board->transform());
    ended = engine::Time::time() - start_;
  };
  b->StartCoroutine(run());
  engine::Engine::Run(2000, kFrame);
  // Every ring is asked for; rows beyond three of the centre are not.
  std::size_t asked = 0;
  // Up to ring 3 the whole ring fits in the seven rows, giving 1 + 6 + 12 + 18 = 37 cells. From
  // ring 4 on, each of the seven rows cuts the ring at its two ends, so 8 rings add 14 cells each,
  // 149 in all.
  for (int d = 0; d <= 11; ++d) asked += d <= 3 ? (d == 0 ? 1 : 6 * d) : 14;
  EXPECT_EQ(cells->asked.size(), asked + 1);  // and the opening burst's centre
  for (const Cell& c : {Cell{1, 10}, Cell{9, 10}, Cell{2, 13}, Cell{2, 7}, Cell{7, 13}, Cell{7, 7}})
    EXPECT_NE(std::find(cells->asked.begin(), cells->asked.end(), c), cells->asked.end());
  for (const Cell& c : cells->asked) EXPECT_LE(std::abs(c.second - 10), 3);
  const auto plays = PlaysByTime();
  ASSERT_FALSE(plays.empty());
  // Ring 0 shows at 0.85 s and each further ring 0.15 s later. Ring 8 is the last with a cell
  // inside the width, at 850 + 8 * 150 = 2050 ms.
  EXPECT_NEAR(plays.begin()->first, 850, 2 * kFrame * 1000);
  // Rings 9 to 11 lie wholly beyond the width at column 5: nothing shows, yet each takes its
  // time, and the run ends 0.15 s after ring 11.
  EXPECT_NEAR(plays.rbegin()->first, 2050, 11 * kFrame * 1000);
  EXPECT_NEAR(ended, 2.65f, 15 * kFrame);
  std::size_t shown = 0;
  for (const auto& [t, list] : plays) shown += list.size();
  // The expected number is worked out apart from the effect: ring cells within three rows whose
  // centre lies from 0 to 12 radii across. The opening burst asks for a position but is not among
  // the plays counted here.
  std::size_t inside = 0;
  for (int d = 0; d <= 11; ++d)
    for (auto [x, y] : Effect::Ring(5, 10, d)) {
      if (std::abs(y - 10) > 3) continue;
      const float px = BoardGrid::CellCentre(x, y, 20, true, Bubble::BUBBLE_RADIUS, 0).x;
      if (px >= 0 && px <= 12 * Bubble::BUBBLE_RADIUS) ++inside;
    }
  EXPECT_EQ(shown, inside);
  EXPECT_LT(shown, asked);
}

TEST_F(EffectTest, SweepsWalkOneColumnEveryFifteenHundredths) {
  struct Case {
    bool fire;
    int from, to;
    std::size_t columns;
    float turn;
  };
  // Both end columns are included, so 5 down to 0 makes 6 columns. The direction follows from the
  // order of the ends, and the fire is turned to match: 90 going left, 270 going right.
  for (const Case& c : {Case{true, 5, 0, 6, 90}, Case{true, 0, 2, 3, 270}, Case{false, 6, 12, 7, 0}}) {
    SCOPED_TRACE(c.from * 100 + c.to);
    sink->Clear();
    cells->asked.clear();
    Bubble* b = OnBoard(1, 5, 10);
    start_ = engine::Time::time();
    b->StartCoroutine(c.fire ? fx->ActiveFireCombineEffect(b->transform(), c.from, c.to, 9, 10)
                             : fx->ActiveWaterCombineEffect(b->transform(), c.from, c.to, 9, 10, 0));
    engine::Engine::Run(1000, kFrame);
    const auto plays = PlaysByTime();
    ASSERT_EQ(plays.size(), c.columns);
    int k = 0;
    for (const auto& [t, list] : plays) {
      // Every column is one more wait that can end a frame late, so the tolerance grows with k.
      EXPECT_NEAR(t, 150 * k, (k + 1) * kFrame * 1000);
      EXPECT_EQ(list, (std::vector<std::string>(2, c.fire ? "FireActive" : "WaterActive")));
      ++k;
    }
    // The rows run from 9 to 10 within each column: the first cell is in the lower row of the
    // first column, the last in the upper row of the last.
    EXPECT_EQ(cells->asked.front(), Cell(c.from, 9));
    EXPECT_EQ(cells->asked.back(), Cell(c.to, 10));
    if (c.fire) {
      for (engine::Transform* t : board->transform()->children())
        if (t->gameObject()->name() == "Effect(Clone)" && t->gameObject()->activeSelf()) {
          EXPECT_NEAR(t->eulerAngles().z, c.turn, 1e-3f);
        }
    }
    engine::Engine::Run(1000, kFrame);  // everything back in the queue
  }
}

TEST_F(EffectTest, LeafCurtainsKeepOneSparePerKind) {
  // The shorter time lets a curtain finish within the 0.6 s run below.
  fx->VINE_TIME = 0.5f;
  fx->BreakLeafBubble({1, 2, 0}, 1);
  engine::GameObject* curtain = engine::GameObject::Find("Tree3Green(Clone)");
  ASSERT_NE(curtain, nullptr);
  EXPECT_EQ(curtain->transform()->position(), engine::Vector3(1, 2, -3));
  engine::Engine::Run(30, 0.02f);
  EXPECT_FALSE(curtain->activeSelf());
  // The finished curtain is hidden and kept as the spare for its kind. The next call must show
  // that same object, moved to the new place, instead of making another.
  EXPECT_EQ(fx->Tree3Green.get(), curtain);
  fx->BreakLeafBubble({4, 5, 0}, 1);
  EXPECT_TRUE(curtain->activeSelf());
  EXPECT_EQ(curtain->transform()->position(), engine::Vector3(4, 5, -3));
  // Kind 7 takes the first curtain and keeps no spare.
  fx->BreakLeafBubble({0, 0, 0}, 7);
  engine::GameObject* other = engine::GameObject::Find("Tree1Green(Clone)");
  ASSERT_NE(other, nullptr);
  engine::Engine::Run(30, 0.02f);
  EXPECT_FALSE(other->activeSelf());
  EXPECT_FALSE(fx->Tree1Green);
}

TEST_F(EffectTest, BirdsAreMadeFlyAndGo) {
  fx->CreateBird();
  // Refs are used because they turn false when their object is destroyed, which is how the end of
  // the birds is checked.
  std::vector<engine::Ref<engine::GameObject>> made = {fx->newPrefab, fx->Bird2NewPrefab, fx->bird4Prefab,
                                                        fx->bird5Prefab};
  for (const auto& b : made) ASSERT_TRUE(b);
  fx->EnableBird();
  for (const auto& b : made) EXPECT_TRUE(b->GetComponent<engine::Animator>()->GetBool("fly"));
  fx->DisableBird();
  // The birds are looked at one frame after DisableBird, when they must be destroyed and not
  // merely hidden.
  engine::Engine::Step(0.01f);
  for (const auto& b : made) EXPECT_FALSE(b);
}

TEST_F(EffectTest, FullElementShotCreatesTheBirds) {
  Bubble* b = NewBubble();
  // The effects are given to one bubble in turn. Three of them make no birds; the fourth, 8, does.
  // The bubble is not handed the helper, so it has to find it by itself.
  for (int id : {5, 6, 7}) b->UpdateEffectID(id);
  EXPECT_FALSE(fx->newPrefab);
  b->UpdateEffectID(8);
  EXPECT_TRUE(fx->newPrefab);
}

}  // namespace
}  // namespace bubble_test
