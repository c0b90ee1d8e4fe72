#pragma once
// Installs the core's node port: the operations go through the nodes' own setters and calls.
namespace rEri {

// Idempotent; the program calls it before building any scene, and the start-up manager again.
void InstallNodePort() noexcept;

}  // namespace rEri
