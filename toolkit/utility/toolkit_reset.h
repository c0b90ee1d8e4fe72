#pragma once
// The static state of the designer components and of the services below them, back to start.
namespace rEri {
void ResetToolkitState();
}
