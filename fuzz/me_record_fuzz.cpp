// Feeds arbitrary bytes as a "/me" Graph answer to the social-network manager, and as a nested
// inbox-form record to the record mapper. Whatever arrives: the name changes only to the text of
// an exact "name" member of a JSON object, and the mapper stays within its bounds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/platform/record_mapper.h"
#include "engine/scene.h"
#include "nodes/node_value.h"
#include "services/social/mn_facebook.h"

namespace {

using engine::json::RecordFields;
using rEri::yNode::NodeObject::NodeBool;
using rEri::yNode::NodeObject::NodeString;

struct Person {
  std::string name, id;
  void Fields(RecordFields& f) {
    f.Text("name", name);
    f.Text("id", id);
  }
};
struct Request {
  std::string id, message, createdTime, data;
  std::optional<Person> from, to;
  void Fields(RecordFields& f) {
    f.Text("id", id);
    f.Record("from", from);
    f.Record("to", to);
    f.Text("message", message);
    f.Text("created_time", createdTime);
    f.Text("data", data);
  }
};
struct Answer {
  std::vector<Request> data;
  void Fields(RecordFields& f) { f.Array("data", data); }
};

struct Rig {
  rEri::MnFacebook* fb;
  NodeString* name;
  Rig() {
    engine::Debug::SetConsoleOutput(false);
    fb = engine::GameObject::Create("Facebook")->AddComponent<rEri::MnFacebook>();
    name = engine::Assets::Load<NodeString>("personName");
    fb->personName = name;
    fb->isLogin = engine::Assets::Load<NodeBool>("isLogin");
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static engine::LogSink quiet;
  static Rig rig;
  const std::string text(reinterpret_cast<const char*>(data), size);
  rig.name->Value(std::optional<std::string>("before"));
  rig.fb->OnLoadPersonInfo({text, "", nullptr});

  std::string expected = "before";
  std::string error;
  engine::json::RecordLimits exact;
  exact.ignoreCase = false;
  if (auto doc = engine::json::ParseBounded(text, error, exact); doc && doc->is_object()) {
    if (auto it = doc->find("name"); it != doc->end()) {
      if (it->is_string()) expected = it->get<std::string>();
      if (it->is_number() || it->is_boolean()) expected = it->dump();
    }
  }
  if (rig.name->Value().value_or("") != expected) std::abort();

  engine::json::RecordLimits small;
  small.maxItems = 8;
  Answer answer;
  if (engine::json::ReadRecord(text, answer, error, small) && answer.data.size() > small.maxItems) std::abort();
  quiet.Clear();
  return 0;
}
