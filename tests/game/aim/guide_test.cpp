/*
 * Checks the aiming guide of the bubble shooter: where its dotted line ends, how it bends at walls
 * and bumpers, and whether a fired shot takes the bend that was drawn. A test builds a PuzzleRig
 * from rows of text, top row first, then turns the guide directly or sends touches through the
 * controller and reads back the dots, the second arm and the markers. A bumper bend of the main
 * guide also goes into the static pair punchPosition and anglee, where a zero punchPosition means
 * no bend. The shot tests copy that pair before the release, because punchPosition is back at zero
 * once the shot has turned.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/platform/renderer.h"
#include "game/aim/arrow_controller.h"
#include "game/board/bubble_board.h"
#include "game/bubble/bubble.h"
#include "game/controller/aim_support.h"
#include "game/controller/gameplay_controller.h"
#include "game/support/input_driver.h"
#include "game/support/puzzle_rig.h"

namespace {

using aim_support::FillLauncher;
using aim_support::Launcher;
using aim_support::Toward;
using Dots = std::vector<engine::Ref<engine::SpriteRenderer>>;

// A full top row; the second row is given per test.
const std::string kTopRow = "0 1 2 3 0 1 2 3 0 1 2";

// Indices come out in ascending order, so back() is the farthest dot shown. With no dot enabled
// the result is empty, and callers must check the size before they use back().
std::vector<int> Shown(const Dots& dots) {
  std::vector<int> shown;
  for (std::size_t i = 0; i < dots.size(); ++i) {
    if (dots[i]->enabled()) shown.push_back(static_cast<int>(i));
  }
  return shown;
}

// Turns the guide to an angle in degrees, where 90 is straight up, and runs exactly one update.
// The single update matters for the second arm, which needs a further call before its dots start
// from a new bend.
void AimAt(ArrowController* guide, float angle, bool powerUp = false) {
  guide->transform()->eulerAngles({0, 0, angle});
  guide->UpdateArrow(powerUp);
}

// Works in degrees from the positive x axis, counted anticlockwise, with 57.29578 turning radians
// into degrees. A target straight above gives 90, one up and to the left gives more than 90, and
// the result stays within -180 to 180.
float AngleTo(engine::Vector3 from, engine::Vector3 to) {
  return std::atan2(to.y - from.y, to.x - from.x) * 57.29578f;
}

// Brings angles that differ by full turns to one value so they can be compared. fmod keeps the
// sign of its input, hence the added 360: -100 becomes 260, and 380 becomes 20. Angles just either
// side of zero still land far apart, near 360 and near 0.
float Wrap(float degrees) {
  const float r = std::fmod(degrees, 360.0f);
  return r < 0 ? r + 360 : r;
}

// Compares x and y and ignores z, so a depth difference between markers, dots and arms does not
// fail a test.
void ExpectNear(engine::Vector3 a, engine::Vector3 b, const std::string& what) {
  EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
  EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
}

// The comparison is exact on purpose: a bend counts as absent when its position was set to zero,
// not when it merely lies near the origin.
bool IsZero(engine::Vector3 v) { return v.x == 0 && v.y == 0 && v.z == 0; }

class GuideTest : public aim_support::TutorialWaitsReset {};

TEST_F(GuideTest, ProbeTellsBumpersBubblesWallsAndOpenSpaceApart) {
  // The top row is y 10, so the two rows below put kind 29 at (5, 9) and kind 22 at (5, 8).
  // Leading blanks in a row do not count as cells.
  PuzzleRig rig({kTopRow, " . . . . . 29", ". . . . . 22"});
  ArrowController* guide = rig.controller()->_shootArrow.get();
  const float left = GameplayController::LeftWall;
  const float right = GameplayController::RightWall;
  const engine::Vector3 angled = rig.At(5, 9)->transform()->position();
  const engine::Vector3 flat = rig.At(5, 8)->transform()->position();
  const engine::Vector3 plain = rig.At(0, 10)->transform()->position();
  // One probe and what it should leave behind. The first flag and the angle are compared with the
  // returned CheckPos, bumperPoint says whether its position is the probed point or zero, and
  // needExtend and stopped are read from the guide itself. An angle of -1 means that no angle came
  // back.
  struct Case {
    const char* what;
    engine::Vector3 at;
    bool check;
    float angle;
    bool bumperPoint;
    // 0 means no bend, -1 a bend at the left wall, 1 at the right wall and 2 at a bumper.
    int needExtend;
    bool stopped;
  };
  const Case cases[] = {
      {"angled bumper", angled, false, 90, true, 2, true},
      {"flat bumper keeps the given angle", flat, false, 7, true, 2, true},
      {"another bubble ends the arm", plain, false, -1, false, 0, true},
      {"above the top wall, past the left wall", {left + 0.05f, GameplayController::TopWall + 0.1f, 0}, true, -1, false, 0, false},
      {"left wall", {left + 0.1f, -1, 0}, false, -1, false, -1, true},
      {"right wall", {right - 0.1f, -1, 0}, false, -1, false, 1, true},
      {"open space", {0, 0, 0}, true, -1, false, 0, false},
  };
  for (const Case& k : cases) {
    // CheckDirection reports partly through these fields, so they are reset before each probe.
    // Without this the 2 left by a bumper would still be there for the next case, which expects 0.
    guide->stopped = false;
    guide->needExtend = 0;
    guide->bounceY = 0;
    // The 7 is a marker value: the flat bumper hands it back unchanged, while the angled one
    // answers with 90 whatever it was given.
    const CheckPos c = guide->CheckDirection(k.at, 7);
    EXPECT_EQ(c.check, k.check) << k.what;
    EXPECT_FLOAT_EQ(c.angle, k.angle) << k.what;
    if (k.bumperPoint) {
      ExpectNear(c.position, k.at, k.what);
    } else {
      EXPECT_TRUE(IsZero(c.position)) << k.what;
    }
    EXPECT_EQ(guide->needExtend, k.needExtend) << k.what;
    EXPECT_EQ(guide->stopped, k.stopped) << k.what;
    // Both wall probes sit at y -1 and bounceY was just set to 0, so reading -1 shows that the
    // height of the hit was stored.
    if (k.needExtend == -1 || k.needExtend == 1) {
      EXPECT_FLOAT_EQ(guide->bounceY, -1) << k.what;
    }
  }
}

TEST_F(GuideTest, ABubbleEndsTheFirstArmWithoutASecondArm) {
  PuzzleRig rig({kTopRow});
  ArrowController* guide = rig.controller()->_shootArrow.get();
  AimAt(guide, 100);
  EXPECT_EQ(guide->needExtend, 0);
  EXPECT_FALSE(guide->arm1->gameObject()->activeSelf());
  EXPECT_TRUE(IsZero(ArrowController::punchPosition));
  const std::vector<int> shown = Shown(guide->dots0);
  // An assertion rather than an expectation, since back() is used below. Ten odd dots also mean
  // that the last index is at least 19.
  ASSERT_GE(shown.size(), 10u);
  // Only odd dots show, one after another, up to the bubble; none beyond it.
  for (std::size_t i = 0; i < shown.size(); ++i) EXPECT_EQ(shown[i], 1 + 2 * static_cast<int>(i));
  const engine::Vector3 last = guide->dots0[shown.back()]->transform()->position();
  EXPECT_LT(last.y, rig.At(0, 10)->transform()->position().y);
  // The next dot in the pattern would be two further on. Requiring dots beyond that shows the
  // bubble ended the arm and not the end of the array: a last index of 19 needs more than 22 dots.
  EXPECT_LT(shown.back() + 3, static_cast<int>(guide->dots0.size())) << "the arm stopped early";
  ExpectNear(guide->objRedDot1->position(), last, "first marker at the last dot");
  ExpectNear(guide->objRedDot2->position(), last, "second marker follows the first");
}

TEST_F(GuideTest, AWallBendMirrorsTheAimAtTheWall) {
  struct Case {
    float aim;
    int side;
  };
  // An aim of 60 leans right and meets the right wall, 120 is its mirror image. A fresh rig for
  // each keeps the first bend out of the second case.
  for (const Case& k : {Case{60, 1}, Case{120, -1}}) {
    PuzzleRig rig({kTopRow});
    ArrowController* guide = rig.controller()->_shootArrow.get();
    AimAt(guide, k.aim);
    // The bend lies half a BUBBLE_RADIUS inside the wall, not on the wall itself.
    const float wallX = k.side == 1 ? GameplayController::RightWall - Bubble::BUBBLE_RADIUS / 2
                                    : GameplayController::LeftWall + Bubble::BUBBLE_RADIUS / 2;
    EXPECT_EQ(guide->needExtend, k.side) << k.aim;
    EXPECT_TRUE(guide->arm1->gameObject()->activeSelf()) << k.aim;
    ExpectNear(guide->arm1->position(), {wallX, guide->bounceY, 0}, "arm at the wall");
    // A vertical wall reverses the sideways part of the direction and keeps the upward part, so 60
    // turns into 120 and 120 into 60.
    EXPECT_NEAR(Wrap(guide->arm1->eulerAngles().z), 180 - k.aim, 1e-3f) << k.aim;
    // Wall bends stay with the guide; punchPosition is kept for bumpers.
    EXPECT_TRUE(IsZero(ArrowController::punchPosition)) << k.aim;
    for (int i : Shown(guide->dots0)) {
      const float x = guide->dots0[i]->transform()->position().x;
      EXPECT_TRUE(x > GameplayController::LeftWall + 0.2f && x < GameplayController::RightWall - 0.2f) << i;
    }
    ExpectNear(guide->objRedDot1->position(), guide->arm1->position(), "first marker at the bend");

    // The second arm is laid where the last update put it: by the next update it starts at the wall.
    AimAt(guide, k.aim);
    // Without the power-up the second arm is cut to three dots. It uses the even indices, where
    // the first arm uses the odd ones.
    EXPECT_EQ(Shown(guide->dots1), (std::vector<int>{0, 2, 4})) << k.aim;
    AimAt(guide, k.aim, true);
    const std::vector<int> upgraded = Shown(guide->dots1);
    // More than five shown dots means the pattern reaches at least index 10, well past the plain
    // arm's 4.
    ASSERT_GT(upgraded.size(), 5u) << k.aim;
    for (std::size_t i = 0; i < upgraded.size(); ++i) EXPECT_EQ(upgraded[i], 2 * static_cast<int>(i));
    // It ends at the top row's bubbles, before its last dots.
    EXPECT_LT(upgraded.back() + 2, static_cast<int>(guide->dots1.size())) << k.aim;
    ExpectNear(guide->objRedDot2->position(), guide->dots1[upgraded.back()]->transform()->position(),
               "second marker at the arm's last dot");
  }
}

TEST_F(GuideTest, ABumperBendIsPublishedWithTheFlightAngle) {
  // The expected function takes the angle from the launcher to the bend. For the slanted kind 29,
  // 60 gives 240 - 60 = 180 and 100 gives 120 - 100 = 20; exactly 90 falls in the second branch
  // and gives 30. For the flat kind 22, 100 gives -100, which Wrap turns into 260.
  struct Case {
    const char* row;
    int column;
    // The shot's angle at the bend from the aim: the slanted bumpers turn it by the arm's own
    // rule, the flat ones mirror it about the horizontal.
    float (*expected)(float a);
  };
  const Case cases[] = {
      {" . . . . . . . 29", 7, [](float a) { return a < 90 ? 240 - a : 120 - a; }},
      {" . . . 29", 3, [](float a) { return a < 90 ? 240 - a : 120 - a; }},
      {" . . . 22", 3, [](float a) { return -a; }},
  };
  for (const Case& k : cases) {
    PuzzleRig rig({kTopRow, k.row});
    GameplayController* c = rig.controller();
    ArrowController* guide = c->_shootArrow.get();
    const float aim = AngleTo(Launcher(c), rig.At(k.column, 9)->transform()->position());
    AimAt(guide, aim);
    ASSERT_EQ(guide->needExtend, 2) << k.row;
    // The bend is two dots short of the first dot that meets the bumper.
    int met = 0;
    // Finds the first touching dot by asking the board directly, as an independent check on the
    // guide. Hidden dots still have positions, so the search can run past the point where the
    // drawn line stops.
    while (met < static_cast<int>(guide->dots0.size()) &&
           !rig.board()->MeetAnyBubble(guide->dots0[met]->transform()->position(), false, nullptr))
      ++met;
    // Two dots of room are needed for the met - 2 below. Closer bumpers have a test of their own.
    ASSERT_GE(met, 2) << k.row;
    EXPECT_FALSE(guide->dots0[met - 1]->enabled()) << k.row;
    ExpectNear(guide->bendPosition, guide->dots0[met - 2]->transform()->position(), k.row);
    ExpectNear(ArrowController::punchPosition, guide->bendPosition, k.row);
    ExpectNear(guide->arm1->position(), guide->bendPosition, k.row);
    EXPECT_TRUE(guide->arm1->gameObject()->activeSelf());
    // Measured again to the bend instead of reusing the aim, so the expected angle belongs to the
    // point where the turn really happens.
    const float a = AngleTo(Launcher(c), guide->bendPosition);
    EXPECT_NEAR(Wrap(ArrowController::anglee), Wrap(k.expected(a)), 1e-2f) << k.row << " at " << a;
    EXPECT_NEAR(Wrap(guide->bendAngle), Wrap(k.expected(a)), 1e-2f) << k.row;
    EXPECT_NEAR(Wrap(guide->arm1->eulerAngles().z), Wrap(k.expected(a)), 1e-2f) << "the arm shows the new way";

    // Aimed away, the bend is gone.
    AimAt(guide, 100);
    // Both copies must be cleared by an update that finds no bumper, or a later shot could turn at
    // a bend that is no longer drawn.
    EXPECT_TRUE(IsZero(ArrowController::punchPosition)) << k.row;
    EXPECT_TRUE(IsZero(guide->bendPosition)) << k.row;
  }
}

// Two dots back from dot 0, 1 or 2 would be index -2, -1 or 0, so in each case the bend has to
// settle on dot 0, with no dot of the first arm left to show.
TEST_F(GuideTest, ABumperAtTheFirstDotsBendsAtTheFirstDot) {
  for (int k : {0, 1, 2}) {
    PuzzleRig rig({kTopRow, " . . . . . 29"});
    GameplayController* c = rig.controller();
    ArrowController* guide = c->_shootArrow.get();
    // The guide is turned before the dot positions are read, because the bumper is placed on one
    // of them.
    guide->transform()->eulerAngles({0, 0, 90});
    // The bumper moved onto dot k of the upright aim.
    const engine::Vector3 at = guide->dots0[k]->transform()->position();
    rig.At(5, 9)->transform()->position(at);
    // The bumper was moved by hand, so the board's lowest height is set by hand to match it.
    c->bubbleBoard->lowestBubblePos = at.y;
    guide->UpdateArrow(false);
    ASSERT_EQ(guide->needExtend, 2) << k;
    EXPECT_TRUE(Shown(guide->dots0).empty()) << k;
    ExpectNear(guide->bendPosition, guide->dots0[0]->transform()->position(), std::to_string(k));
    ExpectNear(ArrowController::punchPosition, guide->bendPosition, std::to_string(k));
  }
}

TEST_F(GuideTest, EachGuideKeepsItsOwnBendAndOnlyTheMainOneIsFollowed) {
  PuzzleRig rig({kTopRow, " . . . . . . . 29"});
  GameplayController* c = rig.controller();
  FillLauncher(c);
  c->CreateBranchArrow();
  ASSERT_TRUE(c->_shootArrow1 && c->_shootArrow2);
  const float atBumper = AngleTo(Launcher(c), rig.At(7, 9)->transform()->position());

  // The main guide bends at the bumper; the branches, updated after it, find none.
  c->TouchBegan(Toward(c, atBumper));
  // Each guide has its own bendPosition but the static punchPosition is shared. The branches find
  // nothing here, and that must not wipe what the main guide published.
  ASSERT_EQ(c->_shootArrow->needExtend, 2);
  EXPECT_FALSE(IsZero(ArrowController::punchPosition));
  ExpectNear(ArrowController::punchPosition, c->_shootArrow->bendPosition, "main bend kept");
  EXPECT_TRUE(IsZero(c->_shootArrow1->bendPosition));
  EXPECT_TRUE(IsZero(c->_shootArrow2->bendPosition));
  c->TouchEnded(Launcher(c) + engine::Vector3{3.5f, 2, 0});  // cancel

  // A branch that meets the bumper keeps that bend to itself.
  c->TouchBegan(Toward(c, atBumper + 30));
  // The main aim is now 30 degrees further anticlockwise, which takes it off the bumper and brings
  // _shootArrow2 onto it.
  EXPECT_NE(c->_shootArrow->needExtend, 2);
  ASSERT_EQ(c->_shootArrow2->needExtend, 2);
  EXPECT_FALSE(IsZero(c->_shootArrow2->bendPosition));
  EXPECT_TRUE(IsZero(ArrowController::punchPosition));
}

TEST_F(GuideTest, TheShotFiredThroughTheControllerFollowsTheDrawnBend) {
  PuzzleRig rig({kTopRow, " . . . . . . . 29"});
  GameplayController* c = rig.controller();
  Bubble* shot = FillLauncher(c);
  const engine::Vector3 touch = Toward(c, AngleTo(Launcher(c), rig.At(7, 9)->transform()->position()));
  c->TouchBegan(touch);
  rig.Step();
  // Copied before the release: the loop below takes punchPosition returning to zero as the sign
  // that the shot has turned.
  const engine::Vector3 bend = ArrowController::punchPosition;
  const float angle = ArrowController::anglee;
  ASSERT_FALSE(IsZero(bend));
  c->TouchEnded(touch);
  // Held as a Ref and tested in each pass, so the loop ends if the bubble is destroyed in flight.
  engine::Ref<Bubble> flying = shot;
  bool bent = false;
  for (int frame = 0; frame < 300 && flying && !bent; ++frame) {
    rig.Step();
    bent = flying && flying->isMoving && IsZero(ArrowController::punchPosition);
  }
  ASSERT_TRUE(bent) << "the shot never reached the bend";
  // It turned where the guide bent, to the guide's second arm.
  const engine::Vector3 at = flying->transform()->position();
  EXPECT_LT((at - bend).magnitude(), 0.5f);
  // The published angle, put through GetVelocity, must give the shot's new velocity, which ties
  // the flight to the drawn arm.
  const engine::Vector2 expected = GameplayController::GetVelocity(angle);
  EXPECT_NEAR(flying->velocity.x, expected.x, 1e-4f);
  EXPECT_NEAR(flying->velocity.y, expected.y, 1e-4f);
  EXPECT_TRUE(flying->isBounced);
}

// Over a fan of aims at bumpers, through the pointer: every drawn bend is taken, and the shot
// turns where its small detector (radius 0.15, 0.01 below its centre) first covers the bend
// point, so its new way runs along the guide's second arm.
TEST_F(GuideTest, ShotsTurnWhereTheirDetectorMeetsTheDrawnBend) {
  struct Case {
    std::vector<std::string> rows;  // below the full top row
    int column, y;
  };
  // Column and y name the bumper aimed at. An empty string is a blank row, so in the fourth case
  // the top row is 10, the blank one 9 and kind 33 sits at y 8.
  const Case cases[] = {{{" . . . . . . . 29"}, 7, 9},
                        {{" . . . 30"}, 3, 9},
                        {{" . . . . . . 22"}, 6, 9},
                        {{"", ". . . . . . . . 33"}, 8, 8},
                        {{"", "", " . . 34"}, 2, 7}};
  int bends = 0;
  for (const Case& k : cases) {
    // From -6 to 6 in steps of 0.75 makes 17 aims for each bumper, 85 over the five cases. The
    // step is exact in binary, so the last offset is reached.
    for (float offset = -6; offset <= 6; offset += 0.75f) {
      std::vector<std::string> rows{kTopRow};
      rows.insert(rows.end(), k.rows.begin(), k.rows.end());
      PuzzleRig rig(rows);
      GameplayController* c = rig.controller();
      // Lets the level run for 60 steps before the loaded bubble is read.
      rig.Step(60);
      engine::Ref<Bubble> shot = c->_loadedBubble;
      ASSERT_TRUE(shot);
      ASSERT_NE(rig.At(k.column, k.y), nullptr);
      const float aim = AngleTo(Launcher(c), rig.At(k.column, k.y)->transform()->position()) + offset;
      const engine::Vector3 touch = Toward(c, aim);
      input_driver::Press(touch);
      // The press reaches the guide during a step, so the bend can be read only after this one.
      rig.Step();
      const engine::Vector3 bend = ArrowController::punchPosition;
      const float angle = ArrowController::anglee;
      input_driver::Release(touch);
      // Some aims in the fan draw no bumper bend and have nothing to compare. The count at the end
      // keeps these skips from emptying the test.
      if (IsZero(bend)) continue;
      const std::string what = rows.back() + " at " + std::to_string(aim);
      // The release also needs steps to take effect, so this waits for the shot to start moving,
      // up to 60 of them.
      for (int frame = 0; frame < 60 && shot && !shot->isMoving; ++frame) rig.Step();
      ASSERT_TRUE(shot && shot->isMoving) << what;
      bool bent = false;
      for (int frame = 0; frame < 300 && shot && shot->isMoving && !bent; ++frame) {
        rig.Step();
        bent = shot && IsZero(ArrowController::punchPosition);
      }
      ASSERT_TRUE(bent) << "the shot missed the drawn bend, " << what;
      ASSERT_TRUE(shot->isBounced) << what;
      ++bends;
      // The step that turned it started from here.
      const engine::Vector2 v = GameplayController::GetVelocity(angle);
      EXPECT_NEAR(shot->velocity.x, v.x, 1e-4f) << what;
      // By now the shot has already moved one step along its new way. Taking off the new velocity
      // times kFlightFactor gives the place where it turned.
      const engine::Vector3 at = shot->transform()->position() - engine::Vector3{v.x, v.y, 0} * Bubble::kFlightFactor;
      const engine::Vector3 detector = at + engine::Vector3{0, -0.01f, 0};
      // Depth is set to zero on both sides, so this is the flat distance, compared with the
      // detector's radius.
      EXPECT_LT((engine::Vector3{bend.x, bend.y, 0} - engine::Vector3{detector.x, detector.y, 0}).magnitude(), 0.15f)
          << "turned before its detector reached the bend, " << what;
    }
  }
  // Fails if too few of the 85 aims drew a bend for the checks above to mean much.
  EXPECT_GT(bends, 20);
}

TEST_F(GuideTest, DotsTakeTheLoadedBubblesColour) {
  PuzzleRig rig({kTopRow});
  ArrowController* guide = rig.controller()->_shootArrow.get();
  struct Case {
    int id, effect;
    const char* sprite;
  };
  // Kind 2 appears twice: with effect 1 it gets the neutral sprite, with effect 0 its own yellow.
  // The plain one comes last so that the repeated call below finds it already set.
  for (const Case& k : {Case{1, 0, "aim_dot_red"}, Case{3, 0, "aim_dot_green"}, Case{70, 0, "aim_dot_pink"},
                        Case{69, 0, "aim_dot_purple"}, Case{7, 0, "aim_dot_other"}, Case{0, 0, "aim_dot_blue"},
                        Case{2, 1, "aim_dot_other"}, Case{2, 0, "aim_dot_yellow"}}) {
    guide->UpdateDotColor(k.id, k.effect);
    for (const Dots* dots : {&guide->dots0, &guide->dots1}) {
      // Both arms are recoloured, including dots that are hidden at the moment.
      for (const auto& dot : *dots) ASSERT_EQ(dot->sprite()->name(), k.sprite) << k.id << "/" << k.effect;
    }
  }
  // The same plain kind again changes nothing.
  const std::size_t calls = guide->dots0[0]->record().calls().size();
  guide->UpdateDotColor(2, 0);
  // The renderer records its calls, so an unchanged count shows that the repeat did not touch the
  // dot, which comparing sprites could not tell.
  EXPECT_EQ(guide->dots0[0]->record().calls().size(), calls);
}

TEST_F(GuideTest, TheHighlightShowsAndHidesTheFirstArm) {
  PuzzleRig rig({kTopRow});
  ArrowController* guide = rig.controller()->_shootArrow.get();
  guide->SetHighlightVisible(true);
  EXPECT_TRUE(guide->arm0->gameObject()->activeSelf());
  guide->SetHighlightVisible(false);
  EXPECT_FALSE(guide->arm0->gameObject()->activeSelf());
}

}  // namespace
