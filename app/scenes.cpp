// The build list: each scene is the function that creates its objects and wires them.
#include "app/scenes.h"

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/scene.h"

namespace app {

namespace {
// Stands in for the boot component until the start-up manager exists.
class BootProbe : public engine::Component {
 protected:
  void Awake() override { engine::Debug::Log("boot: scene objects created"); }
  void Start() override { engine::Debug::Log("boot: first frame"); }
};

void BootScene(engine::SceneBuilder& s) { s.Object("Boot")->AddComponent<BootProbe>(); }
}  // namespace

void RegisterScenes() { engine::SceneManager::AddToBuild(0, "Boot", BootScene); }

}  // namespace app
