#include "services/services_reset.h"

namespace rEri {

void ResetServicesState() {
  // One line per service with static state.
}

}  // namespace rEri
