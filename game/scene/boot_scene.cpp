// The first scene: the start-up managers and the tick rig on roots kept across loads, and the
// boot that loads the map on its first frame.
#include <string>

#include "core/player.h"
#include "engine/engine.h"
#include "engine/event.h"
#include "engine/log.h"
#include "game/scene/boot_services.h"
#include "game/scene/puzzle_scene.h"
#include "runtime/kit/kit.h"
#include "runtime/startup.h"
#include "toolkit/relay/mono.h"

namespace {

using rEri::kit::Connect;

constexpr rEri::yNode::NodeKey<rEri::yNode::NodeObject::NodeBool> kNodeDebug{"nodeDebug"};

void BootFinished() {
  engine::Debug::Log("boot: finished: scene " + std::to_string(engine::SceneManager::activeSceneIndex()) + " \"" +
                     engine::SceneManager::activeSceneName() + "\" is loaded");
}

}  // namespace

void BuildBootScene() {
  rEri::kit::BuildScope build;
  engine::GameObject* managers = engine::GameObject::Create("Managers");
  // Keeping the root keeps everything hung below it, so the managers added later need no call of
  // their own.
  engine::DontDestroyOnLoad(managers);
  SceneChild("MnSingleton", managers)->AddComponent<rEri::MnSingleton>()->nodeDebug = kNodeDebug.Define({.value = true});
  SceneChild("MnPlayer", managers)->AddComponent<rEri::MnPlayer>();
  SceneChild("MnThread", managers)->AddComponent<rEri::MnThread>();
  // Has to precede BuildBootServices, whose managers run their routines on the host added here.
  AddKeptServices(managers);
  const rEri::kit::TickRig rig = rEri::kit::BuildTickRig();
  // The rig's two objects are not under Managers, so each is kept separately.
  engine::DontDestroyOnLoad(rig.time->gameObject());
  engine::DontDestroyOnLoad(rig.tick->gameObject());

  // Unlike the roots above, this object is not marked as kept here.
  engine::GameObject* boot = engine::GameObject::Create("Boot");
  auto* init = boot->AddComponent<rEri::ApplicationInit>();
  Connect(init->finished, &BootFinished);
  BuildBootServices(managers, init);
  BuildBootNetworkServices(managers, init);
  // Linked last: when the start event calls init, the listeners of init->finished are already in
  // place.
  Connect(boot->AddComponent<rEri::ToolMono::MonoStart>()->start.eventUnity, init, &rEri::ApplicationInit::Call);
}
