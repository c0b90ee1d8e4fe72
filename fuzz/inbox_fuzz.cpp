// Feeds arbitrary bytes as a "/me/apprequests" answer to the request inbox, then deletes and
// answers every row. Whatever arrives: a text that is not a JSON object keeps the rows; otherwise
// there is one row per object entry of "data" (within the mapper's bounds), each showing its
// sender's name; the inbox's own reading equals the record mapper's; and no Graph path or
// recipient ever holds anything but digits and underscores.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/platform/record_mapper.h"
#include "engine/platform/sdk_social_network.h"
#include "engine/platform/ui.h"
#include "engine/scene.h"
#include "services/social/list_request.h"

namespace {

using rEri::yFacebook::InfoRequest;
using rEri::yFacebook::ListRequest;

bool SafeId(const std::string& id) {
  if (id.empty() || id.size() > 128) return false;
  for (char c : id)
    if (!((c >= '0' && c <= '9') || c == '_')) return false;
  return true;
}

struct Rig {
  std::shared_ptr<engine::sdk::FakeSocialNetwork> fake = std::make_shared<engine::sdk::FakeSocialNetwork>();
  ListRequest* list;
  Rig() {
    engine::Debug::SetConsoleOutput(false);
    engine::sdk::SetSocialNetwork(fake);
    list = engine::GameObject::Create("Inbox")->AddComponent<ListRequest>();
    list->container = engine::GameObject::Create("Rows")->transform();
    engine::GameObject* row = engine::GameObject::Create("Row");
    row->SetActive(false);
    auto* info = row->AddComponent<InfoRequest>();
    info->textSender = row->AddComponent<engine::Text>();
    info->textScore = row->AddComponent<engine::Text>();
    list->prefabRequest = info;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static engine::LogSink quiet;
  static Rig rig;
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::size_t before = rig.list->requests.size();
  rig.list->OnRequestsLoad({text, "", nullptr});

  std::string error;
  std::size_t expected = before;
  if (auto doc = engine::json::ParseBounded(text, error); !text.empty() && doc && doc->is_object()) {
    expected = 0;
    if (const auto* d = engine::json::FindMember(*doc, "data"); d && d->is_array())
      for (const auto& entry : *d) expected += entry.is_object() && expected < 10000;
  }
  if (rig.list->requests.size() != expected) std::abort();

  rEri::yFacebook::Invitations fast, mapped;
  std::string e1, e2;
  if (rEri::yFacebook::ReadInvitations(text, fast, e1) != rEri::yFacebook::ReadInvitationsByMapper(text, mapped, e2) ||
      !(fast == mapped) || e1 != e2)
    std::abort();

  rig.fake->calls.Clear();
  for (const auto& row : rig.list->requests) {
    if (!row) std::abort();
    const auto& from = row->invitation.from;
    if (row->textSender->text != (from ? from->name : std::string())) std::abort();
    row->DeleteRequest();
    row->SendScore(7);
  }
  for (const auto& call : rig.fake->calls.Calls()) {
    if (call.name == "GraphDelete" && !SafeId(call.args.at(0))) std::abort();
    if (call.name == "AppRequest" && !SafeId(call.args.at(3))) std::abort();
  }
  engine::Engine::Step(0.02f);  // frees the rows destroyed by the rebuild
  quiet.Clear();
  return 0;
}
