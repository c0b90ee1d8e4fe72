// The boot scene's network-facing managers, on the kept managers root. Every SDK under them is
// the null one and the key documents name no URL, so with nothing configured nothing is
// contacted: the showcase has no document URL, the time has no server, and no transport is
// attached to the online-room managers, which stay dormant.
#include <cmath>
#include <string>

#include "core/services_contract.h"
#include "engine/log.h"
#include "engine/math.h"
#include "engine/platform/settings.h"
#include "game/scene/boot_services.h"
#include "game/scene/puzzle_scene.h"
#include "nodes/node_key.h"
#include "runtime/kit/kit.h"
#include "runtime/startup.h"
#include "services/social/mn_facebook.h"
#include "services/social/mn_one_signal.h"
#include "services/social/mn_social.h"
#include "services/time/mn_world_time.h"
#include "services/time/world_time_sources.h"
#include "services/web/mn_showcase.h"

namespace {

using rEri::yNode::NodeKey;
using rEri::yNode::NodeObject::NodeBool;
using rEri::yNode::NodeObject::NodeInt;
using rEri::yNode::NodeObject::NodeLong;
using rEri::yNode::NodeObject::NodeString;
using rEri::yNode::NodeObject::NodeTexture;
using rEri::yNode::NodeObject::NodeVoid;

constexpr NodeKey<NodeInt> kTotalDays{"worldTotalDays"};
constexpr NodeKey<NodeVoid> kTimeRefresh{"worldTimeRefresh"};
constexpr NodeKey<NodeLong> kNowUtc{"worldNowTicksUTC"};
constexpr NodeKey<NodeLong> kNowLocal{"worldNowTicksLocal"};
constexpr NodeKey<NodeLong> kNextDayUtc{"worldNextDayTicksUTC"};
constexpr NodeKey<NodeLong> kNextDayLocal{"worldNextDayTicksLocal"};
constexpr NodeKey<NodeLong> kNextWeekUtc{"worldNextWeekTicksUTC"};
constexpr NodeKey<NodeLong> kNextWeekLocal{"worldNextWeekTicksLocal"};

constexpr NodeKey<NodeBool> kShowcaseLoaded{"showcaseLoaded"};

constexpr NodeKey<NodeBool> kFbIsInit{"fbIsInit"};
constexpr NodeKey<NodeBool> kFbIsActive{"fbIsActive"};
constexpr NodeKey<NodeBool> kFbIsLogin{"fbIsLogin"};
constexpr NodeKey<NodeString> kFbToken{"fbToken"};
constexpr NodeKey<NodeBool> kFbIsSilent{"fbIsSilent"};
constexpr NodeKey<NodeString> kFbName{"fbPersonName"};
constexpr NodeKey<NodeTexture> kFbPicture{"fbPersonPicture"};

// The social manager has isLogin, isSilent, name and picture fields just as the Facebook one does.
// Separate keys, such as fbIsLogin and socialIsLogin, keep the state of one login from being taken
// for the other.
constexpr NodeKey<NodeBool> kSocialInLogin{"socialInLogin"};
constexpr NodeKey<NodeBool> kSocialIsLogin{"socialIsLogin"};
constexpr NodeKey<NodeBool> kSocialIsSilent{"socialIsSilent"};
constexpr NodeKey<NodeString> kSocialUser{"socialUserID"};
constexpr NodeKey<NodeString> kSocialName{"socialPersonName"};
constexpr NodeKey<NodeTexture> kSocialPicture{"socialPersonPicture"};

constexpr NodeKey<NodeBool> kPushIsInit{"pushIsInit"};
constexpr NodeKey<NodeString> kPushUser{"pushUserID"};
constexpr NodeKey<NodeString> kPushToken{"pushToken"};
constexpr NodeKey<NodeString> kPushLastId{"pushLastNotificationId"};

// Asks the configured time servers once the boot has finished: the SNTP server `time.host` (port
// `time.port`, default 123) and the HTTP time URL `time.url`. Neither is set as shipped.
class TimeWiring : public engine::Component {
 public:
  const char* TypeName() const override { return "TimeWiring"; }
  // Both links are set by BuildBootNetworkServices before the boot can finish. Refresh still tests
  // each one, so a source that is gone by then is passed over.
  engine::Ref<rEri::ToolWorldTime::WorldTimeSocket> sntp;
  engine::Ref<rEri::ToolWorldTime::WorldTimeWWW> www;

