#pragma once
// Helpers for turns played through the puzzle rig: real shots, frame by frame.
#include "engine/scene.h"
#include "game/board/bubble_board.h"
#include "game/controller/gameplay_controller.h"
#include "game/support/puzzle_rig.h"

namespace board_play {

// A loaded bubble of the test's own stands for shots still to come, whatever the launcher drew.
inline void KeepAShotLoaded(PuzzleRig& rig) {
  GameplayController* c = rig.controller();
  engine::GameObject* go = engine::Instantiate(c->BubblePrefab.get());
  go->SetActive(true);
  c->_loadedBubble = go->GetComponent<Bubble>();
}

inline float BoardHeight(PuzzleRig& rig) { return rig.board()->transform()->position().y; }

}  // namespace board_play
