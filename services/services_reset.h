#pragma once
// Puts the static state of every service back to its start: the test rigs call it between tests
// and the game before each level's fresh start.
namespace rEri {
void ResetServicesState();
}
