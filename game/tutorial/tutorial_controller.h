#pragma once
// The in-level tutorial: the waits the touch input and the swap consult, and the hook that shows
// a level's hints at a moment of play.
#include "core/base.h"

class TutorialController : public rEri::SingletonM<TutorialController> {
 public:
  const char* TypeName() const override { return "TutorialController"; }

  // Moments of play a hint can appear at.
  enum TutorialAppear { afterReadyGo = 0, afterFirstThrow = 1, laternFill = 3, laternIsFull = 6 };

  static inline bool isWaitingClick = false;
  static inline bool isWaitingSwap = false;
  static inline bool isWaitingCoin = false;
  // Lanterns the current hint still wants filled.
  static inline int FillLantern = 0;

  // Shows the hints of `level` for the moment `appear`, when the instance exists.
  static void ShowTutorial(int level, int appear);
};
