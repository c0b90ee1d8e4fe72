#pragma once
// The cross-promotion tests: a manager, a bar whose button template has picture slots, and the
// analytics events and opened links they caused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/services_contract.h"
#include "engine/platform/url_open.h"
#include "engine/scene.h"
#include "runtime/kit/kit.h"
#include "services/configuration/mn_key.h"
#include "services/web/mn_showcase.h"
#include "../analytics_support.h"

namespace rEri::testing {

struct EventHits {
  std::vector<std::string> events;  // "category|action|label|value"
  void OnEvent(const std::string& c, const std::string& a, const std::string& l, const std::string& v) {
    events.push_back(c + "|" + a + "|" + l + "|" + v);
  }
};

class ShowcaseTest : public AnalyticsRigTest {
 protected:
  void SetUp() override {
    AnalyticsRigTest::SetUp();
    engine::UrlOpener::recording(true);
    engine::UrlOpener::ResetForTests();
    MnKey::dictionary["App-NameShort"] = "tovrin";
    StAnalytics::logEventSink = StAnalytics::EventSink::Bind(&hits, &EventHits::OnEvent);
  }
  void TearDown() override {
    StAnalytics::logEventSink = {};
    engine::UrlOpener::ResetForTests();
    AnalyticsRigTest::TearDown();
  }

  // The routine host, the manager (with its loaded flag) and a bar over a template of `slots`
  // pictures, each slot inactive until its picture shows.
  void Build(int slots = 3) {
    kit::BuildScope build;
    Host();
    engine::GameObject* go = engine::GameObject::Create("Showcase");
    manager = go->AddComponent<MnShowcase>();
    manager->showcaseLoaded = engine::Assets::Load<yNode::NodeObject::NodeBool>("showcaseLoaded");
    engine::GameObject* bar = engine::GameObject::Create("Bar");
    this->bar = bar->AddComponent<ToolShowcase::BarShowcase>();
    engine::GameObject* container = engine::GameObject::Create("Container");
    this->bar->container = container->transform();
    engine::GameObject* button = engine::GameObject::Create("Button");
    button->SetActive(false);
    auto* item = button->AddComponent<ToolShowcase::ItemShowcaseM>();
    engine::GameObject* label = engine::GameObject::Create("Name");
    label->transform()->SetParent(button->transform(), false);
    item->textName = label->AddComponent<engine::Text>();
    for (int i = 0; i < slots; ++i) {
      engine::GameObject* slot = engine::GameObject::Create("Slot" + std::to_string(i));
      slot->transform()->SetParent(button->transform(), false);
      slot->SetActive(false);
      item->arrayImage.emplace_back(slot->AddComponent<engine::RawImage>());
    }
    this->bar->itemShowcaseM = item;
  }

  // Which slots of a button show a picture: "1100".
  static std::string Shown(const ToolShowcase::ItemShowcaseM* b) {
    std::string out;
    for (const auto& slot : b->arrayImage) out += slot && slot->gameObject()->activeSelf() && slot->texture ? '1' : '0';
    return out;
  }

  MnShowcase* manager = nullptr;
  ToolShowcase::BarShowcase* bar = nullptr;
  EventHits hits;
};

}  // namespace rEri::testing
