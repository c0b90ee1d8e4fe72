/*
 * Puts a request inbox together by hand so that tests can run it on a fake network. SetUp installs
 * the fake, then builds the list, its container and a row template. A test stores a text from
 * InboxAnswer as the fake's reply, calls Refresh on the list and steps a few frames with Frames;
 * after that the new rows can be read.
 */
#pragma once
// The request inbox on a fake social network: the list manager, a container and an inactive row
// template with its picture, sender and score, and answers written as the Graph writes them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/platform/sdk_social_network.h"
#include "engine/platform/ui.h"
#include "engine/scene.h"
#include "runtime/kit/kit.h"
#include "runtime/startup.h"
#include "services/social/list_request.h"
#include "../services_support.h"

namespace rEri::testing {

// With hasFrom false the answer has no "from" at all; an empty name and senderId alone would still
// write it, with empty texts.
struct Sender {
  std::string requestId, senderId, name, score;
  bool hasFrom = true;
};

// {"data":[{"id":..,"from":{"name":..,"id":..},"to":{..},"message":..,"created_time":..,"data":..}],"paging":..}
inline std::string InboxAnswer(const std::vector<Sender>& rows) {
  // An explicit array, so that no rows give "data":[] and not null.
  nlohmann::ordered_json data = nlohmann::ordered_json::array();
  for (const Sender& s : rows) {
    nlohmann::ordered_json r;
    r["id"] = s.requestId;
    if (s.hasFrom) r["from"] = {{"name", s.name}, {"id", s.senderId}};
    r["to"] = {{"name", "Me"}, {"id", "1000"}};
    r["message"] = "Here is a free gift!";
    r["created_time"] = "2026-12-01T10:00:00+0000";
    r["data"] = s.score;
    data.push_back(r);
  }
  nlohmann::ordered_json doc;
  doc["data"] = data;
  doc["paging"] = {{"cursors", {{"before", "QVFI"}, {"after", "QVFJ"}}}};
  return doc.dump();
}

class InboxTest : public ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    fake = std::make_shared<engine::sdk::FakeSocialNetwork>();
    engine::sdk::SetSocialNetwork(fake);
    kit::BuildScope build;
    engine::GameObject::Create("Coroutine")->AddComponent<MnCoroutine>();
    list = engine::GameObject::Create("Inbox")->AddComponent<yFacebook::ListRequest>();
    list->container = engine::GameObject::Create("Rows")->transform();
    engine::GameObject* row = engine::GameObject::Create("Row");
    row->SetActive(false);
    // Neither the origin nor scale one, so a row that merely kept the template's placement can be
    // told from one that was placed.
    row->transform()->localPosition({5, 6, 7});
    row->transform()->localScale({2, 2, 2});
    auto* info = row->AddComponent<yFacebook::InfoRequest>();
    info->imageSender = Child(row, "Picture")->AddComponent<engine::RawImage>();
    info->textSender = Child(row, "Sender")->AddComponent<engine::Text>();
    info->textScore = Child(row, "Score")->AddComponent<engine::Text>();
    // Kept by pointer, so a test can tell that a row still shows this very picture after a failed
    // load.
    placeholder = engine::New<engine::Texture2D>(1, 1);
    info->imageSender->texture = engine::Ref<engine::Texture>(placeholder);
    list->prefabRequest = info;
  }

  static engine::GameObject* Child(engine::GameObject* parent, const std::string& name) {
    engine::GameObject* go = engine::GameObject::Create(name);
    go->transform()->SetParent(parent->transform(), false);
    return go;
  }

  static void Frames(int n) {
    for (int i = 0; i < n; ++i) engine::Engine::Step(0.02f);
  }

  // The rows in order as "sender|score".
  std::vector<std::string> Rows() const {
    std::vector<std::string> out;
    // The reference to a destroyed row tests false, and "<gone>" stands in for texts that can no
    // longer be read.
    for (const auto& r : list->requests) out.push_back(r ? r->textSender->text + "|" + r->textScore->text : "<gone>");
    return out;
  }

  std::shared_ptr<engine::sdk::FakeSocialNetwork> fake;
  yFacebook::ListRequest* list = nullptr;
  engine::Texture2D* placeholder = nullptr;
};

}  // namespace rEri::testing
