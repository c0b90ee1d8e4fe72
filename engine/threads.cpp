#include "engine/threads.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "engine/log.h"

namespace engine {
namespace {

struct MainState {
  std::thread::id id = std::this_thread::get_id();
  std::atomic<bool> bound{false};
  std::mutex bindMutex;
};

// Never destroyed: detached workers may still ask after static destruction has begun.
MainState& Main() {
  static MainState* s = new MainState();
  return *s;
}

struct QueueState {
  std::mutex mutex;
  std::vector<std::function<void()>> pending;  // guarded by mutex
  bool shutDown = false;                       // guarded by mutex
};

// One started worker: the thread, and the flag it raises when its work has returned.
struct Worker {
  std::thread thread;
  std::mutex mutex;
  std::condition_variable finished;
  bool done = false;  // guarded by mutex
  double joinSeconds = 5.0;
};

struct WorkerState {
  std::mutex mutex;
  std::vector<std::shared_ptr<Worker>> workers;  // guarded by mutex
};

WorkerState& Workers() {
  static WorkerState* s = new WorkerState();
  return *s;
}

bool IsDone(Worker& w) {
  std::lock_guard lock(w.mutex);
  return w.done;
}

// Joins the workers that have finished (their join returns at once); keeps the others.
void ReapFinished(std::vector<std::shared_ptr<Worker>>& workers) {
  std::vector<std::shared_ptr<Worker>> kept;
  kept.reserve(workers.size());
  for (auto& w : workers) {
    if (IsDone(*w)) {
      if (w->thread.joinable()) w->thread.join();
    } else {
      kept.push_back(std::move(w));
    }
  }
  workers.swap(kept);
}

// Waits for each worker up to its own time-out, counted from the start of the wait; joins those
// that finish and leaves the rest running detached (their hand-offs are dropped). Returns how
// many were left behind.
std::size_t JoinWorkers() {
  std::vector<std::shared_ptr<Worker>> workers;
  {
    WorkerState& ws = Workers();
    std::lock_guard lock(ws.mutex);
    workers.swap(ws.workers);
  }
  const auto start = std::chrono::steady_clock::now();
  std::size_t left = 0;
  for (auto& w : workers) {
    const double seconds = w->joinSeconds > 0.0 ? std::min(w->joinSeconds, 86400.0) : 0.0;
    const auto deadline = start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                      std::chrono::duration<double>(seconds));
    bool done = false;
    {
      std::unique_lock lock(w->mutex);
      done = w->finished.wait_until(lock, deadline, [&] { return w->done; });
    }
    if (!w->thread.joinable()) continue;
    if (done) {
      w->thread.join();
    } else {
      w->thread.detach();
      ++left;
    }
  }
  return left;
}

QueueState& Queue() {
  static QueueState* s = new QueueState();
  return *s;
}

// Touch the statics during static initialisation so the default main thread is the initial one.
[[maybe_unused]] const bool g_mainInit = (Main(), Queue(), true);

thread_local bool t_pumping = false;


}  // namespace

void MainThread::Bind() {
  MainState& m = Main();
  std::lock_guard lock(m.bindMutex);
  if (m.bound.load(std::memory_order_acquire)) return;
  m.id = std::this_thread::get_id();
  m.bound.store(true, std::memory_order_release);
}

bool MainThread::IsMain() {
  MainState& m = Main();
  std::lock_guard lock(m.bindMutex);
  return m.id == std::this_thread::get_id();
}

bool MainThreadQueue::Post(std::function<void()> callback) {
  if (!callback) return true;
  QueueState& q = Queue();
  std::lock_guard lock(q.mutex);
  if (q.shutDown) return false;
  try {
    q.pending.push_back(std::move(callback));
  } catch (...) {
    return false;  // out of memory: dropped
  }
  return true;
}

