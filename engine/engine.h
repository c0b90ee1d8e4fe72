#pragma once
// The frame loop and engine time. One frame runs the phases of FramePhase (frame_plan.h) in order:
//   Time        time advances by the frame's unscaled delta (scaled by the time scale);
//   MainThread  callbacks posted by other threads run, then the transfer pump (HTTP);
//   SceneLoad   a pending asynchronous scene load is activated;
//   FixedUpdate fixed steps, as many as the accumulated game time allows (at most
//               kMaxFixedStepsPerFrame; the rest is dropped): each runs the FixedUpdate calls,
//   Physics       then the Physics hooks;
//   Input       Input hooks;
//   Start       pending first-frame entries;
//   Update      per-frame calls in execution order, then creation order;
//   Routines    next-frame, seconds and asynchronous waits resume, in start order;
//   LateUpdate  late-frame calls;
//   Render      Render hooks (rendering, visibility);
//   EndOfFrame  end-of-frame routine resumptions;
//   Destroy     deferred destroys that are due; memory of destroyed objects is released.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/frame_plan.h"

namespace engine {

class Time {
 public:
  static float deltaTime();          // scaled; the fixed step inside FixedUpdate
  static float unscaledDeltaTime();
  static float time();               // scaled game time since start
  static float unscaledTime();
  static double timeAsDouble();
  static float realtimeSinceStartup();
  static double realtimeSinceStartupAsDouble();
  static float timeScale();
  static void timeScale(float v);    // negative values are taken as 0
  static float fixedDeltaTime();
  static void fixedDeltaTime(float v);
  static float fixedUnscaledDeltaTime();
  static bool inFixedTimeStep();
  static std::uint64_t frameCount();
};

class Engine {
 public:
  static constexpr int kMaxFixedStepsPerFrame = 8;

  // Runs one whole frame whose unscaled delta is `unscaledDelta` seconds (0 is allowed).
  static void Step(float unscaledDelta);
  // Runs `frames` frames of `dt` each.
  static void Run(int frames, float dt);

  // Hooks of a phase that takes them (Input, Physics, Render) run in the order added. `name`
  // shows in the frame-plan text and in the log entry of a hook that throws. A hook added while
  // its phase runs takes effect from the next run; one removed meanwhile does not run any more.
  // Returns the hook's id, or 0 (with an error logged) for a phase without hooks.
  using Hook = std::function<void()>;
  static int AddHook(FramePhase phase, std::string name, Hook h);
  static void RemoveHook(int id);
  // The older entry points: Render and Physics hooks.
  static int AddFrameHook(Hook h) { return AddHook(FramePhase::Render, "frame hook", std::move(h)); }
  static void RemoveFrameHook(int id) { RemoveHook(id); }
  static int AddFixedHook(Hook h) { return AddHook(FramePhase::Physics, "fixed hook", std::move(h)); }
  static void RemoveFixedHook(int id) { RemoveHook(id); }

  // The platform's transfers (HTTP) install their pump here: it runs once a frame in the
  // MainThread phase, after the posted callbacks, so completions are only seen on the main thread
  // and the engine library stays free of the transfer library. It must not throw. Reset keeps it.
  using TransferPump = void (*)();
  static void SetTransferPump(TransferPump pump);
  static TransferPump transferPump();

  // The effective frame plan as text: every phase in order with its hooks, and for the phases of
  // per-class calls each class of the current components in the order they run, with its order
  // and who registered it.
  static std::string DescribeFramePlan();

  // Application focus and pause reach every component that defines them.
  static void SetFocus(bool focused);
  static void SetPause(bool paused);

  // Quit: every scene object gets its disable then destruction entries, then every asset.
  static void Shutdown();
  // Shutdown plus a fresh clock and empty tables: the start of every test.
  static void Reset();
  static bool quitRequested();
  static void RequestQuit();

  // Internal bookkeeping used by the object model.
  static void RegisterForUpdates(class Component* c);
  static void QueueStart(class Component* c);
  static void QueueDestroy(class Object* o, float delay);
  static std::uint64_t NextSequence();
  // Whether the frame loop has merged a registered component into its per-frame lists.
  static bool Merged(const class Component* c);
  static void MarkMerged(class Component* c);
};

// An asynchronous operation (scene load, web request): routines wait on it.
class AsyncOperation {
 public:
  bool isDone() const { return done_; }
  float progress() const { return progress_; }
  void SetProgress(float p) { progress_ = p; }
  // Completion callbacks run in the order added (at once when already done); one that throws is
  // logged and the others still run.
  void Complete();
  void OnCompleted(std::function<void()> f);

 private:
  bool done_ = false;
  float progress_ = 0;
  std::vector<std::function<void()>> completed_;
};

// The build list of scenes: each scene is a C++ function that creates its objects, sets their
// authored settings and wires their events.
class SceneBuilder;
using SceneFn = std::function<void(SceneBuilder&)>;

class SceneManager {
 public:
  static void AddToBuild(int buildIndex, std::string name, SceneFn build);
  static void ClearBuild();
  static int sceneCountInBuildSettings();
  static int GetBuildIndexByScenePath(std::string_view nameOrPath);  // -1 when not in the build
  // Single mode: every object not kept across loads is destroyed, then the scene is built.
  static bool LoadScene(int buildIndex);
  // The load happens in step 3 of a later frame; progress reads 0.9 until then.
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
  static int activeSceneIndex();
  static std::string activeSceneName();
};

class GameObject;
class SceneBuilder {
 public:
  explicit SceneBuilder(int index) : index_(index) {}
  // A root object of the scene (active unless set otherwise).
  GameObject* Object(std::string name);
  // A child object under `parent`.
  GameObject* Object(std::string name, GameObject* parent);
  int index() const { return index_; }

 private:
  int index_;
};

}  // namespace engine
