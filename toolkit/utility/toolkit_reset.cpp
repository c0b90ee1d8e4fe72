#include "toolkit/utility/toolkit_reset.h"

#include "services/services_reset.h"

namespace rEri {

void ResetToolkitState() {
  ResetServicesState();
  // One line per designer component with static state.
}

}  // namespace rEri
