#pragma once
// Launcher slots filled by hand, for tests of the aim and the shot: bubbles made from the
// controller's template with its flight callback, as the queue makes them.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/scene.h"
#include "game/bubble/bubble.h"
#include "game/controller/gameplay_controller.h"
#include "game/tutorial/tutorial_controller.h"

namespace aim_support {

inline engine::Vector3 Launcher(const GameplayController* c) { return c->LoadedPosition->position(); }

// A world point at `angle` degrees and `distance` from the launcher.
inline engine::Vector3 Toward(const GameplayController* c, float angle, float distance = 2) {
  const float r = angle * 3.1415927f / 180;
  return Launcher(c) + engine::Vector3{std::cos(r) * distance, std::sin(r) * distance, 0};
}

inline Bubble* MakeLauncherBubble(GameplayController* c, int id, engine::Vector3 at) {
  engine::GameObject* go = engine::Instantiate(c->BubblePrefab.get());
  go->transform()->position(at);
  go->SetActive(true);
  Bubble* b = go->GetComponent<Bubble>();
  b->SetBubbleColor(id, 0, false, 0, -1);
  c->GiveLauncherCallback(*b);
  return b;
}

// The loaded bubble at the launcher and a waiting one beside it, in place of those the game
// loaded.
inline Bubble* FillLauncher(GameplayController* c, int loadedId = 1, int waitingId = 2) {
  for (engine::Ref<Bubble>* slot : {&c->_loadedBubble, &c->_waitingBubble}) {
    if (*slot) engine::DestroyImmediate((*slot)->gameObject());
  }
  const engine::Vector3 at = c->LoadedPosition->position();
  c->_loadedBubble = MakeLauncherBubble(c, loadedId, at);
  c->_waitingBubble = MakeLauncherBubble(c, waitingId, at + engine::Vector3{-1, 0, 0});
  return c->_loadedBubble.get();
}

// The tutorial's class-wide waits back to none around each test.
class TutorialWaitsReset : public ::testing::Test {
 protected:
  void SetUp() override { Clear(); }
  void TearDown() override { Clear(); }
  static void Clear() {
    TutorialController::isWaitingClick = false;
    TutorialController::isWaitingSwap = false;
    TutorialController::isWaitingCoin = false;
    TutorialController::FillLantern = 0;
  }
};

}  // namespace aim_support
