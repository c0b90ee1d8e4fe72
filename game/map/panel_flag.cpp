#include "game/map/panel_flag.h"

#include "engine/engine.h"

void PanelFlag::OnEnable() {
  if (!flag) return;
  flag->Listener(true, engine::Bind(this, &PanelFlag::Changed), false);
  Changed(flag->Value());
}

void PanelFlag::OnDisable() {
  if (flag) flag->Listener(false, engine::Bind(this, &PanelFlag::Changed), false);
}

void PanelFlag::Changed(bool value) {
  if (panel) panel->SetActive(value);
}

void PanelFlag::Close() {
  if (panel) panel->SetActive(false);
  if (flag) flag->Value(false);
}

void SceneLoader::Load() { engine::SceneManager::LoadSceneAsync(buildIndex); }
