/*
 * Holds the one attached transport as a plain pointer, null until something attaches.
 */
#include "engine/platform/transport.h"

namespace engine::net {

namespace {
Transport* g_transport = nullptr;
}

Transport* AttachedTransport() noexcept { return g_transport; }
void AttachTransport(Transport* transport) noexcept { g_transport = transport; }

}  // namespace engine::net
