#pragma once
// The group the group fuzz targets read into: one asset member of most payload kinds and a
// nested group, under a group value of the kind G (basic, hash or cipher). Built once; every
// input starts from the authored values again.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "core/player.h"
#include "nodes/group.h"
#include "nodes/group_protected.h"
#include "nodes/node_value.h"
#include "engine/platform/json_text.h"
#include "engine/log.h"
#include "engine/scene.h"

namespace group_fuzz {

namespace NO = rEri::yNode::NodeObject;
using rEri::Token;

inline void Check(bool ok) {
  if (!ok) std::abort();
}

template <class G>
class Fixture {
 public:
  static Fixture& Get() {
    static Fixture* fixture = new Fixture();  // lives for the run
    return *fixture;
  }

  G* group = nullptr;
  std::vector<rEri::NodeInit*> members;

  // Every member back to its authored value; left out while the last input left them so.
  void Reset() {
    if (!changed_) return;
    for (rEri::NodeInit* m : members) m->ReInit();
    changed_ = false;
  }
  // The group's plain form after an input: whether the next one must reset it.
  void Settle(const std::string& plain) { changed_ = plain != authored_; }

  // The group's plain form as text; "" when it cannot be built.
  std::string Plain() const {
    const Token form = group->SerializedObjectRaw();
    return form.is_discarded() ? std::string() : engine::json::Render(form);
  }

 private:
  template <class N, class P>
  N* Member(const std::string& key, P authored) {
    N* n = engine::Assets::Load<N>("fuzz." + key, [&](N& node) {
      node.nodeValue.nodeSetting.key = key;
      node.nodeValue.value = authored;
    });
    members.push_back(n);
    return n;
  }

  Fixture() {
    engine::Debug::SetConsoleOutput(false);
    rEri::MnPlayer::CheckIsMy();
    std::vector<engine::Object*> inner = {Member<NO::NodeInt>("n", std::int32_t{4}),
                                          Member<NO::NodeString>("t", std::optional<std::string>("x"))};
    auto* nested = engine::Assets::Load<NO::NodeGroupBasic>("fuzz.g", [&](NO::NodeGroupBasic& g) {
      g.nodeValue.nodeSetting.key = "g";
      for (engine::Object* o : inner) g.nodeValue.arrayObject.emplace_back(o);
    });
    std::vector<engine::Object*> all = {
        Member<NO::NodeInt>("i", std::int32_t{1}),
        Member<NO::NodeLong>("l", std::int64_t{-2}),
        Member<NO::NodeByte>("y", std::uint8_t{3}),
        Member<NO::NodeFloat>("f", 0.5f),
        Member<NO::NodeBool>("b", true),
        Member<NO::NodeString>("s", std::optional<std::string>("text")),
        Member<NO::NodeColor>("c", engine::Color(1, 0, 0, 1)),
        Member<NO::NodeIntArray>("ia", std::make_shared<std::vector<std::int32_t>>(std::vector<std::int32_t>{1, 2})),
        Member<NO::NodeFloatArray>("fa", std::make_shared<std::vector<float>>(std::vector<float>{0.25f})),
        Member<NO::NodeBoolArray>("ba", std::make_shared<std::vector<bool>>(std::vector<bool>{false})),
        nested,
    };
    group = engine::Assets::Load<G>("fuzz.group", [&](G& g) {
      g.nodeValue.nodeSetting.key = "fuzz";
      g.nodeValue.keyEncrypt = "built-in";
      for (engine::Object* o : all) g.nodeValue.arrayObject.emplace_back(o);
    });
    authored_ = Plain();
    Check(!authored_.empty());
  }
  std::string authored_;
  bool changed_ = true;
};

// True the first time a group state is seen. Most inputs are refused and leave the authored state;
// the round-trip checks of a state already checked would only repeat themselves (they cost most of
// an input, in time and in coverage the fuzzer must weigh).
inline bool NewState(const std::string& plain) {
  static std::unordered_set<std::string> seen;
  if (seen.size() >= 65536) seen.clear();  // bounded: a long run forgets and checks again
  return seen.insert(plain).second;
}

// A form's text must be a fixed point of parse-then-render.
inline void CheckFixedPoint(const std::string& text) {
  if (text.empty()) return;
  const std::optional<Token> parsed = engine::json::Parse(text);
  Check(parsed.has_value());
  Check(engine::json::Render(*parsed) == text);
}

// Our own save form must load back into the group without a refusal and change nothing.
template <class G>
void CheckOwnSaveFormLoads(Fixture<G>& f) {
  const Token form = f.group->SerializedObject();
  Check(!form.is_discarded());
  const std::string before = f.Plain();
  engine::LogSink sink;
  f.group->SerializedObject(Token(engine::json::Render(form)));
  Check(sink.Count(engine::LogType::Exception) == 0);
  Check(f.Plain() == before);
  f.Settle(before);
}

inline std::string_view Text(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

}  // namespace group_fuzz
