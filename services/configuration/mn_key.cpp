/*
 * Fills one static table from the key documents and answers lookups by name. Each constructor
 * lists its instance as pending and installs CreateFirst as the hook that creates the listed ones
 * early. Init then rebuilds the table in layers: the general document, the Android one, and last
 * the deployment settings.
 */
#include "services/configuration/mn_key.h"

#include <algorithm>
#include <vector>

#include "core/ext.h"
#include "engine/log.h"
#include "engine/platform/json_text.h"
#include "engine/platform/resources.h"
#include "engine/platform/settings.h"
#include "engine/platform/storage.h"

namespace rEri {

std::map<std::string, std::string> MnKey::dictionary;

namespace {
// Instances not yet created; engine objects are destroyed on the main thread only.
std::vector<MnKey*>& Pending() {
  // A local static is built on first use, so the list exists even for an instance constructed
  // during static initialization.
  static std::vector<MnKey*> list;
  return list;
}
}  // namespace

MnKey::MnKey() {
  Pending().push_back(this);
  detail::createFirstManagers = &MnKey::CreateFirst;
}

MnKey::MnKey(const MnKey& other) : SingletonM(other), general(other.general), android(other.android), ios(other.ios),
                                  editor(other.editor) {
  // The copy is an instance of its own with its own creation step, so it is listed as well.
  Pending().push_back(this);
  detail::createFirstManagers = &MnKey::CreateFirst;
}

// CreateFirst follows the listed pointers, so a destroyed instance must not stay among them.
MnKey::~MnKey() { std::erase(Pending(), this); }

void MnKey::CreateFirst() {
  // Creation may add or remove instances: walk a copy and take each only while it is listed.
  const std::vector<MnKey*> pending = Pending();
  for (MnKey* key : pending) {
    // Creating an earlier key may have destroyed this one, so the pointer is looked up before it
    // is followed.
    if (std::find(Pending().begin(), Pending().end(), key) == Pending().end()) continue;
    if (!key->IsAlive()) continue;
    engine::GameObject* go = key->gameObject();
    // An instance skipped here stays listed, and a later call can still create it.
    if (!go || !go->activeInHierarchy()) continue;
    // Unlisted before its creation step, so a nested call does not create it a second time.
    std::erase(Pending(), key);
    key->AwakeForced();
  }
}

std::string MnKey::GetValue(const std::string& key) {
  if (key.empty()) return {};
  // find leaves the table as it is, where operator[] would add an empty value for an unknown key.
  auto it = dictionary.find(key);
  return it == dictionary.end() ? std::string() : it->second;
}

void MnKey::AddAsset(const std::string& asset) {
  const auto text = engine::Resources::LoadText(asset);
  if (!text) {
    const std::string shown = engine::ReportText(asset);
    yDebug::LogExceptionFormat("MnKey:AddAsset:{0}:missing", shown);
    return;
  }
  AddDocument(asset, text->text);
}

void MnKey::AddDocument(const std::string& asset, std::string_view text) {
  std::string error;
  const auto doc = engine::json::Parse(text, &error);
  if (!doc) {
    const std::string shown = engine::ReportText(asset), why = engine::ReportText(error, false);
    yDebug::LogExceptionFormat("MnKey:AddAsset:{0}:not JSON:{1}", shown, why);
    return;
  }
  if (!doc->is_object()) {
    const std::string shown = engine::ReportText(asset);
    yDebug::LogExceptionFormat("MnKey:AddAsset:{0}:not an object", shown);
    return;
  }
  for (const auto& [name, value] : doc->items()) {
    if (!value.is_string()) {
      const std::string shown = engine::ReportText(asset), member = engine::ReportText(name);
      yDebug::LogExceptionFormat("MnKey:AddAsset:{0}:{1}:not a string", shown, member);
      continue;
    }
    // A later document replaces a value of the same name, which is why Init reads the Android
    // document second.
    dictionary.insert_or_assign(name, value.get<std::string>());
  }
}

void MnKey::Init() {
  dictionary = {};
  AddAsset(general);
  AddAsset(android);
  // The deployment's values win over the documents'.
  for (auto& [name, value] : dictionary) value = engine::Settings::Get("config." + name, value);
}

void MnKey::ResetForTests() { dictionary.clear(); }

}  // namespace rEri