  // Runs when init->finished fires. The two sources are handled apart, so either, both or neither
  // may be asked, and a bad port drops the SNTP request without touching the HTTP one.
  void Refresh() {
    using engine::Settings;
    // An empty host ends this branch before the port is read, so a bad time.port without a host
    // gives no warning.
    if (rEri::ToolWorldTime::WorldTimeSocket* s = sntp.get(); s && !Settings::Get("time.host").empty()) {
      // Kept as a double so that a fraction or an oversized number reaches the check below
      // unchanged instead of being rounded into range first.
      const double port = Settings::GetNumber("time.port", 123);
      // Takes whole numbers from 1 to 65535: 123 passes, 123.5 fails the floor test, 0 and 70000
      // fail the range. NaN fails as well, because comparisons with it are false.
      if (port >= 1 && port <= 65535 && port == std::floor(port)) {
        s->url = Settings::Get("time.host");
        // Narrowing to float loses nothing after the check: a float holds whole numbers exactly up
        // to 16777216, far above 65535.
        s->port = engine::Mathf::ToIntSaturated(static_cast<float>(port));
        s->Refresh();
      } else {
        // A bad port does not fall back to 123; the request is skipped and the warning names the
        // setting.
        engine::Debug::LogWarning("Boot:time.port:" + Settings::Shown("time.port") + ":not a port", s);
      }
    }
    if (rEri::ToolWorldTime::WorldTimeWWW* w = www.get(); w && !Settings::Get("time.url").empty()) {
      w->url = Settings::Get("time.url");
      w->Refresh();
    }
  }
};

}  // namespace

// Gives each manager a child object of its own under `managers`, fills its nodes, and hooks those
// that have a start to init->finished. No start method is called here, so the function must run
// before init does; BuildBootScene sees to that by linking init's Call last.
void BuildBootNetworkServices(engine::GameObject* managers, rEri::ApplicationInit* init) {
  using rEri::kit::Connect;

  auto* world = SceneChild("MnWorldTime", managers)->AddComponent<rEri::MnWorldTime>();
  world->dateTimeDefault.year = 2024;
  world->totalDaysCurrent = kTotalDays.Define({});
  world->onRefresh = kTimeRefresh.Define({});
  world->currentTicksUTC = kNowUtc.Define({});
  world->currentTicksLocal = kNowLocal.Define({});
  world->nextDayTicksUTC = kNextDayUtc.Define({});
  world->nextDayTicksLocal = kNextDayLocal.Define({});
  world->nextWeekTicksUTC = kNextWeekUtc.Define({});
  world->nextWeekTicksLocal = kNextWeekLocal.Define({});
  // Sits on the clock's own object, and the two sources become children of it, so all three share
  // the clock's lifetime.
  auto* time = world->gameObject()->AddComponent<TimeWiring>();
  auto* sntp = SceneChild("WorldTimeSocket", world->gameObject())->AddComponent<rEri::ToolWorldTime::WorldTimeSocket>();
  // Each source carries the origin its server counts from. The gap matters: the same instant is
  // 2208988800 seconds greater counted from 1900 than from 1970, so swapped origins would put the
  // time about 70 years off.
  sntp->dateTimeOrigin.year = 1900;  // the SNTP era
  time->sntp = sntp;
  auto* www = SceneChild("WorldTimeWWW", world->gameObject())->AddComponent<rEri::ToolWorldTime::WorldTimeWWW>();
  www->dateTimeOrigin.year = 1970;  // microseconds since the Unix epoch
  time->www = www;
  // Refresh reads the settings only when this fires, so a host or URL that is in place by the end
  // of the boot is soon enough.
  Connect(init->finished, time, &TimeWiring::Refresh);

  auto* showcase = SceneChild("MnShowcase", managers)->AddComponent<rEri::MnShowcase>();
  showcase->showcaseLoaded = kShowcaseLoaded.Define({});
  Connect(init->finished, showcase, &rEri::MnShowcase::Init);

  // The node fields are filled before Init is connected, and Init runs only at the end of the
  // boot, so it finds them set. The social and push managers below follow the same order.
  auto* facebook = SceneChild("MnFacebook", managers)->AddComponent<rEri::MnFacebook>();
  facebook->isInit = kFbIsInit.Define({});
  facebook->isActive = kFbIsActive.Define({});
  facebook->isLogin = kFbIsLogin.Define({});
  facebook->token = kFbToken.Define({});
  facebook->isSilent = kFbIsSilent.Define({});
  facebook->personName = kFbName.Define({});
  facebook->personPicture = kFbPicture.Define({});
  Connect(init->finished, facebook, &rEri::MnFacebook::Init);

  auto* social = SceneChild("MnSocial", managers)->AddComponent<rEri::MnSocial>();
  social->inLogin = kSocialInLogin.Define({});
  social->isLogin = kSocialIsLogin.Define({});
  social->isSilent = kSocialIsSilent.Define({});
  social->userID = kSocialUser.Define({});
  social->personName = kSocialName.Define({});
  social->personPicture = kSocialPicture.Define({});
  Connect(init->finished, social, &rEri::MnSocial::Init);

  auto* push = SceneChild("MnOneSignal", managers)->AddComponent<rEri::MnOneSignal>();
  push->isInit = kPushIsInit.Define({});
  push->userID = kPushUser.Define({});
  push->pushToken = kPushToken.Define({});
  push->lastNotificationId = kPushLastId.Define({});
  Connect(init->finished, push, &rEri::MnOneSignal::Init);

  // Dormant: no transport is attached, so nothing is sent and no room callback comes.
  SceneChild("MnPhoton", managers)->AddComponent<rEri::MnPhoton>();
  // Unlike the managers above, these have no link to init->finished, so the end of the boot calls
  // nothing on them.
  SceneChild("MnMulti", managers)->AddComponent<rEri::MnMulti>();
  SceneChild("MnRPC", managers)->AddComponent<rEri::MnRPC>();
}
