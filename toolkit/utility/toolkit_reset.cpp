#include "toolkit/utility/toolkit_reset.h"

#include "services/services_reset.h"
#include "toolkit/input/pointer_handlers.h"

namespace rEri {

void ResetToolkitState() {
  ResetServicesState();
  // One line per designer component with static state.
  SfxClickSource::ResetForTests();
}

}  // namespace rEri
