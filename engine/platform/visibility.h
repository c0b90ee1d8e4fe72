#pragma once
// Which cameras see each renderer. The rendering back end reports every camera's view of every
// renderer; the renderer's object hears "became visible" when the first camera sees it and
// "became invisible" when the last one stops. Both reach disabled components too, so a component
// that switched itself off while unseen can switch itself on again.
#include "engine/scene.h"

namespace engine {

class RendererVisibility {
 public:
  // `camera` sees (or stops seeing) `renderer`; repeated reports change nothing.
  static void Report(Component* renderer, const Component* camera, bool seen);
  // Seen by at least one camera.
  static bool IsVisible(const Component* renderer);
};

}  // namespace engine
