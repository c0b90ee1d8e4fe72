#pragma once
// Remote settings: one document downloaded from the URL under a configuration key, kept for the
// whole run; the test-device check reads it. The engine's remote-settings values are copied into
// chosen value nodes by MnRemoteUnity.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/base.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "nodes/node_value.h"

namespace engine {
class WebRequest;
}

namespace rEri {

// Recorded and automatic runs (and tests that do not ask for it) fetch nothing remote: no
// remote document and no engine remote settings.
struct RemoteFetch {
  inline static bool allowed = true;
};

class MnRemote : public SingletonM<MnRemote> {
 public:
  std::string key = "MnRemote";
  std::string value;
  engine::Ref<yNode::NodeObject::NodeBool> isRemoteLoaded;

  // The parsed document (an object); empty until it has arrived.
  static std::optional<nlohmann::ordered_json> jsonData;

  const char* TypeName() const override { return "MnRemote"; }

  void Init() override;
  // A finished download: parsed into jsonData when it succeeded and is a JSON object.
  void OnLoad(const engine::WebRequest& request);

  static void ResetForTests() { jsonData.reset(); }

 protected:
  void Started() override { Init(); }

 private:
  static engine::Routine Load(engine::Ref<MnRemote> self, std::string url, std::string name);
  static void Report(const std::string& name, const std::string& error, const std::string& url);
};

class MnTestDevice : public SingletonM<MnTestDevice> {
 public:
  engine::Ref<yNode::NodeObject::NodeBool> isTestDevice;

  const char* TypeName() const override { return "MnTestDevice"; }

  // True when the remote document's "arrayTestDevice" lists this device's id (exactly); false
  // otherwise, also before the document has loaded. Entries that are not strings are skipped.
  void Work();
};

class MnRemoteUnity : public SingletonM<MnRemoteUnity> {
 public:
  std::vector<engine::Ref<yNode::NodeObject::NodeBool>> nodeBool;
  std::vector<engine::Ref<yNode::NodeObject::NodeInt>> nodeInt;
  std::vector<engine::Ref<yNode::NodeObject::NodeFloat>> nodeFloat;
  std::vector<engine::Ref<yNode::NodeObject::NodeString>> nodeString;

  const char* TypeName() const override { return "MnRemoteUnity"; }

  void Init() override;
  void ForceUpdate();
  void Updated();
  void UpdateBool();
  void UpdateInt();
  void UpdateFloat();
  void UpdateString();

 protected:
  void Started() override;
  void OnDestroyed() override;
};

}  // namespace rEri
