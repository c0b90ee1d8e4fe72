#pragma once
// A clean engine with the template registry built from our templates, and bubbles copied from
// the bubble template, for the bubble's own tests.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/platform/random.h"
#include "engine/scene.h"
#include "game/bubble/bubble.h"
#include "game/controller/mn_prefab.h"
#include "game/controller/mn_project.h"
#include "game/scene/bubble_templates.h"
#include "engine/platform/audio.h"
#include "engine/platform/media_record.h"
#include "game/controller/effect.h"
#include "game/controller/gameplay_controller.h"
#include "game/controller/mn_sfx.h"
#include "game/scene/puzzle_scene.h"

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

  // The goal nodes of the state manager.
  void SetGoal(int current, int target) {
    if (!project) SelectLevel(1);
    auto node = [](const char* name, int v) {
      auto* n = engine::Assets::Load<MnProject::NodeInt>(name, [name](MnProject::NodeInt& x) {
        x.nodeValue.nodeSetting.key = name;
      });
      n->Value(v);
      return n;
    };
    project->goalCurrent = node("goalCurrent", current);
    project->goalTarget = node("goalTarget", target);
  }

  static std::string NameOf(const engine::Ref<engine::GameObject>& go) { return go ? go->name() : "none"; }

  MnPrefab* prefab = nullptr;
  MnProject* project = nullptr;
  engine::GameObject* bubbleTemplate = nullptr;
  engine::LogSink log;
};

// The pop's world: a controller, the sounds on a source named "Sfx" (each clip named after its
// field without "sfx"), the effects manager and a board the bubbles sit on. Sounds and
// animations are recorded frame by frame.
class PopTest : public BubbleTest {
 protected:
  static constexpr float kFrame = 0.002f;

  void SetUp() override {
    BubbleTest::SetUp();
    controller = engine::GameObject::Create("Controller")->AddComponent<GameplayController>();
    engine::GameObject* sfxObject = engine::GameObject::Create("Sfx");
    auto* source = sfxObject->AddComponent<engine::AudioSource>();
    sfx = sfxObject->AddComponent<MnSfx>();
    sfx->audioSourceFx = source;
    BuildSoundClips(*sfx);
    board = engine::GameObject::Create("Board");
    sink.emplace();
  }
  void TearDown() override {
    sink.reset();
    BubbleTest::TearDown();
  }

  // The effect helper with its templates, on an "Effects" object.
  static Effect* MakeEffects() {
    engine::GameObject* holder = engine::GameObject::Create("Effects");
    auto* fx = holder->AddComponent<Effect>();
    BuildEffectTemplates(*fx, holder->transform());
    return fx;
  }

  // A board bubble of kind `id` in cell (x, y).
  Bubble* OnBoard(int id, int x = 5, int y = 10, int subID = 0, int value = -1) {
    Bubble* b = NewBubble({x * 0.43f, y * 0.37f, 0});
    b->transform()->SetParent(board->transform(), true);
    b->_positionX = x;
    b->_positionY = y;
    b->SetBubbleColor(id, 0, false, subID, value);
    return b;
  }

  // Starts `r` on the controller and steps frames of `dt` until `done` or `limit` seconds.
  // Returns the seconds from the start to the frame `done` first held (-1 when it never did).
  // Each wait of a routine ends in the first frame at or after its time, so a sequence of n
  // waits may end up to n frames late.
  template <class Done>
  float RunUntil(engine::Routine r, Done done, float limit = 10, float dt = kFrame) {
    const float start = engine::Time::time();
    start_ = start;
    controller->StartCoroutine(std::move(r));
    for (float t = 0; t < limit; t += dt) {
      if (done()) return engine::Time::time() - start;
      engine::Engine::Step(dt);
    }
    return done() ? engine::Time::time() - start : -1;
  }

  // The sounds played so far, in order.
  std::vector<std::string> Sounds() const {
    std::vector<std::string> out;
    for (const auto& e : sink->entries())
      if (e.call.op == engine::MediaOp::PlayOneShot) out.push_back(e.call.arg);
    return out;
  }
  // The seconds from the last RunUntil's start to the first recorded call whose text is `text`
  // on an object named `source` ("" for any), -1 when there is none.
  float TimeOf(const std::string& text, const std::string& source = "") const {
    for (const auto& e : sink->entries())
      if (e.call.Text() == text && (source.empty() || e.source == source)) return e.call.time - start_;
    return -1;
  }

  GameplayController* controller = nullptr;
  MnSfx* sfx = nullptr;
  engine::GameObject* board = nullptr;
  std::optional<engine::MediaSink> sink;
  float start_ = 0;
};

}  // namespace bubble_test
