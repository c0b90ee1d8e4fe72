/*
 * Runs the process-level steps: loading the first real scene, applying start-up settings, making
 * delayed calls and passing work between threads. The boot component and the routine host run
 * coroutines, while MnThread passes its work to the engine's main-thread queue. User callbacks are
 * wrapped where they run, so a failure is handled there under this code's own name. The boot
 * routine depends on its order: it keeps its root, waits for the load, raises finished and only
 * then releases the root.
 */
#include "runtime/startup.h"

#include "runtime/node_port.h"

#include <cmath>
#include <utility>

#include "core/ext.h"
#include "engine/log.h"
#include "nodes/node_value.h"
#include "engine/engine.h"
#include "engine/scene.h"
#include "engine/platform/storage.h"
#include "engine/threads.h"

namespace rEri {

namespace {

// A NaN wait would never end.
float Delay(float d) { return d > 0 ? d : 0.0f; }

}  // namespace

// ---------------------------------------------------------------------------------------------
void ApplicationInit::Call() {
  detail::Guarded(this, "Call", [&] { StartCoroutine(LoadLevelAsync(1)); });
}

engine::Routine ApplicationInit::LoadLevelAsync(int value) {
  const std::shared_ptr<engine::AsyncOperation> op = engine::SceneManager::LoadSceneAsync(value);
  if (!op) co_return;  // not in the build: the engine has logged it
  // Done only once a load has really started, and before the first suspension, because the load
  // may destroy the boot scene while the routine waits.
  KeepRoot();
  bool done = false;
  do {
    // The state is sampled before the wait, so finished is raised at the end of the frame in which
    // the load was seen done. Even a load that is done at once waits for one frame end.
    done = op->isDone();
    co_await engine::WaitForEndOfFrame{};
  } while (!done);
  finished.Invoke();
  // The root stays alive for one more frame after the listeners have run.
  co_await engine::NextFrame();
  ReleaseRoot();
}

void ApplicationInit::KeepRoot() {
  engine::GameObject* go = gameObject();
  if (!go) return;
  // The topmost object is kept, not just this one, so the whole tree above the component survives
  // the load.
  engine::GameObject* root = go->transform()->root()->gameObject();
  if (root->keepAcrossLoads()) return;  // kept by its own scene data: not ours to destroy
  engine::DontDestroyOnLoad(root);
  keptRoot_ = root;
}

void ApplicationInit::ReleaseRoot() {
  // The reference is empty if KeepRoot did not keep the root itself, and then nothing is
  // destroyed.
  if (engine::GameObject* root = keptRoot_.get()) engine::Destroy(root);
  keptRoot_.reset();
}

// ---------------------------------------------------------------------------------------------
// ---------------------------------------------------------------------------------------------
void MnSingleton::Awaked() {
  InstallNodePort();
  invariantCulture = true;
  yApp::CanDebug = false;
  // Written after the switch, so whatever reacts to the node already finds CanDebug false.
  if (yNode::NodeObject::NodeBool* n = nodeDebug.get()) n->Value(false);
}

// ---------------------------------------------------------------------------------------------
engine::Coroutine MnCoroutine::WaitForSeconds(float delay, CheckedCall call) {
  engine::Coroutine c;
  // The call is moved into the routine, which owns it until it runs. If no routine starts, c stays
  // an empty handle.
  detail::Guarded(this, "WaitForSeconds", [&] { c = StartCoroutine(eWaitForSeconds(delay, std::move(call))); });
  return c;
}

engine::Coroutine MnCoroutine::WaitForSecondsRealtime(float delay, CheckedCall call) {
  engine::Coroutine c;
  detail::Guarded(this, "WaitForSecondsRealtime",
                  [&] { c = StartCoroutine(eWaitForSecondsRealtime(delay, std::move(call))); });
  return c;
}

// Both parameters are taken by value because a coroutine outlives its caller's statement; a
// reference could dangle after the first wait.
engine::Routine MnCoroutine::eWaitForSeconds(float delay, CheckedCall call) {
  co_await engine::WaitForSeconds{Delay(delay)};
  Run(call);
  co_await engine::NextFrame();
}

engine::Routine MnCoroutine::eWaitForSecondsRealtime(float delay, CheckedCall call) {
  // Counts real time, so a time scale of 0 does not hold this call back.
  co_await engine::WaitForSecondsRealtime{Delay(delay)};
  Run(call);
  co_await engine::NextFrame();
}

void MnCoroutine::Run(const CheckedCall& call) noexcept {
  detail::Guarded(this, "Call", [&] { call(); });
}

// ---------------------------------------------------------------------------------------------
// The hand-off is the engine's main-thread queue; these wrappers only name the class in reports.
void MnThread::StartThread(Work work, double joinSeconds) {
  if (!work) return;
  // An exception that left a thread's function would end the process, so the body catches
  // everything itself.
  engine::MainThreadQueue::StartThread([work = std::move(work)]() noexcept {
    try {
      work();
    } catch (...) {
      yDebug::LogExceptionFormat("MnThread.StartThread:{0}", engine::CurrentExceptionText());
    }
  }, joinSeconds);
}

void MnThread::Register(CheckedCall call) {
  if (!call) return;
  // Two layers cover two moments: the outer one a failure to queue the call, such as running out
  // of memory, the inner one an exception when the call later runs on the main thread.
  try {
    engine::MainThreadQueue::Post([call = std::move(call)] {
      try {
        call();
      } catch (...) {
        yDebug::LogExceptionFormat("MnThread.Call:{0}", engine::CurrentExceptionText());
      }
    });
  } catch (...) {
    yDebug::LogExceptionFormat("MnThread.Register:{0}", engine::CurrentExceptionText());
  }
}

void MnThread::Call() { engine::MainThreadQueue::Pump(); }

bool MnThread::willCall() { return engine::MainThreadQueue::PendingCount() > 0; }

void MnThread::ResetForTests() { engine::MainThreadQueue::Clear(); }

}  // namespace rEri
