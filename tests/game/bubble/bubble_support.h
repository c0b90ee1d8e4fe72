#pragma once
// A clean engine with the template registry built from our templates, and bubbles copied from
// the bubble template, for the bubble's own tests.
#include <gtest/gtest.h>

#include <string>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/platform/random.h"
#include "engine/scene.h"
#include "game/bubble/bubble.h"
#include "game/controller/mn_prefab.h"
#include "game/controller/mn_project.h"
#include "game/scene/bubble_templates.h"

namespace bubble_test {

class BubbleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Engine::Reset();
    engine::Random::InitState(7);
    engine::GameObject* holder = engine::GameObject::Create("Registry");
    prefab = holder->AddComponent<MnPrefab>();
    BuildBubbleRegistry(*prefab, holder->transform());
    bubbleTemplate = BuildBubbleTemplate(holder->transform());
  }
  void TearDown() override {
    engine::Random::ResetSource();
    engine::Engine::Reset();
  }

  // An active bubble copied from the bubble template, at `position`.
  Bubble* NewBubble(engine::Vector3 position = {0, 0, 0}) {
    engine::GameObject* go = engine::Instantiate(bubbleTemplate);
    go->transform()->position(position);
    go->SetActive(true);
    return go->GetComponent<Bubble>();
  }

  // A state manager whose selectedLevel node holds `level`.
  void SelectLevel(int level) {
    auto* node = engine::Assets::Load<MnProject::NodeInt>("selectedLevel", [level](MnProject::NodeInt& n) {
      n.nodeValue.nodeSetting.key = "selectedLevel";
      n.nodeValue.value = level;
    });
    if (!project) project = engine::GameObject::Create("Project")->AddComponent<MnProject>();
    project->selectedLevel = node;
    node->Value(level);
  }

  static std::string NameOf(const engine::Ref<engine::GameObject>& go) { return go ? go->name() : "none"; }

  MnPrefab* prefab = nullptr;
  MnProject* project = nullptr;
  engine::GameObject* bubbleTemplate = nullptr;
  engine::LogSink log;
};

}  // namespace bubble_test
