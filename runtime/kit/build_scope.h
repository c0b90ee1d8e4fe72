#pragma once
// Objects made inside a BuildScope come alive as a scene build's do: every creation entry runs
// when the outermost scope closes (then every enable entry), so fields set after AddComponent
// are in place before the component's first entry. Inside a scene build it changes nothing.
#include "engine/scene.h"

namespace rEri::kit {

class BuildScope {
 public:
  BuildScope() { engine::Lifecycle::OpenBatch(); }
  ~BuildScope() { engine::Lifecycle::CloseBatch(); }
  BuildScope(const BuildScope&) = delete;
  BuildScope& operator=(const BuildScope&) = delete;
};

}  // namespace rEri::kit
