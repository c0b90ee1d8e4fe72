// The level map: the routine host, the game state with the progress, the map's show on the
// buttons' parent, one button per level and the play dialog.
#include <string>

#include "engine/platform/camera.h"
#include "engine/platform/settings.h"
#include "engine/platform/ui.h"
#include "game/controller/mn_project.h"
#include "game/map/level_map.h"
#include "game/map/progress_save.h"
#include "game/map/panel_flag.h"
#include "game/map/select_level.h"
#include "game/scene/puzzle_scene.h"
#include "game/scene/ui_art.h"
#include "runtime/kit/kit.h"
#include "runtime/startup.h"
#include "services/mail/send_email.h"

namespace {

using rEri::kit::Connect;

engine::GameObject* Part(const char* name, engine::GameObject* parent, bool active = true) {
  engine::GameObject* go = SceneChild(name, parent);
  go->SetActive(active);
  return go;
}

// The map's buttons wind upwards in rows of five, level 1 at the bottom left.
constexpr int kPerRow = 5;
constexpr float kColumn = 1.05f;
constexpr float kRow = 1.2f;
constexpr float kFirstRowY = -3.2f;
constexpr float kButtonSize = 0.8f;

engine::Vector3 ButtonPlace(int level) {
  const int row = (level - 1) / kPerRow;
  int column = (level - 1) % kPerRow;
  if (row % 2 == 1) column = kPerRow - 1 - column;
  return {(static_cast<float>(column) - (kPerRow - 1) / 2.0f) * kColumn, kFirstRowY + static_cast<float>(row) * kRow, 0};
}

// A level button: its parts below it, the tap wired to Select.
SelectLevel* LevelButton(int level, engine::GameObject* parent) {
  engine::GameObject* go = SceneChild(std::to_string(level).c_str(), parent, ButtonPlace(level));
  auto* button = go->AddComponent<engine::Button>();
  button->size = {kButtonSize, kButtonSize};
  auto* select = go->AddComponent<SelectLevel>();
  select->objLocked = Part("Locked", go, false);
  AddPicture(select->objLocked.get(), "MapButtonLocked");
  engine::GameObject* open = Part("Unlocked", go, false);
  select->objUnlocked = open;
  select->objPlayed = Part("Played", open, false);
  AddPicture(select->objPlayed.get(), "MapButtonWon");
  select->objNotPlayed = Part("NotPlayed", open, false);
  AddPicture(select->objNotPlayed.get(), "MapButton");
  select->textLevel = SceneChild("Level", open)->AddComponent<engine::Text>();
  // The stars in an arc below the number.
  const engine::Vector3 starAt[] = {{-0.25f, -0.4f, 0}, {0, -0.46f, 0}, {0.25f, -0.4f, 0}};
  for (int i = 1; i <= 3; ++i)
    select->imageStar.emplace_back(
        SceneChild(("Star" + std::to_string(i)).c_str(), open, starAt[i - 1])->AddComponent<engine::Image>());
  Connect(button->onClick, select, &SelectLevel::Select);
  return select;
}

// A button of the play dialog, side by side along its lower edge.
engine::Button* DialogButton(const char* name, engine::GameObject* dialog, float x) {
  engine::GameObject* go = SceneChild(name, dialog, {x, -0.8f, 0});
  AddPicture(go, "PanelButton");
  go->AddComponent<engine::Text>()->text = name;
  auto* b = go->AddComponent<engine::Button>();
  b->size = {1.6f, 0.5f};
  return b;
}

// The feedback button rides with the camera in the top right corner, above the rows' reach when
// the map centres a level. It opens the player's mail program with a mailto: link; a deployment
// that names a mail server ("smtp.host") gets the mail sent from the game instead. The mail
// carries the player's level, stars and coins.
constexpr const char* kFeedbackTo = "feedback.to";
constexpr const char* kDefaultFeedbackTo = "support@tovrin.invalid";
constexpr const char* kFeedbackSubject = "Tovrin feedback";

engine::Button* FeedbackButton(engine::GameObject* camera, MnProject& project) {
  engine::GameObject* go = SceneChild("Feedback", camera, {2.35f, 4.45f, 10});
  go->SetActive(false);
  AddPicture(go, "FeedbackButton");
  auto* button = go->AddComponent<engine::Button>();
  button->size = {0.6f, 0.6f};
  auto* group = go->AddComponent<rEri::yNode::NodeObject::MonoGroupBasic>();
  group->nodeValue.nodeSetting.key = "feedback";
  group->nodeValue.arrayObject = {engine::Ref<engine::Object>(project.maxLevel.get()),
                                  engine::Ref<engine::Object>(project.totalStar.get()),
                                  engine::Ref<engine::Object>(project.playerCoin.get())};
  const engine::Ref<rEri::yNode::NodeObject::MonoGroup> body(group);
  const std::string to = engine::Settings::Get(kFeedbackTo, kDefaultFeedbackTo);
  if (engine::Settings::Get(rEri::yNew::SendEmail::kHostSetting).empty()) {
    auto* external = go->AddComponent<rEri::yNew::SendEmailExternal>();
    external->to = to;
    external->subject = kFeedbackSubject;
    external->nodeBody = body;
    Connect(button->onClick, external, &rEri::yNew::SendEmailExternal::Call);
  } else {
    auto* email = go->AddComponent<rEri::yNew::SendEmail>();
    email->from = engine::Settings::Get(rEri::yNew::SendEmail::kUserSetting);
    email->to = to;
    email->subject = kFeedbackSubject;
    email->nodeBody = body;
    Connect(button->onClick, email, &rEri::yNew::SendEmail::Call);
  }
  go->SetActive(true);
  return button;
}

// The level buttons, built with the first map and kept across loads: building and tearing down
// one per level at every visit was a fifth of a headless run.
engine::Ref<engine::GameObject> g_keptButtons;


// The level buttons under a new root of their own, kept across loads unless `keep` is false.
engine::GameObject* BuildButtons(int levels, ProgressSave* progress, engine::GameObject* root, bool keep) {
  engine::GameObject* buttons = keep ? engine::GameObject::Create("Levels") : SceneChild("Levels", root);
  if (keep) {
    engine::DontDestroyOnLoad(buttons);
    g_keptButtons = buttons;
  }
  auto* map = buttons->AddComponent<LevelMap>();
  map->progress = progress;
  map->levelCount = levels;
  for (int level = 1; level <= levels; ++level) LevelButton(level, buttons);
  return buttons;
}

// Everything but kept buttons, in one creation batch.
MapScene BuildMapRoot(int levels, LevelMap* kept) {
  rEri::kit::BuildScope build;
  MapScene scene;
  engine::GameObject* root = engine::GameObject::Create("Map");
  scene.root = root;
  AddSceneServices(root);
  // The backdrop rides with the camera as the map scrolls.
  engine::GameObject* camera = SceneCamera(root, "MapBackground");
  auto* project = SceneChild("Project", root)->AddComponent<MnProject>();
  scene.project = project;
  WireSharedNodes(*project);
  ProgressSave* progress = BuildGameState(*project, root);

  // The map's show comes first: its creation and enable entries run before the buttons'.
  if (kept) {
    kept->progress = progress;
    scene.buttons = kept->gameObject();
  } else {
    // A second map while the kept buttons still show gets buttons of its own.
    const bool keep = !g_keptButtons;
    scene.buttons = BuildButtons(levels, progress, root, keep);
  }
  if (scene.buttons->transform()->parent() == nullptr) {
    auto* keeper = SceneChild("LevelButtons", root)->AddComponent<MapButtonsKeeper>();
    keeper->buttons = scene.buttons;
    keeper->showAtCreation = kept != nullptr;
  }

  engine::GameObject* holder = SceneChild("PlayDialog", root);
  engine::GameObject* dialog = Part("Dialog", holder, false);
  dialog->transform()->localPosition({0, 0, -1});
  AddPicture(dialog, "Panel");
  scene.playDialog = dialog;
  auto* panel = holder->AddComponent<PanelFlag>();
  panel->flag = project->showPlayDialog;
  panel->panel = dialog;
  auto* play = DialogButton("Play", dialog, 0.9f);
  Connect(play->onClick, panel, &PanelFlag::Close);
  ConnectLoad(play->onClick, puzzle_nodes::kGameSceneIndex);
  Connect(DialogButton("Close", dialog, -0.9f)->onClick, panel, &PanelFlag::Close);
  scene.feedback = FeedbackButton(camera, *project);
  return scene;
}

}  // namespace

MapScene BuildMapScene(int levels) {
  engine::GameObject* kept = g_keptButtons.get();
  LevelMap* keptMap = kept ? kept->GetComponent<LevelMap>() : nullptr;
  const bool inUse = kept && kept->activeSelf();
  if (kept && !inUse && (!keptMap || keptMap->levelCount != levels)) {
    engine::DestroyImmediate(kept);
    keptMap = nullptr;
  }
  return BuildMapRoot(levels, keptMap && !inUse ? keptMap : nullptr);
}
