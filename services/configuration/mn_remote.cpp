/*
 * MnRemote downloads one JSON document and keeps it in the static jsonData, where MnTestDevice
 * looks up this device's id. MnRemoteUnity works apart from them: it subscribes to the engine's
 * remote settings and, on each update, copies their values into its nodes by key. Both fetching
 * paths stop early when RemoteFetch::allowed is false, and both need MnCoroutine as the host of
 * their waiting.
 */
#include "services/configuration/mn_remote.h"

#include <utility>

#include "core/ext.h"
#include "engine/platform/device.h"
#include "engine/platform/http.h"
#include "engine/platform/json_text.h"
#include "engine/platform/sdk_remote_settings.h"
#include "engine/platform/storage.h"
#include "runtime/startup.h"
#include "services/configuration/mn_key.h"

namespace rEri {

std::optional<nlohmann::ordered_json> MnRemote::jsonData;

void MnRemote::Init() {
  // The address comes from the key table, so MnKey must have filled it by now; an unknown key
  // gives an empty text and no download starts.
  value = MnKey::GetValue(key);
  if (!RemoteFetch::allowed || value.empty()) return;
  MnCoroutine* host = MnCoroutine::ins.get();
  if (!host) {
    engine::Debug::LogWarning(detail::ObjectName(this) + ":Init:no MnCoroutine", this);
    return;
  }
  host->StartCoroutine(Load(engine::Ref<MnRemote>(this), value, detail::ObjectName(this)));
}

// The address and the name are taken by value, so they live in the routine's frame and can still
// be reported after the manager is destroyed.
engine::Routine MnRemote::Load(engine::Ref<MnRemote> self, std::string url, std::string name) {
  if (url.empty()) co_return;
  const std::shared_ptr<engine::WebRequest> request = engine::WebRequest::Get(url);
  while (!request->isDone()) co_await engine::NextFrame();
  // If the manager is gone, a finished document is dropped and only a failure is reported.
  if (self) {
    self->OnLoad(*request);
  } else if (!request->error().empty()) {
    Report(name, request->error(), url);
  }
}

// Static, because Load also calls it when no instance is left.
void MnRemote::Report(const std::string& name, const std::string& error, const std::string& url) {
  const std::string e = engine::ReportText(error, false), u = engine::ReportText(url, false);
  yDebug::LogExceptionFormat("{0}:LoadEnum:error:{1}:{2}", name, e, u);
}

void MnRemote::OnLoad(const engine::WebRequest& request) {
  const std::string name = detail::ObjectName(this);
  if (!request.error().empty()) {
    Report(name, request.error(), request.url());
    return;
  }
  std::string error;
  // Parsed into a local first, so a failed or unsuitable download leaves an earlier jsonData
  // untouched.
  auto doc = engine::json::Parse(request.text(), &error);
  if (!doc) {
    Report(name, "not JSON: " + error, request.url());
    return;
  }
  if (!doc->is_object()) {
    Report(name, "not a JSON object", request.url());
    return;
  }
  // Stored before the flag is raised, so whatever reacts to isRemoteLoaded finds the document in
  // place.
  jsonData = std::move(*doc);
  if (isRemoteLoaded) isRemoteLoaded->Value(true);
}

// ---------------------------------------------------------------------------------------------
void MnTestDevice::Work() {
  bool listed = false;
  if (MnRemote::jsonData) {
    auto it = MnRemote::jsonData->find("arrayTestDevice");
    if (it != MnRemote::jsonData->end() && it->is_array()) {
      const std::string& id = engine::Device().deviceUniqueIdentifier;
      for (const auto& entry : *it) {
        // The type is tested first because get_ref throws when the entry is not a string.
        if (entry.is_string() && entry.get_ref<const std::string&>() == id) {
          listed = true;
          break;
        }
      }
    }
  }
  // Written for a negative result too, which clears a true left by an earlier call.
  if (isTestDevice) isTestDevice->Value(listed);
}

// ---------------------------------------------------------------------------------------------
void MnRemoteUnity::Started() {
  if (!RemoteFetch::allowed) return;
  MnCoroutine* host = MnCoroutine::ins.get();
  if (!host) {
    engine::Debug::LogWarning(detail::ObjectName(this) + ":Started:no MnCoroutine", this);
    return;
  }
  // Init, and with it the subscription, runs only after 3 seconds of real time.
  host->WaitForSecondsRealtime(3, CheckedCall(engine::Bind(this, &MnRemoteUnity::Init)));
}

void MnRemoteUnity::Init() {
  // Subscribed before the update is requested, so Updated is already in place when the answer
  // comes.
  engine::sdk::RemoteSettings().AddUpdated(engine::Bind(this, &MnRemoteUnity::Updated));
  ForceUpdate();
}

void MnRemoteUnity::ForceUpdate() { engine::sdk::RemoteSettings().ForceUpdate(); }

// Names the same object and method as the binding added in Init, so that the two can be matched.
void MnRemoteUnity::OnDestroyed() { engine::sdk::RemoteSettings().RemoveUpdated(engine::Bind(this, &MnRemoteUnity::Updated)); }

void MnRemoteUnity::Updated() {
  UpdateBool();
  UpdateInt();
  UpdateFloat();
  UpdateString();
}

namespace {
// Each write goes through the node's setter; the current value is the fallback.
template <class Node, class Read>
void UpdateAll(const std::vector<engine::Ref<Node>>& nodes, Read read) {
  for (const auto& node : nodes)
    if (node) node->Value(read(node->Key(), node->Value()));
}
}  // namespace

void MnRemoteUnity::UpdateBool() {
  // The node's own key serves as the name of the setting to read.
  UpdateAll(nodeBool, [](const std::string& k, bool v) { return engine::sdk::RemoteSettings().GetBool(k, v); });
}
void MnRemoteUnity::UpdateInt() {
  UpdateAll(nodeInt, [](const std::string& k, int v) { return engine::sdk::RemoteSettings().GetInt(k, v); });
}
void MnRemoteUnity::UpdateFloat() {
  UpdateAll(nodeFloat, [](const std::string& k, float v) { return engine::sdk::RemoteSettings().GetFloat(k, v); });
}
void MnRemoteUnity::UpdateString() {
  // Strings do not go through UpdateAll because a string node's value is optional, while GetString
  // takes a plain text as its fallback.
  for (const auto& node : nodeString) {
    if (!node) continue;
    const std::optional<std::string> current = node->Value();
    // A node holding "a" passes "a" as the fallback. A node without a text passes "", so an empty
    // answer cannot be told from a missing setting and is skipped below.
    std::string next = engine::sdk::RemoteSettings().GetString(node->Key(), current.value_or(std::string()));
    // A node without a text stays so while the service has nothing for it.
    if (!current && next.empty()) continue;
    node->Value(std::move(next));
  }
}

}  // namespace rEri
