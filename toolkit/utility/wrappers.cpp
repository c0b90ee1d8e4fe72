/*
 * Passes the toggle on to the shared object helper when a target is set.
 */
#include "toolkit/utility/wrappers.h"

#include "core/ext.h"

namespace rEri {

void yGameObject::ToggleActive() {
  if (target) ExtGameObject::ToggleActive(target.get());
}

}  // namespace rEri
