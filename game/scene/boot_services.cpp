/*
 * Sets up the key, application, remote-settings and analytics managers and joins them through
 * nodes. A loaded remote document reaches ServicesWiring by the isRemoteLoaded node and sets off
 * the test-device check; a remote moves text reaches it by its own node and is passed to
 * MnProject, or to GlobalData while there is no project. The analytics front is the one part here
 * that waits for init->finished, so the wiring has to be complete before the boot runs.
 */
#include "game/scene/boot_services.h"

#include <optional>
#include <string>

#include "engine/delegate.h"
#include "game/controller/mn_project.h"
#include "game/level/global_data.h"
#include "game/scene/puzzle_scene.h"
#include "nodes/node_key.h"
#include "runtime/kit/kit.h"
#include "runtime/startup.h"
#include "services/analytics/analytics_front.h"
#include "services/configuration/mn_application.h"
#include "services/configuration/mn_key.h"
#include "services/configuration/mn_remote.h"

namespace {

using rEri::yNode::NodeKey;
using rEri::yNode::NodeObject::NodeBool;
using rEri::yNode::NodeObject::NodeInt;
using rEri::yNode::NodeObject::NodeString;

constexpr NodeKey<NodeBool> kIsRemoteLoaded{"isRemoteLoaded"};
constexpr NodeKey<NodeBool> kIsTestDevice{"isTestDevice"};
constexpr NodeKey<NodeString> kRemoteMoves{"remoteMoves"};
constexpr NodeKey<NodeString> kBuildGUID{"Application_buildGUID"};
constexpr NodeKey<NodeString> kIdentifier{"Application_identifier"};
constexpr NodeKey<NodeString> kInstallerName{"Application_installerName"};
constexpr NodeKey<NodeString> kInstallMode{"Application_installMode"};
constexpr NodeKey<NodeString> kPlatform{"Application_platform"};
constexpr NodeKey<NodeString> kProductName{"Application_productName"};
constexpr NodeKey<NodeString> kSandboxType{"Application_sandboxType"};
constexpr NodeKey<NodeInt> kVersion{"Application_version"};
constexpr NodeKey<NodeString> kDeviceId{"SystemInfo_deviceUniqueIdentifier"};

// Scene wiring of node changes: the test-device check once the remote document is in, and the
// remote moves override into the game's moves.
class ServicesWiring : public engine::Component {
 public:
  const char* TypeName() const override { return "ServicesWiring"; }
  // Set before the listener is added, since RemoteLoaded works through it.
  engine::Ref<rEri::MnTestDevice> testDevice;

  // Acts on true alone; a change of the node back to false does nothing.
  void RemoteLoaded(bool loaded) {
    if (loaded && testDevice) testDevice->Work();
  }
  // With a project that has a moves node, the text is stored as it came, nullopt included, and
  // MovesUpdated is called after that so the new text is already in place. Otherwise GlobalData
  // takes the text directly, and nullopt becomes an empty string.
  void MovesArrived(const std::optional<std::string>& text) {
    MnProject* project = MnProject::ins.get();
    if (project && project->monoMoves) {
      project->monoMoves->Value(text);
      project->MovesUpdated();
    } else {
      GlobalData::MovesUpdate(text.value_or(std::string()));
    }
  }
};

}  // namespace

void BuildBootServices(engine::GameObject* managers, rEri::ApplicationInit* init) {
  using rEri::kit::Connect;
  // The run's routine host is already on `managers` (AddKeptServices): downloads and hits run on it.
  auto* key = SceneChild("MnKey", managers)->AddComponent<rEri::MnKey>();
  key->general = "configuration/KeysGeneral";
  key->android = "configuration/KeysAndroid";

  auto* app = SceneChild("MnApplication", managers)->AddComponent<rEri::MnApplication>();
  app->Application_buildGUID = kBuildGUID.Define({});
  app->Application_identifier = kIdentifier.Define({});
  app->Application_installerName = kInstallerName.Define({});
  app->Application_installMode = kInstallMode.Define({});
  app->Application_platform = kPlatform.Define({});
  app->Application_productName = kProductName.Define({});
  app->Application_sandboxType = kSandboxType.Define({});
  app->Application_version = kVersion.Define({});
  app->SystemInfo_deviceUniqueIdentifier = kDeviceId.Define({});

  // One node serves both ends: MnRemote holds it as its loaded flag, and the listener added below
  // hears its changes.
  NodeBool* loaded = kIsRemoteLoaded.Define({});
  SceneChild("MnRemote", managers)->AddComponent<rEri::MnRemote>()->isRemoteLoaded = loaded;
  auto* testDevice = SceneChild("MnTestDevice", managers)->AddComponent<rEri::MnTestDevice>();
  testDevice->isTestDevice = kIsTestDevice.Define({});
  // Two names are in play: the node is remoteMoves, while the setting key it carries is "moves".
  // Changing one does not change the other.
  NodeString* moves = kRemoteMoves.Define({.setting = {.key = "moves"}});
  SceneChild("MnRemoteUnity", managers)->AddComponent<rEri::MnRemoteUnity>()->nodeString = {moves};

  auto* wiring = SceneChild("ServicesWiring", managers)->AddComponent<ServicesWiring>();
  wiring->testDevice = testDevice;
  // A null node leaves its listener out without stopping the build; the check and the moves
  // override are independent of each other.
  if (loaded) loaded->Listener(true, engine::Delegate<void(bool)>::Bind(wiring, &ServicesWiring::RemoteLoaded), false);
  if (moves)
    moves->Listener(true,
                    engine::Delegate<void(std::optional<std::string>)>::Bind(wiring, &ServicesWiring::MovesArrived),
                    false);

  engine::GameObject* analytics = SceneChild("MnAnalytics", managers);
  analytics->AddComponent<rEri::MnAnalytics>();
  engine::GameObject* google = SceneChild("MnAnalyticsGoogle", analytics);
  auto* tracker = google->AddComponent<rEri::yAnalyticsGoogle::GoogleAnalyticsPlatform>();
  auto* logger = google->AddComponent<rEri::yAnalyticsGoogle::GoogleAnalyticsVy>();
  logger->tracker = tracker;
  auto* front = google->AddComponent<rEri::Analytics::MnAnalyticsGoogle>();
  // Front and logger hold the same tracker, so both work with one set of tracker state.
  front->tracker = tracker;
  front->logger = logger;
  // Connected after the front's links are set, because Init may run at any time once the boot has
  // finished.
  Connect(init->finished, front, &rEri::Analytics::MnAnalyticsGoogle::Init);
}
