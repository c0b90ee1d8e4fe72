#pragma once
// The main thread, the hand-off of callbacks from any thread to it, and worker threads.
#include <cstddef>
#include <functional>

namespace engine {

// The main thread is the first thread that calls Bind(); until then it is the thread that
// initialised this layer's statics (the program's initial thread).
class MainThread {
 public:
  static void Bind();
  static bool IsMain();
};

// Callbacks queued from any thread and run on the main thread by Pump().
//
// A callback that acts on a component must carry a checked handle (Ref<T>) and test it when it
// runs: the component may be gone by then. That check is the caller's business.
//
// Every worker is registered. Shutdown() waits for each within its own join time-out and joins
// it; one still running then is left behind (detached, reported). After Shutdown() every later
// Post (a worker finishing late) is dropped, so nothing runs once the program has torn its
// state down.
class MainThreadQueue {
 public:
  // Any thread. An empty callback is ignored. Returns false when it was dropped (shut down).
  static bool Post(std::function<void()> callback);

  // Main thread only (elsewhere it does nothing and returns 0). Takes the whole pending list and
  // runs it in posting order outside the lock; callbacks posted meanwhile wait for the next Pump.
  // A callback that throws is logged as an exception and the rest still run. A Pump called
  // from inside a callback does nothing. Returns the number of callbacks run.
  static std::size_t Pump();

  // Drops the pending callbacks.
  static void Clear();
  static std::size_t PendingCount();

  // Drops the pending callbacks and every later Post, then joins the workers (see above).
  // Main thread; not from inside a worker.
  static void Shutdown();
  static bool IsShutDown();
  // Undoes Shutdown so one test process can test it and go on.
  static void ReopenForTests();

  // Workers started and not yet finished.
  static std::size_t RunningWorkers();

  // Runs work on a new registered thread and returns at once. An exception thrown by the work is
  // caught on that thread and logged (the entry reaches the main thread through this queue).
  // Returns false, with an error logged, when no thread could be started.
  // `joinSeconds` is how long shutdown waits for this worker before leaving it behind.
  static bool StartThread(std::function<void()> work, double joinSeconds = 5.0);

  // Any thread. `hook` runs on the main thread inside every Shutdown, after later Posts are
  // refused and before the workers are waited for: work blocked in a call of its own (a socket
  // read) is interrupted there so its worker ends within its join time-out. Kept for the process.
  static void AddShutdownHook(std::function<void()> hook);
};

}  // namespace engine
