// Feeds arbitrary bytes as the downloaded cross-promotion document. A document is taken whole or
// not at all: taken exactly when it is a JSON object whose "infoShowcase" is an array of objects,
// then the list holds every entry but our own and at most the picture cap; refused, the list and
// the loaded flag stay as they were. A button bound to the first entry shows it without reading
// past its slots. No routine host exists, so no picture is ever requested.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/platform/ui.h"
#include "engine/scene.h"
#include "nodes/node_value.h"
#include "services/configuration/mn_key.h"
#include "services/web/mn_showcase.h"

namespace {

using rEri::yNode::NodeObject::NodeBool;

constexpr const char* kSeed = R"({"infoShowcase":[{"nameShort":"seed","name":"Seed"}]})";

struct Rig {
  rEri::MnShowcase* manager;
  rEri::ToolShowcase::ItemShowcaseM* button;
  Rig() {
    engine::Debug::SetConsoleOutput(false);
    rEri::MnKey::dictionary["App-NameShort"] = "tovrin";
    engine::GameObject* go = engine::GameObject::Create("Showcase");
    manager = go->AddComponent<rEri::MnShowcase>();
    manager->showcaseLoaded = engine::Assets::Load<NodeBool>("showcaseLoaded");
    engine::GameObject* b = engine::GameObject::Create("Button");
    button = b->AddComponent<rEri::ToolShowcase::ItemShowcaseM>();
    button->textName = b->AddComponent<engine::Text>();
    for (int i = 0; i < 2; ++i) {
      engine::GameObject* slot = engine::GameObject::Create("Slot");
      slot->SetActive(false);
      button->arrayImage.emplace_back(slot->AddComponent<engine::RawImage>());
    }
  }
};

std::size_t Expected(const nlohmann::json& doc, bool& taken) {
  taken = false;
  if (!doc.is_object()) return 0;
  const auto list = doc.find("infoShowcase");
  if (list == doc.end() || !list->is_array()) return 0;
  std::size_t kept = 0;
  for (const auto& e : *list) {
    if (!e.is_object()) return 0;
    const auto n = e.find("nameShort");
    kept += !(n != e.end() && n->is_string() && n->get<std::string>() == "tovrin");
  }
  taken = true;
  return kept;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static engine::LogSink quiet;
  static Rig rig;
  if (!rig.manager->Read(kSeed, "seed")) std::abort();
  rig.manager->showcaseLoaded->Value(false);
  const std::string text(reinterpret_cast<const char*>(data), size);
  const bool took = rig.manager->Read(text, "https://127.0.0.1/showcase.json");
  bool taken = false;
  const std::size_t kept = Expected(nlohmann::json::parse(text, nullptr, false), taken);
  if (took != taken || rig.manager->showcaseLoaded->Value() != taken) std::abort();
  const auto& list = rig.manager->itemShowcase;
  if (!taken && (list.size() != 1 || list[0]->nameShort != "seed")) std::abort();
  if (taken && list.size() != kept) std::abort();
  std::size_t pictures = 0;
  for (const auto& e : list) {
    if (e->nameShort == "tovrin") std::abort();
    pictures += e->arrayImage.size();
  }
  if (pictures > rEri::MnShowcase::kMaxPictures) std::abort();
  rig.button->index = 0;
  rig.button->Setup();
  if (!list.empty() && rig.button->textName->text != list[0]->name) std::abort();
  quiet.Clear();
  return 0;
}
