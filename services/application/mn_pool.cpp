/*
 * Get takes a copy from its template's ring or instantiates one, and Add puts a copy back.
 * PoolSelf::Work returns its copy with inDisable set, so the copy lands in the entry's deferred
 * list and the component is switched on; the next Update passes it through Add again, into the
 * ring, and switches the component off. Entries are matched by the template's instance id and are
 * not removed.
 */
#include "services/application/mn_pool.h"

#include <string>
#include <utility>

#include "engine/log.h"
#include "engine/platform/storage.h"
#include "services/application/pool_self.h"

namespace rEri {

// The live items fill count_ slots from head_ on, wrapping at the vector's size. The ring is full
// when count_ equals that size, which also covers the first push, when both are 0.
void MnPool::Ring::push(engine::Ref<engine::GameObject> item) {
  if (count_ == items_.size()) {
    // Grow, unrolling the ring so the oldest comes first.
    std::vector<engine::Ref<engine::GameObject>> grown;
    grown.reserve(items_.empty() ? 4 : items_.size() * 2);
    for (std::size_t i = 0; i < count_; ++i) grown.push_back(std::move(items_[(head_ + i) % items_.size()]));
    // Slots are addressed modulo size(), so the reserved room has to become real, empty handles
    // before the ring can use it.
    grown.resize(grown.capacity());
    items_ = std::move(grown);
    head_ = 0;
  }
  // With 4 slots, head_ 3 and count_ 2, the items sit in slots 3 and 0, and the new one goes into
  // slot 1.
  items_[(head_ + count_) % items_.size()] = std::move(item);
  ++count_;
}

// The ring must not be empty: the index and the modulo need at least one slot. Get tests empty()
// before each call.
engine::Ref<engine::GameObject> MnPool::Ring::pop() {
  engine::Ref<engine::GameObject> out = std::move(items_[head_]);
  items_[head_].reset();
  head_ = (head_ + 1) % items_.size();
  --count_;
  return out;
}

bool MnPool::Ring::Contains(int instanceId) const {
  for (std::size_t i = 0; i < count_; ++i) {
    const engine::GameObject* go = items_[(head_ + i) % items_.size()].get();
    if (go && go->GetInstanceID() == instanceId) return true;
  }
  return false;
}

void MnPool::Awaked() {
  // Runs only while returns made during a disable wait.
  enabled(false);
}

// The reference holds only until another entry is added, since emplace_back may move the elements.
MnPool::Entry& MnPool::EntryFor(engine::GameObject* prefab) {
  const int id = prefab->GetInstanceID();
  for (Entry& e : entries_)
    if (e.prefabId == id) return e;
  Entry& e = entries_.emplace_back();
  e.prefab = prefab;
  e.prefabId = id;
  return e;
}

const MnPool::Entry* MnPool::Find(const engine::GameObject* prefab) const {
  if (!prefab) return nullptr;
  const int id = prefab->GetInstanceID();
  for (const Entry& e : entries_)
    if (e.prefabId == id) return &e;
  return nullptr;
}

bool MnPool::Holds(int instanceId) const {
  for (const Entry& e : entries_) {
    if (e.queue.Contains(instanceId)) return true;
    for (const auto& d : e.deferred)
      if (d && d->GetInstanceID() == instanceId) return true;
  }
  return false;
}

engine::GameObject* MnPool::Get(engine::GameObject* prefab) {
  if (!prefab) {
    engine::Debug::LogWarning(detail::ObjectName(this) + ":Get:no template", this);
    return nullptr;
  }
  Entry& entry = EntryFor(prefab);
  while (!entry.queue.empty()) {
    // A queued copy destroyed meanwhile is dropped.
    if (engine::GameObject* go = entry.queue.pop().get()) {
      // Add leaves the active state alone, so a copy returned at once may still be active here.
      go->SetActive(false);
      return go;
    }
  }
  engine::Transform* parent = container.get();
  const engine::Vector3 at = parent ? parent->position() : engine::Vector3{0, 0, 0};
  engine::GameObject* copy = engine::Instantiate(prefab, at, engine::Quaternion::identity, parent);
  if (!copy) return nullptr;
  if (auto* back = copy->GetComponentInChildren<ToolPool::PoolSelf>(true)) {
    // Work hands this template back to Add, which is how a returned copy finds its entry again.
    back->prefab = prefab;
  } else if (!entry.reportedNoBackLink) {
    // Set once per template, so a template without the component is reported for its first copy
    // only.
    entry.reportedNoBackLink = true;
    engine::Debug::LogWarning(
        detail::ObjectName(this) + ":Get:no PoolSelf:" + engine::ReportText(prefab->name()), this);
  }
  copy->SetActive(false);
  copy->name(prefab->name());
  return copy;
}

void MnPool::Add(engine::GameObject* prefab, engine::GameObject* instance, bool inDisable) {
  if (!instance) return;
  if (!prefab) {
    engine::Debug::LogWarning(detail::ObjectName(this) + ":Add:no template:" + engine::ReportText(instance->name()),
                              this);
    return;
  }
  // The search covers the rings and waiting lists of all templates. A copy listed twice could be
  // handed to two callers at once.
  if (Holds(instance->GetInstanceID())) {
    engine::Debug::LogWarning(
        detail::ObjectName(this) + ":Add:already in the pool:" + engine::ReportText(instance->name()), this);
    return;
  }
  Entry& entry = EntryFor(prefab);
  if (inDisable) {
    entry.deferred.emplace_back(instance);
    enabled(true);
    return;
  }
  instance->transform()->SetParent(container.get(), true);
  entry.queue.push(instance);
}

void MnPool::Update() {
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].deferred.empty()) continue;
    // The list is emptied before the copies are added, because Holds searches it: a copy still
    // listed there would be refused as already in the pool. Holds does not look at merging_.
    merging_.swap(entries_[i].deferred);
    engine::GameObject* prefab = entries_[i].prefab.get();
    for (engine::Ref<engine::GameObject>& item : merging_) {
      engine::GameObject* go = item.get();
      item.reset();
      if (go && prefab) Add(prefab, go, false);  // destroyed copies are dropped
    }
    merging_.clear();
    // Gives the cleared vector back with its storage, unless new returns have reached this entry
    // during the merge.
    if (entries_[i].deferred.empty()) entries_[i].deferred.swap(merging_);
  }
  enabled(false);
}

std::size_t MnPool::QueuedCount(const engine::GameObject* prefab) const {
  const Entry* e = Find(prefab);
  return e ? e->queue.size() : 0;
}

std::size_t MnPool::DeferredCount(const engine::GameObject* prefab) const {
  const Entry* e = Find(prefab);
  return e ? e->deferred.size() : 0;
}

}  // namespace rEri

namespace rEri::ToolPool {

void PoolSelf::Work() {
  engine::GameObject* go = trans ? trans->gameObject() : nullptr;
  if (!go) return;
  go->SetActive(false);
  // The copy is already inactive at this point; inDisable leaves the change of parent to the
  // pool's Update.
  if (MnPool* pool = MnPool::ins.get(); pool && prefab) pool->Add(prefab.get(), go, true);
}

}  // namespace rEri::ToolPool
