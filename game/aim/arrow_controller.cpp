/*
 * Turns the rotation of the guide into two rows of dots and a possible bend. UpdateArrow walks the
 * first arm from its nearest dot outward and probes each position with CheckDirection, which
 * records in stopped and needExtend why the arm ended. That record decides whether the second arm
 * is hidden, mirrored at a side wall or bent at a bumper. CreateDots has to run first, since with
 * empty dot lists nothing is probed and no bend is ever found.
 */
#include "game/aim/arrow_controller.h"

#include <algorithm>
#include <cmath>

#include "core/ext.h"
#include "game/board/bubble_board.h"
#include "game/bubble/bubble.h"
#include "game/controller/gameplay_controller.h"

namespace {

constexpr float kDotSpacing = 0.2f;
constexpr float kDegrees = 57.29578f;

// An all-zero position in a CheckPos means that no bumper was met, so this is the test for a
// bumper hit.
bool IsZero(engine::Vector3 v) { return v.x == 0 && v.y == 0 && v.z == 0; }

// The bumpers whose face is slanted: the shot leaves them by the arm's own turn.
bool IsAngledBumper(int id) {
  switch (id) {
    case 29: case 30: case 33: case 34: case 42: case 43: return true;
    default: return false;
  }
}

void Show(const engine::Ref<engine::SpriteRenderer>& dot, bool visible) {
  if (dot) dot->enabled(visible);
}

engine::Vector3 PositionOf(const engine::Ref<engine::SpriteRenderer>& dot) {
  return dot ? dot->transform()->position() : engine::Vector3{0, 0, 0};
}

float HalfRadius() { return Bubble::BUBBLE_RADIUS / 2; }
// The limit lies half a bubble radius inside the wall, the same x at which PlaceSecondArm starts
// the bent arm.
bool PastLeftWall(float x) { return x < GameplayController::LeftWall + HalfRadius(); }
bool PastRightWall(float x) { return x > GameplayController::RightWall - HalfRadius(); }

void DestroyDots(std::vector<engine::Ref<engine::SpriteRenderer>>& dots) {
  for (const auto& dot : dots) {
    if (dot) engine::Destroy(dot->gameObject());
  }
  dots.clear();
}

}  // namespace

void ArrowController::CreateDots() {
  // Old dots go first, so a repeated call replaces them instead of adding a second set.
  DestroyDots(dots0);
  DestroyDots(dots1);
  if (!objDot || !arm0 || !arm1) {
    rEri::yDebug::LogExceptionFormat(this, "ArrowController:CreateDots:MissingSceneData");
    return;
  }
  auto make = [this](engine::Transform* arm, int count, float start, std::vector<engine::Ref<engine::SpriteRenderer>>& into) {
    for (int i = 0; i < count; ++i) {
      engine::GameObject* dot = engine::Instantiate(objDot.get(), arm, false);
      if (!dot) return;
      dot->transform()->localPosition({start + kDotSpacing * static_cast<float>(i), 0, 0});
      dot->SetActive(true);
      auto* renderer = dot->GetComponent<engine::SpriteRenderer>();
      if (!renderer) {
        rEri::yDebug::LogExceptionFormat(this, "ArrowController:CreateDots:DotHasNoSpriteRenderer");
        engine::Destroy(dot);
        return;
      }
      into.emplace_back(renderer);
    }
  };
  // The first arm starts one spacing out, at 0.2, 0.4, 0.6; the second starts at 0, so that its
  // first dot sits on the bend itself.
  make(arm0.get(), length0, kDotSpacing, dots0);
  make(arm1.get(), length1, 0, dots1);
}

