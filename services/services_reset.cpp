/*
 * Clears state shared across the services in one call: first the service classes through their own
 * ResetForTests, then the SDK hooks by passing null to each setter. A service that gains static
 * state needs a line here, or its values carry over into the next run.
 */
#include "services/services_reset.h"

#include "engine/platform/sdk_mediation.h"
#include "engine/platform/sdk_mobile_analytics.h"
#include "engine/platform/sdk_platform_social.h"
#include "engine/platform/sdk_push.h"
#include "engine/platform/sdk_remote_settings.h"
#include "engine/platform/sdk_social_network.h"
#include "services/advertising/mn_advert.h"
#include "services/analytics/analytics_front.h"
#include "services/analytics/google_analytics.h"
#include "services/configuration/mn_key.h"
#include "services/configuration/mn_remote.h"
#include "services/messages/mn_popup_window.h"

namespace rEri {

void ResetServicesState() {
  // One line per service with static state.
  StPopupWindow::ResetForTests();
  StAdvert::ResetForTests();
  MnKey::ResetForTests();
  MnRemote::ResetForTests();
  Analytics::MnAnalyticsGoogle::ResetForTests();
  MnFirebase::ResetForTests();
  yAnalyticsGoogle::GoogleAnalyticsPlatform::ResetForTests();
  // Null takes the place of any implementation set earlier, so callers must install theirs after
  // this function.
  engine::sdk::SetRemoteSettings(nullptr);
  engine::sdk::SetMobileAnalytics(nullptr);
  engine::sdk::SetMediation(nullptr);
  engine::sdk::SetSocialNetwork(nullptr);
  engine::sdk::SetPush(nullptr);
  engine::sdk::SetPlatformSocial(nullptr);
}

}  // namespace rEri