std::size_t MainThreadQueue::Pump() {
  if (t_pumping || !MainThread::IsMain()) return 0;
  std::vector<std::function<void()>> batch;
  {
    QueueState& q = Queue();
    std::lock_guard lock(q.mutex);
    batch.swap(q.pending);
  }
  t_pumping = true;
  std::size_t ran = 0;
  for (auto& callback : batch) {
    ++ran;
    try {
      callback();
    } catch (...) {
      Debug::LogException({"Exception", "MainThreadQueue:Pump:" + CurrentExceptionText()});
    }
  }
  t_pumping = false;
  return ran;
}

void MainThreadQueue::Clear() {
  std::vector<std::function<void()>> dropped;
  QueueState& q = Queue();
  {
    std::lock_guard lock(q.mutex);
    dropped.swap(q.pending);
  }
  // The dropped callbacks are destroyed outside the lock: their captures may post.
}

std::size_t MainThreadQueue::PendingCount() {
  QueueState& q = Queue();
  std::lock_guard lock(q.mutex);
  return q.pending.size();
}

namespace {
struct HookState {
  std::mutex mutex;
  std::vector<std::function<void()>> hooks;  // guarded by mutex
};
HookState& Hooks() {
  static HookState* h = new HookState();  // never destroyed, like the queue
  return *h;
}
}  // namespace

void MainThreadQueue::AddShutdownHook(std::function<void()> hook) {
  if (!hook) return;
  HookState& h = Hooks();
  std::lock_guard lock(h.mutex);
  h.hooks.push_back(std::move(hook));
}

void MainThreadQueue::Shutdown() {
  {
    QueueState& q = Queue();
    std::lock_guard lock(q.mutex);
    q.shutDown = true;
  }
  Clear();
  std::vector<std::function<void()>> hooks;
  {
    HookState& h = Hooks();
    std::lock_guard lock(h.mutex);
    hooks = h.hooks;
  }
  for (const auto& hook : hooks) {
    try {
      hook();
    } catch (...) {
      Debug::LogWarning("MainThreadQueue:Shutdown:a shutdown hook failed: " + CurrentExceptionText());
    }
  }
  const std::size_t left = JoinWorkers();
  if (left > 0)
    Debug::LogWarning("MainThreadQueue:Shutdown:" + std::to_string(left) + " worker(s) still running were left behind");
}

std::size_t MainThreadQueue::RunningWorkers() {
  WorkerState& ws = Workers();
  std::lock_guard lock(ws.mutex);
  ReapFinished(ws.workers);
  return ws.workers.size();
}

bool MainThreadQueue::IsShutDown() {
  QueueState& q = Queue();
  std::lock_guard lock(q.mutex);
  return q.shutDown;
}

void MainThreadQueue::ReopenForTests() {
  QueueState& q = Queue();
  std::lock_guard lock(q.mutex);
  q.shutDown = false;
}

bool MainThreadQueue::StartThread(std::function<void()> work, double joinSeconds) {
  if (!work) return false;
  try {
    auto worker = std::make_shared<Worker>();
    worker->joinSeconds = joinSeconds;
    WorkerState& ws = Workers();
    std::lock_guard lock(ws.mutex);
    ReapFinished(ws.workers);
    ws.workers.reserve(ws.workers.size() + 1);  // so registering cannot fail once the thread runs
    // The worker holds its own record: a worker left behind at shutdown still has its flag.
    worker->thread = std::thread([work = std::move(work), worker]() mutable {
      try {
        work();
      } catch (...) {
        Debug::LogException({"Exception", "MainThreadQueue:StartThread:" + CurrentExceptionText()});
      }
      work = nullptr;  // captures die here, on the worker, before it reports itself done
      std::lock_guard doneLock(worker->mutex);
      worker->done = true;
      worker->finished.notify_all();
    });
    ws.workers.push_back(std::move(worker));
    return true;
  } catch (...) {
    Debug::LogException({"Exception", "MainThreadQueue:StartThread:" + CurrentExceptionText()});
    return false;
  }
}

}  // namespace engine
