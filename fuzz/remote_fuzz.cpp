// Feeds arbitrary bytes as the downloaded remote settings document, then runs the test-device
// check: only a JSON object is kept, and the check is true only when the document lists the
// device's id as a string element of "arrayTestDevice".
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/platform/device.h"
#include "engine/platform/http.h"
#include "engine/platform/json_text.h"
#include "engine/scene.h"
#include "nodes/node_value.h"
#include "services/configuration/mn_remote.h"

namespace {

using rEri::yNode::NodeObject::NodeBool;

// Stands in for a finished transfer: done at once, status 200 and an empty error, so only `body`
// varies between inputs.
class Downloaded final : public engine::WebRequest {
 public:
  std::string body;
  const std::string& url() const override { return url_; }
  bool isDone() const override { return true; }
  const std::string& error() const override { return error_; }
  long responseCode() const override { return 200; }
  const std::string& text() const override { return body; }
  const std::map<std::string, std::string>& GetResponseHeaders() const override { return headers_; }
  void Abort() override {}

 private:
  std::string url_ = "https://127.0.0.1/remote.json", error_;
  std::map<std::string, std::string> headers_;
};

struct Rig {
  rEri::MnRemote* remote;
  rEri::MnTestDevice* check;
  Rig() {
    engine::Debug::SetConsoleOutput(false);
    // Must stay the same text as the literal compared in the `listed` loop below.
    engine::Device().deviceUniqueIdentifier = "fuzz-device";
    engine::GameObject* go = engine::GameObject::Create("Remote");
    remote = go->AddComponent<rEri::MnRemote>();
    remote->isRemoteLoaded = engine::Assets::Load<NodeBool>("isRemoteLoaded");
    check = go->AddComponent<rEri::MnTestDevice>();
    check->isTestDevice = engine::Assets::Load<NodeBool>("isTestDevice");
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static engine::LogSink quiet;
  static Rig rig;
  // `jsonData` is static and the rig outlives each input, so without these two resets an earlier
  // document could pass for the current one.
  rEri::MnRemote::jsonData.reset();
  rig.remote->isRemoteLoaded->Value(false);
  Downloaded request;
  request.body.assign(reinterpret_cast<const char*>(data), size);
  rig.remote->OnLoad(request);
  // Parses the same text separately to get the expected outcome; `[1]` parses but is no object, so
  // nothing may be kept and the flag must stay false.
  const auto doc = engine::json::Parse(request.body);
  const bool object = doc && doc->is_object();
  if (rEri::MnRemote::jsonData.has_value() != object || rig.remote->isRemoteLoaded->Value() != object) std::abort();
  rig.check->Work();
  // `{"arrayTestDevice":[5,"fuzz-device"]}` gives true, while a bare string in place of the array
  // gives false. Testing `is_string` first matters because `get` throws on other types.
  bool listed = false;
  if (object) {
    auto it = doc->find("arrayTestDevice");
    if (it != doc->end() && it->is_array())
      for (const auto& e : *it) listed = listed || (e.is_string() && e.get<std::string>() == "fuzz-device");
  }
  // `isTestDevice` is not reset between inputs, so after a listed device `Work` has to bring it
  // back to false for `{}`.
  if (rig.check->isTestDevice->Value() != listed) std::abort();
  quiet.Clear();
  return 0;
}
