#pragma once
// The frame plan: the named phases of one frame in the order they run, and the per-class
// execution order of the per-frame calls. Engine::DescribeFramePlan() prints the effective plan.
#include <cstdint>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

namespace engine {

enum class FramePhase : std::uint8_t {
  Time,         // the clock advances by the frame's delta
  MainThread,   // callbacks posted by other threads run
  SceneLoad,    // a pending asynchronous scene load is activated
  FixedUpdate,  // fixed steps: FixedUpdate calls, then the Physics hooks, per step
  Physics,      // hooks, after each fixed step's FixedUpdate calls
  Input,        // hooks, before the first-frame entries and the Update calls
  Start,        // pending first-frame entries
  Update,       // Update calls in execution order
  Routines,     // next-frame, seconds and asynchronous waits resume, in start order
  LateUpdate,   // LateUpdate calls in execution order
  Render,       // hooks: rendering, visibility
  EndOfFrame,   // end-of-frame waits resume
  Destroy,      // due deferred destroys; memory of destroyed objects is released
};
inline constexpr int kFramePhaseCount = 13;

const char* FramePhaseName(FramePhase p);
// Hooks run in the Input, Physics and Render phases only.
bool PhaseTakesHooks(FramePhase p);

// Per-class execution order of the per-frame calls (FixedUpdate, Update, LateUpdate): lower runs
// first, a class without a registration runs at 0, equal orders run in creation order. `by` names
// who registered it (shown by the frame-plan text). A later registration of a class replaces
// the earlier one and re-sorts the per-frame list before the next frame's calls.
class ExecutionOrder {
 public:
  struct Registration {
    std::string type;  // readable type name
    int order = 0;
    std::string by;
  };

  static void Set(const std::type_info& t, int order, std::string_view by = "project setting");
  template <class T>
  static void Set(int order, std::string_view by = "project setting") {
    Set(typeid(T), order, by);
  }
  static int Get(const std::type_info& t);
  // The registration of a class, or null when it runs at the default order.
  static const Registration* Find(const std::type_info& t);
  // Every registration, by order and then type name.
  static std::vector<Registration> All();
  // Grows with every registration; the frame loop re-sorts when it changes.
  static std::uint64_t Version();
};

}  // namespace engine
