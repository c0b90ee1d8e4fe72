#pragma once
// A level that uses all four lanterns, and what the media sink saw of them.
#include <string>

#include "engine/platform/media_record.h"
#include "game/bubble/bubble.h"
#include "game/controller/gameplay_controller.h"
#include "game/level/map_data.h"
#include "game/support/puzzle_rig.h"

inline MapData FourLanternLevel() {
  MapData m = PuzzleRig::MakeRecord({"0 1 2 3 0 1 2 3", " 3 2 1 0 3 2 1"});
  m.bombFill = 0.1f;
  m.horzFill = 0.1f;
  m.snakeFill = 0.1f;
  m.fireFill = 0.1f;
  return m;
}

// Calls whose text contains `part` ("Play(RedDeactive)", "LanternTap").
inline int Calls(const engine::MediaSink& sink, const std::string& part) {
  int n = 0;
  for (const auto& e : sink.entries()) n += e.call.Text().find(part) != std::string::npos;
  return n;
}

// Steps until the launcher holds a loaded bubble at rest (at most two seconds); null when none.
inline Bubble* ReadyLoaded(PuzzleRig& rig) {
  for (int frame = 0; frame < 120; ++frame) {
    Bubble* b = rig.controller()->_loadedBubble.get();
    if (b && !b->isMoving) return b;
    rig.Step();
  }
  return nullptr;
}
