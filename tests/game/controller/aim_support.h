#pragma once
// Launcher slots filled by hand, for tests of the aim and the shot: bubbles made from the
// controller's template with its flight callback, as the queue makes them.
#include <gtest/gtest.h>

#include "engine/scene.h"
#include "game/bubble/bubble.h"
#include "game/controller/gameplay_controller.h"
#include "game/tutorial/tutorial_controller.h"

namespace aim_support {

inline Bubble* MakeLauncherBubble(GameplayController* c, int id, engine::Vector3 at) {
  engine::GameObject* go = engine::Instantiate(c->BubblePrefab.get());
  go->transform()->position(at);
  go->SetActive(true);
  Bubble* b = go->GetComponent<Bubble>();
  b->SetBubbleColor(id, 0, false, 0, -1);
  engine::Ref<GameplayController> owner = c;
  b->MotionDelegate([owner](const engine::Vector3& p, Bubble* shot) { return owner ? owner->onBubbleMove(p, shot) : 0; });
  return b;
}

// The loaded bubble at the launcher and a waiting one beside it.
inline Bubble* FillLauncher(GameplayController* c, int loadedId = 1, int waitingId = 2) {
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
