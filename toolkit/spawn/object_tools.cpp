/*
 * Both components pass straight to the engine: one when called, the other from Awake.
 */
#include "toolkit/spawn/object_tools.h"

#include "engine/scene.h"

namespace rEri::ToolObject {

void yDestroy::Call() { engine::Destroy(target); }

void DontDestroyOnLoad::Awake() {
  if (dontDestroy) engine::DontDestroyOnLoad(gameObject());
}

}  // namespace rEri::ToolObject
