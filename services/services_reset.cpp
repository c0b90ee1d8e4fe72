#include "services/services_reset.h"

#include "services/messages/mn_popup_window.h"

namespace rEri {

void ResetServicesState() {
  // One line per service with static state.
  StPopupWindow::ResetForTests();
}

}  // namespace rEri
