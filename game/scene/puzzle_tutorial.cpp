/*
 * Builds the tutorial's objects under one holder and hands them to a TutorialController: the cat,
 * a picture panel, a help card, an arrow template and the hint pictures. Panel, help card and
 * arrow start inactive; the controller activates the first two when a hint needs them and makes
 * copies of the third.
 */
#include <string>

#include "engine/platform/renderer.h"
#include "engine/platform/texture.h"
#include "engine/platform/ui.h"
#include "game/scene/puzzle_scene.h"
#include "game/scene/ui_art.h"
#include "game/tutorial/tutorial_controller.h"

namespace {

// The pictures the tutorial list's panels name.
constexpr const char* kPictures[] = {"Plus",   "Minus",  "Lantern",  "Lock",   "Chain",  "Cloud",
                                     "Ice",    "Smoke",  "Bumper",   "Gift",   "Question", "Random",
                                     "Cannon", "Death",  "Drain",    "Booster", "Fire",     "Water",
                                     "Leaf",   "Sun",    "Metal",    "Spike"};

}  // namespace

void BuildTutorial(PuzzleScene&, engine::GameObject* root) {
  engine::GameObject* holder = SceneChild("Tutorial", root);
  // The cat figure is the controller's first child, shown by picture hints.
  engine::GameObject* cat = SceneChild("Cat", holder, {-1.6f, -1.2f, -2});
  AddSprite(cat, "TutorialCat", 10);
  auto* tutorial = holder->AddComponent<TutorialController>();

  engine::GameObject* panel = SceneChild("Panel", holder, {0, 0.5f, -2});
  AddPicture(panel, "Panel");
  tutorial->objTutorial = panel;
  tutorial->imageTutorial = SceneChild("Picture", panel, {0, 0.8f, 0})->AddComponent<engine::Image>();
  tutorial->textTutorial = SceneChild("Text", panel, {0, -0.8f, 0})->AddComponent<engine::Text>();
  panel->SetActive(false);

  engine::GameObject* help = SceneChild("Help", holder, {0, -1.4f, -2});
  AddPicture(help, "HelpCard");
  tutorial->objHelp = help;
  tutorial->textHelp = SceneChild("Text", help)->AddComponent<engine::Text>();
  help->SetActive(false);

  // The arrows need a layer of their own: the controller puts its copies beside the template and
  // counts them as the layer's children minus one.
  engine::GameObject* arrows = SceneChild("Arrows", holder, {0, 0, -2});
  engine::GameObject* arrow = SceneChild("Arrow", arrows);
  AddSprite(arrow, "TutorialArrow", 10);
  arrow->SetActive(false);
  tutorial->objArrow = arrow;

  for (const char* name : kPictures) {
    // The controller finds a hint's picture by comparing sprite names, so a picture left out of
    // this list leaves the hint's panel without an image.
    tutorial->TutorialIcon.push_back(NamedSprite(name));
  }
}
