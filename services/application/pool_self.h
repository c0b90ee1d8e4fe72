#pragma once
// The back-link of a pooled copy: the pool sets `prefab` on every copy it makes, and Work() sends
// the copy back to the pool.
#include "core/base.h"
#include "engine/object.h"
#include "engine/scene.h"

namespace rEri::ToolPool {

class PoolSelf : public BaseM {
 public:
  const char* TypeName() const override { return "PoolSelf"; }

  engine::Ref<engine::Transform> trans;     // the object to return (scene data)
  engine::Ref<engine::GameObject> prefab;  // the template it was made from; set by the pool

  // Deactivates the object of `trans` and hands it back to the pool on the pool's next frame;
  // a copy the pool did not make (no prefab) is only deactivated.
  void Work();
};

}  // namespace rEri::ToolPool
