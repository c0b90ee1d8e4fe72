/*
 * Charges the four lanterns of the Bottle and applies a lantern's power to the loaded bubble.
 * UpdateBottleStatus picks the amount, animation and clip for a colour and starts FillLantern,
 * which raises the level frame by frame or charges it at once.
 */
#include "game/controller/gameplay_controller.h"

#include "engine/log.h"
#include "engine/platform/animation.h"
#include "engine/platform/renderer.h"
#include "game/aim/arrow_controller.h"
#include "game/controller/game_manager.h"
#include "game/lantern/bottle.h"

// --- lanterns ---------------------------------------------------------------------------------

void GameplayController::UpdateBottleStatus(int bubbleType, bool isForced) {
  // Index 0 to 3 means blue, red, yellow, green here, and the fills, animations and pop effects
  // follow the same order; a change to one array must be made in all of them.
  static const char* const kClips[] = {"BlueActive", "RedActive", "YellowActive", "GreenActive"};
  Bottle* bottle = Bottle::ins.get();
  if (bottle && bubbleType >= 0 && bubbleType <= 3) {
    const GameManager* m = GameManager::ins.get();
    const float fills[] = {m ? m->horzFill : 0, m ? m->bombFill : 0, m ? m->fireFill : 0, m ? m->snakeFill : 0};
    const engine::Ref<engine::Animation> anims[] = {bottle->blueAnim, bottle->redAnim, bottle->yellowAnim,
                                                     bottle->greenAnim};
    StartCoroutine(FillLantern(bubbleType, fills[bubbleType], anims[bubbleType], kClips[bubbleType], isForced));
  }
  engine::Debug::Log("Sfx-LanternFill");
}

engine::Routine GameplayController::FillLantern(int colour, float fill, engine::Ref<engine::Animation> anim,
                                                std::string animationName, bool isForced) {
  engine::Ref<Bottle> bottle = Bottle::ins.get();
  if (!bottle || colour < 0 || colour > 3) co_return;
  float speed = 0.005f;
  // A full lantern stops here, so its clip is not started again.
  if (bottle->Fill(colour) >= 1) co_return;
  if (isForced) {
    bottle->Charge(colour);
  } else {
    float added = 0;
    // The step is added before the test is repeated, so the level passes the asked amount
    // slightly: from a low level, a fill of 0.012 takes three steps of 0.005 and adds 0.015.
    while (added <= fill) {
      bottle->SetFill(colour, bottle->Fill(colour) + speed);
      added += speed;
      if (bottle->Fill(colour) > 0.8f) speed = 0.01f;
      co_await engine::NextFrame();
      // The bottle may have gone during the frame.
      if (!bottle) co_return;
    }
  }
  if (bottle->Fill(colour) >= 0.95f && anim) anim->Play(animationName);
}

void GameplayController::PopLanternFill(int ID, engine::Vector3 position) {
  Bottle* bottle = Bottle::ins.get();
  if (!bottle || ID < 0 || ID > 3) return;
  const engine::Ref<engine::GameObject> effects[] = {bottle->blueEffect, bottle->redEffect, bottle->yellowEffect,
                                                      bottle->greenEffect};
  StartCoroutine(bottle->PopLanternFill(ID, position, effects[ID]));
}

// --- the loaded element ---------------------------------------------------------------------

void GameplayController::UpdateLoadedBubble(int bubbleId) {
  Bubble* b = _loadedBubble.get();
  if (!b) return;
  b->transform()->localScale({1, 1, 1});
  // Hides the plain bubble's sprite so the attached power can show in its place.
  if (b->ShowingPart)
    if (auto* r = b->ShowingPart->GetComponent<engine::SpriteRenderer>()) r->enabled(false);
  b->AttachFire2(bubbleId);
  b->UpdateEffectID(bubbleId);
  if (_shootArrow) _shootArrow->UpdateDotColor(b->ID, b->effectID);
  // The sun splits the shot while it is combined with at most one other part.
  const int e = b->effectID;
  // Effects 8, 9, 10 and 12 open the side lines, 11 and those above 12 remove them, and lower ones
  // leave them as they are.
  if (e == 8 || e == 9 || e == 10 || e == 12) CreateBranchArrow();
  if (e > 12 || e == 11) DestroyBranchArrow();
}
