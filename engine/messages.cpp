/*
 * Keeps a table from operation names to per-class calls and runs them on components.
 * BroadcastMessage gathers the components under an object and hands each to Send, which looks the
 * name up and stops at the first entry that fits. An operation may change the table or destroy
 * components, so both functions loop over their own copies.
 */
#include "engine/messages.h"

#include <map>
#include <utility>

#include "engine/internal/guard.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/scene.h"

namespace engine {

namespace {

struct Entry {
  std::type_index type;
  std::function<bool(Component*)> call;
};

std::map<std::string, std::vector<Entry>, std::less<>>& Table() {
  static std::map<std::string, std::vector<Entry>, std::less<>> table;
  return table;
}

constexpr std::size_t kNameShown = 80;  // a longer name is cut in the report

}  // namespace

void Messages::Add(const std::string& name, std::type_index type, Call call) {
  std::vector<Entry>& entries = Table()[name];
  for (Entry& e : entries)
    if (e.type == type) {
      // Replacing in place keeps the entry's position, and with it the order in which Send tries
      // the classes.
      e.call = std::move(call);
      return;
    }
  entries.push_back(Entry{type, std::move(call)});
}

bool Messages::Send(Component* c, std::string_view name) {
  if (!c || !c->IsAlive()) return false;
  const auto it = Table().find(name);
  if (it == Table().end()) return false;
  // A call may register more names: work on the entries as they were.
  const std::vector<Entry> entries = it->second;
  for (const Entry& e : entries) {
    bool called = false, threw = true;  // only the operation throws: a throw means it fitted
    detail::Guard(c, name, [&] {
      called = e.call(c);
      // Skipped when e.call throws, so threw stays true and the name counts as handled.
      threw = false;
    });
    if (called || threw) return true;
  }
  return false;
}

void Messages::Clear() { Table().clear(); }

void BroadcastMessage(GameObject* go, std::string_view name, SendMessageOptions options) {
  if (!go || !go->IsAlive() || !go->activeInHierarchy()) return;
  // An operation may destroy a component later in this list; its Ref then reads as absent and is
  // passed over.
  std::vector<Ref<Component>> targets;
  for (Component* c : go->GetComponentsInChildren<Component>(false)) targets.emplace_back(c);
  bool reached = false;
  for (const Ref<Component>& c : targets)
    if (c && Messages::Send(c.get(), name)) reached = true;
  if (!reached && options == SendMessageOptions::RequireReceiver)
    Debug::LogError("BroadcastMessage " + std::string(name.substr(0, kNameShown)) + " has no receiver!", go);
}

}  // namespace engine
