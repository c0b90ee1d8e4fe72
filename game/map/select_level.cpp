/*
 * Shows a map button's lock and stars, and copies its level into the shared nodes of MnProject.
 * Awake fixes the number with which later steps index the level arrays, so it has to run before
 * OnEnable sets the look. OnEnable can also start the one-time selection after a win, which goes
 * through Select: the nodes are filled first and the play dialog is raised after a delay.
 */
#include "game/map/select_level.h"

#include <optional>
#include <string>

#include "core/ext.h"
#include "engine/platform/storage.h"
#include "engine/platform/text_format.h"
#include "game/controller/mn_project.h"
#include "game/map/level_progress.h"
#include "runtime/startup.h"

namespace {

void Show(const engine::Ref<engine::GameObject>& object, bool active) {
  if (object) object->SetActive(active);
}

int ValueOf(const engine::Ref<MnProject::NodeInt>& node) { return node ? node->Value() : 0; }

}  // namespace

void SelectLevel::Awake() {
  const std::string name = gameObject()->name();
  if (const std::optional<std::int32_t> n = engine::text::ParseInt(name)) {
    id = *n;
  } else {
    // A name that does not parse leaves id as it was, 1 by default, and the button then acts for
    // that level.
    rEri::yDebug::LogExceptionFormat(this, "SelectLevel:Awake:the name is no level number: {0}", engine::ReportText(name));
  }
  if (textLevel) textLevel->text = std::to_string(id);
  const MnProject* p = MnProject::ins.get();
  if (p && id == ValueOf(p->selectedLevel)) SelectOnly();
}

void SelectLevel::OnEnable() {
  const MnProject* p = MnProject::ins.get();
  // Button 5 reads index 4: a score of 0 there keeps it locked and skips both the stars and the
  // self-selection.
  const int score = p ? level_progress::At(p->arrayLevelScore.get(), id - 1) : 0;
  Show(objLocked, score <= 0);
  Show(objUnlocked, score > 0);
  if (score <= 0) return;
  SetStar();
  CheckAutoSelect();
}

void SelectLevel::SetStar() {
  const MnProject* p = MnProject::ins.get();
  if (!p) return;
  const int stars = level_progress::At(p->arrayLevelStar.get(), id);
  if (p->totalStar) p->totalStar->ValueAdd(stars);
  Show(objNotPlayed, stars == 0);
  Show(objPlayed, stars != 0);
  for (std::size_t i = 0; i < imageStar.size(); ++i) {
    if (!imageStar[i]) continue;
    // With 2 stars, images 0 and 1 get the on sprite and image 2 the off one.
    imageStar[i]->sprite = static_cast<int>(i) < stars ? p->spriteStarOn : p->spriteStarOff;
  }
}

void SelectLevel::CheckAutoSelect() {
  const MnProject* p = MnProject::ins.get();
  if (!autoNextLevel || !p || id != ValueOf(p->selectedLevel) + 1) return;
  // The flag is shared by all buttons; clearing it before the wait keeps a second enable from
  // starting another selection.
  autoNextLevel = false;
  if (rEri::MnCoroutine* host = rEri::MnCoroutine::ins.get())
    host->WaitForSecondsRealtime(kAutoSelectDelay, engine::Bind(this, &SelectLevel::Select));
}

void SelectLevel::SelectOnly() {
  MnProject* p = MnProject::ins.get();
  if (!p) return;
  if (p->selectedMapNode) p->selectedMapNode->Value(engine::Ref<engine::Transform>(transform()));
  if (p->selectedLevel) p->selectedLevel->Value(id);
  if (p->selectedLevelStar) p->selectedLevelStar->Value(level_progress::At(p->arrayLevelStar.get(), id));
  if (p->scoreHigh) p->scoreHigh->Value(level_progress::At(p->arrayLevelScore.get(), id));
  // Only ever raised: choosing level 3 after level 7 leaves 7.
  if (p->maxLevel && p->maxLevel->Value() < id) p->maxLevel->Value(id);
}

void SelectLevel::Select() {
  SelectOnly();
  if (rEri::MnCoroutine* host = rEri::MnCoroutine::ins.get())
    host->WaitForSecondsRealtime(kDialogDelay, engine::Bind(this, &SelectLevel::OpenPlayDialog));
}

void SelectLevel::OpenPlayDialog() {
  const MnProject* p = MnProject::ins.get();
  if (p && p->showPlayDialog) p->showPlayDialog->Value(true);
}
