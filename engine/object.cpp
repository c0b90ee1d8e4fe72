/*
 * Gives each object its identity and control block, and holds ownership from adoption to release.
 * An object sits in the live table under its id, moves to the graveyard when retired, and is freed
 * by Collect. Copies normally get a fresh block, unless one was set aside for that source
 * beforehand, which lets links be redirected to a copy before it exists.
 */
#include "engine/object.h"

#include <cxxabi.h>

#include <cstdlib>
#include <mutex>
#include <string_view>
#include <typeindex>
#include <vector>

namespace engine {

namespace {
int g_nextId = 1;
thread_local detail::CopyMap* g_copyMap = nullptr;
thread_local const ControlBlock* g_pendingSource = nullptr;
thread_local ControlPtr g_pendingControl;

std::unordered_map<int, std::unique_ptr<Object>>& LiveTable() {
  static std::unordered_map<int, std::unique_ptr<Object>> t;
  return t;
}
std::vector<std::unique_ptr<Object>>& Graveyard() {
  static std::vector<std::unique_ptr<Object>> g;
  return g;
}
}  // namespace

namespace detail {
CopyMap* ActiveCopyMap() { return g_copyMap; }
void SetActiveCopyMap(CopyMap* m) { g_copyMap = m; }

ControlPtr RemapControl(const ControlPtr& c) {
  if (!c || !g_copyMap) return c;
  // The innermost copy wins; a link whose target is in no map points outside the copied trees and
  // stays as it is.
  for (CopyMap* m = g_copyMap; m; m = m->outer) {
    auto it = m->map.find(c.get());
    if (it != m->map.end()) return it->second;
  }
  return c;
}

void SetPendingControl(const ControlBlock* source, ControlPtr ctl) {
  g_pendingSource = source;
  g_pendingControl = std::move(ctl);
}

std::string TypeNameOf(const std::type_info& t) {
  int status = 0;
  char* readable = abi::__cxa_demangle(t.name(), nullptr, nullptr, &status);
  std::string out = status == 0 && readable ? readable : t.name();
  std::free(readable);
  return out;
}

void ThrowMissingReference(const std::type_info& t, bool destroyed) {
  throw MissingReferenceError(TypeNameOf(t), destroyed);
}

ControlPtr TakePendingControl(const ControlBlock* source) {
  // The source must match, so another object copied in between cannot take the block. Moving it
  // out leaves the slot empty, so it serves one copy.
  if (g_pendingControl && g_pendingSource == source) {
    g_pendingSource = nullptr;
    return std::move(g_pendingControl);
  }
  return nullptr;
}
}  // namespace detail

MissingReferenceError::MissingReferenceError(std::string typeName, bool destroyed)
    : type_(std::move(typeName)), destroyed_(destroyed) {
  message_ = destroyed ? "the " + type_ + " this link pointed to has been destroyed"
                       : "a link to " + type_ + " was never set";
}

Object::Object() : ctl_(std::make_shared<ControlBlock>()) {
  ctl_->object = this;
  ctl_->id = g_nextId++;
}

Object::Object(const Object& other) : name_(other.name_) {
  ctl_ = detail::TakePendingControl(other.ctl_.get());
  if (!ctl_) {
    ctl_ = std::make_shared<ControlBlock>();
    // A block taken from the pending slot skips this and keeps the id it came with.
    ctl_->id = g_nextId++;
  }
  ctl_->object = this;
}

// After Kill the block is already null, so the clearing is not counted twice.
Object::~Object() {
  // An object freed without going through Destroy (engine reset) must not leave live handles.
  if (ctl_ && ctl_->object == this) {
    ctl_->object = nullptr;
    ++detail::g_controlsCleared;
  }
}

const char* Object::TypeName() const { return TypeNameOf(typeid(*this)); }

namespace {
// "a::b::C<d::E>" -> "C<E>": every qualifier goes, also inside template arguments.
std::string Unqualified(std::string full) {
  static constexpr std::string_view kAnonymous = "(anonymous namespace)::";
  // Must run before the loop: this marker contains a space and a parenthesis, at which the loop
  // would stop cutting and leave "(anonymous " behind.
  for (std::size_t at; (at = full.find(kAnonymous)) != std::string::npos;) full.erase(at, kAnonymous.size());
  std::string out;
  for (std::size_t i = 0; i < full.size(); ++i) {
    if (full.compare(i, 2, "::") == 0) {
      // Cuts back to the start of the current qualifier. For "M<p::A, q::B>", the second "::"
      // finds "M<A, q" in out and cuts after the space, leaving "M<A, " for B.
      const std::size_t cut = out.find_last_of("<, (");
      out.erase(cut == std::string::npos ? 0 : cut + 1);
      ++i;
      continue;
    }
    out += full[i];
  }
  return out;
}
}  // namespace

const char* TypeNameOf(const std::type_info& t) {
  // Log lines from other threads describe objects too.
  static std::mutex lock;
  static std::unordered_map<std::type_index, std::string> names;
  std::lock_guard<std::mutex> hold(lock);
  auto [it, added] = names.try_emplace(std::type_index(t));
  if (added) it->second = Unqualified(detail::TypeNameOf(t));
  // The pointer outlives the lock because entries are never erased and a rehash does not move
  // them.
  return it->second.c_str();
}

std::string Object::ToString() const { return name_ + " (" + TypeName() + ")"; }

std::string DescribeObject(const Object* o) {
  if (!o || !o->IsAlive()) return "null";
  return o->ToString();
}

int NewInstanceId() { return g_nextId++; }

void ObjectStore::Adopt(std::unique_ptr<Object> o) {
  const int id = o->GetInstanceID();
  LiveTable()[id] = std::move(o);
}

void ObjectStore::Retire(Object* o) {
  auto& t = LiveTable();
  auto it = t.find(o->GetInstanceID());
  if (it == t.end()) return;
  Graveyard().push_back(std::move(it->second));
  t.erase(it);
}

std::unique_ptr<Object> ObjectStore::Release(Object* o) {
  auto& t = LiveTable();
  auto it = t.find(o->GetInstanceID());
  if (it == t.end()) return nullptr;
  auto p = std::move(it->second);
  t.erase(it);
  return p;
}

void ObjectStore::Collect() {
  // Destructors may retire further objects; keep collecting until quiet.
  while (!Graveyard().empty()) {
    // Emptying the graveyard first lets a destructor that retires something push into it while
    // this batch is being freed.
    auto batch = std::move(Graveyard());
    Graveyard().clear();
    batch.clear();
  }
}

std::size_t ObjectStore::LiveCount() { return LiveTable().size(); }

Object* ObjectStore::Find(int instanceId) {
  auto& t = LiveTable();
  auto it = t.find(instanceId);
  return it == t.end() ? nullptr : it->second.get();
}

void ObjectStore::Clear() {
  auto& t = LiveTable();
  // All handles go dark before the first destructor runs, so none can reach a half-freed neighbour
  // through a Ref. The table is then moved aside, so destructors that look in it find it empty.
  for (auto& [id, o] : t) Kill(o.get());
  auto all = std::move(t);
  t.clear();
  all.clear();
  Collect();
}

}  // namespace engine