CheckPos ArrowController::CheckDirection(engine::Vector3 pos, float angle) {
  BubbleBoard* board = controller ? controller->bubbleBoard.get() : nullptr;
  Bubble* met = board ? board->MeetAnyBubble(pos, false, nullptr) : nullptr;
  if (met && Bubble::IsBounceID(met->ID)) {
    needExtend = 2;
    stopped = true;
    // A slanted bumper answers 90, others hand back the caller's angle. UpdateArrow passes 0, so
    // there a non-zero angle means slanted.
    return {false, IsAngledBumper(met->ID) ? 90.0f : angle, pos};
  }
  if (met) {
    stopped = true;
    return {};
  }
  // Tested before the side walls, so a dot above the top wall goes on and never causes a wall
  // bend.
  if (pos.y > GameplayController::TopWall) return {true, -1, {}};
  if (PastLeftWall(pos.x) || PastRightWall(pos.x)) {
    stopped = true;
    needExtend = PastLeftWall(pos.x) ? -1 : 1;
    bounceY = pos.y;
    return {};
  }
  return {true, -1, {}};
}

void ArrowController::UpdateArrow(bool powerUp) {
  ++updates;
  lastUpgraded = powerUp;
  lastAngle = transform()->eulerAngles().z;

  // CheckDirection only ever sets these, so they are cleared before each walk; a leftover stopped
  // would hide the whole first arm.
  stopped = false;
  needExtend = 0;
  bounceY = 0;
  bendPosition = {0, 0, 0};
  bendAngle = 0;
  float bumperAngle = 0;

  for (std::size_t k = 0; k < dots0.size(); ++k) {
    const auto& dot = dots0[k];
    if (!dot) continue;
    if (stopped) {
      Show(dot, false);
      continue;
    }
    const engine::Vector3 p = dot->transform()->position();
    const CheckPos c = CheckDirection(p, 0);
    bool shown = c.check;
    if (!IsZero(c.position)) {
      shown = false;
      if (k >= 1) Show(dots0[k - 1], false);
      // The bend sits two dots short of the bumper; a bumper at the first dots bends at the first.
      bendPosition = PositionOf(dots0[k >= 2 ? k - 2 : 0]);
      bumperAngle = c.angle;
    }
    // Only odd dots show, but even ones are still probed, so an obstacle is found at the full 0.2
    // resolution.
    if (k % 2 == 0) shown = false;
    Show(dot, shown);
    // Overwritten by each shown dot, so the marker ends on the farthest visible one.
    if (shown && objRedDot1) objRedDot1->position(p);
  }

  if (needExtend == 0) {
    if (arm1) arm1->gameObject()->SetActive(false);
  } else {
    UpdateSecondArm(powerUp);
    PlaceSecondArm();
    if (needExtend == 2 && arm1) {
      // The incoming direction is measured from the loaded bubble to the bend, or from the guide
      // itself when that node is not set.
      const engine::Vector3 from =
          controller && controller->LoadedPosition ? controller->LoadedPosition->position() : transform()->position();
      const engine::Vector3 d = bendPosition - from;
      const float a = std::atan2(d.y, d.x) * kDegrees;
      if (bumperAngle != 0) {
        engine::Vector3 local = arm1->localEulerAngles();
        // An incoming angle of 60 gives 240 - 120 = 120, and one of 120 gives 120 - 240 = -120. At
        // exactly 90 the value is 60, which the first formula also approaches.
        local.z = a < 90 ? 240 - 2 * a : (a == 90 ? 60 : 120 - 2 * a);
        arm1->localEulerAngles(local);
      } else {
        const engine::Vector3 t = target ? target->eulerAngles() : transform()->eulerAngles();
        // Other bumpers negate the aim: a world z of 30 becomes -30.
        arm1->eulerAngles({-t.x, -t.y, -t.z});
      }
      arm1->position(bendPosition);
      // Read after the rotation is set, because it adds the arm's local z to the incoming angle;
      // 60 with a local z of 120 gives 180.
      bendAngle = a + arm1->localEulerAngles().z;
      arm1->gameObject()->SetActive(true);
    }
  }

  // With a bent arm the first marker moves to the bend; without one the second marker joins the
  // first.
  const bool armShown = arm1 && arm1->gameObject()->activeSelf();
  if (armShown && objRedDot1) {
    objRedDot1->position(arm1->position());
  } else if (objRedDot1 && objRedDot2) {
    objRedDot2->position(objRedDot1->position());
    objRedDot2->rotation(objRedDot1->rotation());
  }

  if (needExtend != 2) {
    bendPosition = {0, 0, 0};
    bendAngle = 0;
  }
  if (publishesBend) {
    // The zero position is what tells that there is no bend. The angle keeps its last bumper
    // value, so it means something only while the position is non-zero.
    punchPosition = bendPosition;
    if (needExtend == 2) anglee = bendAngle;
  }
}

