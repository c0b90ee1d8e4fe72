#pragma once
// Installs the writer of MnPlayer's isMy mirror node: it writes through the node's value setter,
// so an equal value is refused by its gate and a change reaches its listeners in order.
namespace rEri {

// Idempotent; the program calls it before building any scene, and the start-up manager again.
void InstallPlayerMirror() noexcept;

}  // namespace rEri
