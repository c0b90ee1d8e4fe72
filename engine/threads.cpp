#include "engine/threads.h"

#include <atomic>
#include <exception>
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

void MainThreadQueue::Shutdown() {
  {
    QueueState& q = Queue();
    std::lock_guard lock(q.mutex);
    q.shutDown = true;
  }
  Clear();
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

bool MainThreadQueue::StartThread(std::function<void()> work, [[maybe_unused]] double joinSeconds) {
  if (!work) return false;
  try {
    std::thread([work = std::move(work)]() mutable {
      try {
        work();
      } catch (...) {
        Debug::LogException({"Exception", "MainThreadQueue:StartThread:" + CurrentExceptionText()});
      }
    }).detach();
    return true;
  } catch (...) {
    Debug::LogException({"Exception", "MainThreadQueue:StartThread:" + CurrentExceptionText()});
    return false;
  }
}

}  // namespace engine
