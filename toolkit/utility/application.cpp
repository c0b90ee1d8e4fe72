/*
 * Raises device and build facts as events, opens web links and runs a confirmed quit. The platform
 * and editor checks fire once at creation, while reachability fires on each tick. A quit goes from
 * TryQuit through the shared popup window to Listener, which calls Quit only on an accept.
 */
#include "toolkit/utility/application.h"

#include <algorithm>

#include "core/app.h"
#include "engine/engine.h"
#include "services/messages/mn_popup_window.h"
#include "engine/platform/url_open.h"

namespace rEri::ToolApplication {

namespace {
bool Listed(const std::vector<engine::RuntimePlatform>& list, engine::RuntimePlatform p) {
  return std::find(list.begin(), list.end(), p) != list.end();
}
}  // namespace

void ApplicationInternetReachability::Tick(float) {
  // Raised on every tick, also when the answer has not changed, so listeners must tolerate
  // repeats.
  eventBool.Invoke(engine::Device().internetReachability == networkReachability);
}

void ApplicationIsEditor::Awake() { eventBool.Invoke(engine::Device().isEditor); }

void ApplicationPlatform::Awake() { eventBool.Invoke(Listed(array, engine::Device().platform)); }

void ApplicationTarget::Awake() { eventBool.Invoke(Listed(array, yApp::platformTarget)); }

void ApplicationOpenURL::OpenURL(const std::string& url) {
  if (!url.empty()) engine::OpenURL(url, {"http", "https"});
}

void ApplicationQuit::TryQuit() {
  StPopupWindow::Reset();
  StPopupWindow::HeaderLocalized("warning");
  StPopupWindow::BodyLocalized("do you want to quit?");
  StPopupWindow::AcceptLocalized("quit");
  // Registered before the window is shown, so the answer has a receiver.
  StPopupWindow::Listener(engine::Bind(this, &ApplicationQuit::Listener), true);
  StPopupWindow::Show();
}

void ApplicationQuit::Listener(bool result) {
  StPopupWindow::Listener(engine::Bind(this, &ApplicationQuit::Listener), false);
  if (result) Quit();
}

void ApplicationQuit::Quit() { engine::Engine::RequestQuit(); }

}  // namespace rEri::ToolApplication
