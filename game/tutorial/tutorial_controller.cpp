#include "game/tutorial/tutorial_controller.h"

// The hints themselves are not built yet: no hint appears, so no wait is ever set.
void TutorialController::ShowTutorial(int, int) {}
