#pragma once
// The object pool: inactive copies of templates kept for reuse, one first-in first-out queue per
// template. Copies handed back while being disabled wait for the pool's next frame (its
// component is enabled only while such returns wait).
#include <cstddef>
#include <vector>

#include "core/base.h"
#include "engine/object.h"
#include "engine/scene.h"

namespace rEri {

class MnPool : public SingletonM<MnPool> {
 public:
  const char* TypeName() const override { return "MnPool"; }

  // Parent of every pooled copy, and where new copies are made.
  engine::Ref<engine::Transform> container;

  // An inactive copy of `prefab`: the oldest queued one, or a new one under the container named
  // after the template, whose PoolSelf records the template. None for a missing template.
  engine::GameObject* Get(engine::GameObject* prefab);
  // Hands a copy back: at once (made a child of the container and queued; its active state is
  // left alone) or, with inDisable, on the pool's next frame. A missing copy, or one already
  // queued or waiting, is ignored (the latter with a warning).
  void Add(engine::GameObject* prefab, engine::GameObject* instance, bool inDisable);

  // Copies queued for the template, and copies waiting for the next frame.
  std::size_t QueuedCount(const engine::GameObject* prefab) const;
  std::size_t DeferredCount(const engine::GameObject* prefab) const;

 protected:
  void Awaked() override;
  // The merge of the returns made while disabling, then the component turns itself off.
  void Update() override;

 private:
  // A ring of handles that keeps its storage once grown.
  class Ring {
   public:
    bool empty() const { return count_ == 0; }
    std::size_t size() const { return count_; }
    void push(engine::Ref<engine::GameObject> item);
    engine::Ref<engine::GameObject> pop();
    bool Contains(int instanceId) const;

   private:
    std::vector<engine::Ref<engine::GameObject>> items_;
    std::size_t head_ = 0;
    std::size_t count_ = 0;
  };
  struct Entry {
    engine::Ref<engine::GameObject> prefab;
    int prefabId = 0;
    Ring queue;
    std::vector<engine::Ref<engine::GameObject>> deferred;
    bool reportedNoBackLink = false;
  };

  // In first-use order, which is the merge order.
  Entry& EntryFor(engine::GameObject* prefab);
  const Entry* Find(const engine::GameObject* prefab) const;
  bool Holds(int instanceId) const;

  std::vector<Entry> entries_;
  // Swapped with an entry's deferred list during the merge, so its storage is reused.
  std::vector<engine::Ref<engine::GameObject>> merging_;
};

}  // namespace rEri
