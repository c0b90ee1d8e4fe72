// Frame pacing as arithmetic on given times: the period of a frame rate and the waits that keep
// frames on their schedule.
#include "engine/sdl/frame_pacing.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace engine::sdl {
namespace {

TEST(FramePacing, PeriodOfTheTargetElseTheDisplayElseSixty) {
  struct Case {
    int target, displayHz;
    double period;
  } cases[] = {{30, 144, 1.0 / 30}, {60, 0, 1.0 / 60}, {-1, 144, 1.0 / 144}, {0, 75, 1.0 / 75}, {-1, 0, 1.0 / 60}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(FramePeriod(c.target, c.displayHz), c.period) << c.target << " " << c.displayHz;
}

// Each row: when a frame's work ends, and the wait expected after it.
struct Step {
  double now;
  double wait;
};

void ExpectWaits(double period, std::initializer_list<Step> steps) {
  FramePacer pacer;
  int i = 0;
  for (const Step& s : steps) {
    EXPECT_NEAR(pacer.WaitAfterFrame(s.now, period), s.wait, 1e-9) << "frame " << i;
    ++i;
  }
}

TEST(FramePacing, WaitsKeepTheScheduleWithoutDrift) {
  // Period 0.1 from 10.0: frames due to end at 10.1, 10.2, ...
  ExpectWaits(0.1, {
               {10.0, 0},       // the first frame starts the schedule
               {10.03, 0.07},   // done early: wait for 10.1
               {10.15, 0.05},   // woke 0.01 late and worked 0.04: the wait makes up for it
               {10.3, 0},       // exactly due
               {10.43, 0},      // late by less than a period: no wait, the schedule holds
               {10.52, 0},      // ... so the next frame is due at 10.5, not 10.53
               {10.55, 0.05},   // back on time for 10.6
           });
}

TEST(FramePacing, AStallRestartsTheScheduleInsteadOfHurrying) {
  ExpectWaits(0.1, {
               {0.0, 0},
               {0.05, 0.05},
               {2.0, 0},       // a stall of two seconds
               {2.03, 0.07},   // the schedule counts from the stall's end
               {2.1, 0.1},
           });
}

TEST(FramePacing, AChangedPeriodTakesEffectAtTheNextFrame) {
  FramePacer pacer;
  EXPECT_EQ(pacer.WaitAfterFrame(1.0, 0.1), 0);
  EXPECT_NEAR(pacer.WaitAfterFrame(1.02, 0.1), 0.08, 1e-9);
  EXPECT_NEAR(pacer.WaitAfterFrame(1.1, 0.05), 0.05, 1e-9);
  EXPECT_NEAR(pacer.WaitAfterFrame(1.16, 1.0 / 30), 1.0 / 30 - 0.01, 1e-9);
}

}  // namespace
}  // namespace engine::sdl