void ArrowController::UpdateSecondArm(bool powerUp) {
  BubbleBoard* board = controller ? controller->bubbleBoard.get() : nullptr;
  bool blocked = false;
  for (std::size_t j = 0; j < dots1.size(); ++j) {
    const auto& dot = dots1[j];
    if (!dot) continue;
    bool shown = false;
    if (blocked) {
      shown = false;
    } else if (j == 0) {
      // The dot on the bend is shown without a probe, as it lies right at the wall or bumper that
      // caused the bend.
      shown = true;
    } else {
      const engine::Vector3 p = dot->transform()->position();
      Bubble* met = board ? board->MeetAnyBubble(p, false, nullptr) : nullptr;
      if (met && !Bubble::IsBounceID(met->ID)) {
        // A bubble hides this dot and all later ones, whereas a bumper does not block and a wall
        // hides only the dots beyond it.
        blocked = true;
      } else {
        shown = !PastLeftWall(p.x) && !PastRightWall(p.x);
      }
    }
    // Only every second dot shows; without the upgrade at most the first three of them.
    if (j % 2 == 1 || (j > 4 && !powerUp)) shown = false;
    Show(dot, shown);
    if (shown && objRedDot2) {
      objRedDot2->position(dot->transform()->position());
      objRedDot2->rotation(dot->transform()->rotation());
    }
  }
}

// The wall bends: the arm starts at the wall, the aim mirrored about the vertical.
void ArrowController::PlaceSecondArm() {
  if (!arm1 || (needExtend != -1 && needExtend != 1)) return;
  const float x = needExtend == -1 ? GameplayController::LeftWall + HalfRadius()
                                   : GameplayController::RightWall - HalfRadius();
  const engine::Vector3 t = target ? target->eulerAngles() : transform()->eulerAngles();
  arm1->position({x, bounceY, arm1->position().z});
  // An aim of 60 degrees leaves the wall at 120.
  arm1->eulerAngles({t.x, t.y, 180 - t.z});
  arm1->gameObject()->SetActive(true);
}

void ArrowController::SetHighlightVisible(bool visible) {
  highlightVisible = visible;
  if (arm0) arm0->gameObject()->SetActive(visible);
}

void ArrowController::UpdateDotColor(int id, int effectID) {
  dotColorId = id;
  dotEffectId = effectID;
  // Skips repainting for an unchanged plain kind; an element shot always goes on.
  if (effectID == 0 && id == currentID) return;
  currentID = id;
  int index = id;
  if (id == 70) {
    index = 5;
  } else if (id == 69) {
    index = 6;
  } else if (id < 0 || id > 3 || effectID >= 1) {
    index = 4;
    // Remembers the shared sprite rather than the kind. After kind 2 with an element this holds 4,
    // so a following plain 2 differs and is repainted.
    currentID = index;
  }
  if (index < 0 || static_cast<std::size_t>(index) >= colorPack.size() || !colorPack[index]) {
    rEri::yDebug::LogExceptionFormat(this, "ArrowController:UpdateDotColor:NoSprite:{0}", index);
    return;
  }
  for (auto* dots : {&dots0, &dots1}) {
    for (const auto& dot : *dots) {
      if (dot) dot->sprite(colorPack[index]);
    }
  }
}
