#pragma once
// A level map built alone (a few buttons, no level files read), with its progress set through
// the level arrays and the map shown again by re-enabling the buttons' parent.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "engine/engine.h"
#include "engine/scene.h"
#include "game/controller/mn_project.h"
#include "game/level/global_data.h"
#include "game/map/level_progress.h"
#include "game/map/select_level.h"
#include "game/scene/puzzle_scene.h"
#include "game/support/puzzle_rig.h"
#include "core/app.h"
#include "nodes/save.h"

class MapTest : public ::testing::Test {
 protected:
  MapScene map;

  void SetUp() override { Reset(); }
  void TearDown() override { PuzzleRig::ResetGameState(); }

  // A fresh engine and game state, without saved progress.
  void Reset() {
    PuzzleRig::ResetGameState();
    GlobalData::DataLoaded = true;
    GlobalData::lstTutorial.emplace_back();
  }
  // As a new run of the program: a fresh engine, the files as they were, byte for byte (links
  // and folders as they are).
  void Restart() {
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(rEri::yApp::yPersistentDataPath()).parent_path();
    const fs::path kept = folder.parent_path() / (folder.filename().string() + ".restart");
    fs::remove_all(kept);
    const bool any = fs::exists(folder);
    if (any) fs::copy(folder, kept, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    Reset();
    if (!any) return;
    fs::remove_all(folder);
    fs::copy(kept, folder, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    fs::remove_all(kept);
  }
  // The data folder's file of a key.
  static std::filesystem::path FileOf(const std::string& key) {
    return std::filesystem::path(rEri::yApp::yPersistentDataPath()) / (key + ".save");
  }
  void Build(int levels = 10) { map = BuildMapScene(levels); }

  MnProject* project() const { return map.project; }
  SelectLevel* Button(int level) const {
    engine::Transform* t = map.buttons->transform()->Find(std::to_string(level));
    return t ? t->gameObject()->GetComponent<SelectLevel>() : nullptr;
  }
  // Scores and stars by level number; each write saves, so the next show loads them.
  void SetScore(int level, int score) { level_progress::Set(project()->arrayLevelScore.get(), level, score); }
  void SetStars(int level, int stars) { level_progress::Set(project()->arrayLevelStar.get(), level, stars); }
  // Opens level `level` + 1 by giving `level` a score (level 0 is the array's opening entry).
  void Show() {
    map.buttons->SetActive(false);
    map.buttons->SetActive(true);
  }
  void Step(int frames = 1, float dt = 1.0f / 60) {
    for (int i = 0; i < frames; ++i) engine::Engine::Step(dt);
  }
};
