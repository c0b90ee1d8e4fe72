#include "engine/routine.h"

#include <algorithm>
#include <exception>

#include "engine/engine.h"
#include "engine/internal/guard.h"
#include "engine/log.h"
#include "engine/scene.h"

namespace engine {

namespace {
std::vector<std::shared_ptr<RoutineRecord>> g_routines;  // in start order
std::uint64_t g_seq = 0;

void Report(const RoutineRecord& r, const std::exception_ptr& e) { detail::LogException(e, r.host.get(), "Routine"); }

void DestroyFrames(RoutineRecord& r) {
  for (auto it = r.stack.rbegin(); it != r.stack.rend(); ++it) it->destroy();
  r.stack.clear();
}

bool HostCanRun(const RoutineRecord& r) {
  const Component* h = r.host.get();
  return h && h->gameObject() && h->gameObject()->activeInHierarchy();
}

// Resumes the innermost routine; finished nested routines hand control back to their caller
// at once. Stops at the next real wait, at the end, or when the routine was stopped.
void Advance(RoutineRecord& r) {
  r.running = true;
  r.wait = WaitKind::None;
  while (!r.stack.empty() && !r.stopped) {
    auto top = r.stack.back();
    r.wait = WaitKind::None;
    top.resume();
    if (top.done()) {
      std::exception_ptr err = top.promise().error;
      top.destroy();
      r.stack.pop_back();
      if (err) {
        Report(r, err);
        r.stopped = true;
        break;
      }
      continue;  // the caller goes on in the same step
    }
    if (r.wait == WaitKind::Nested) continue;  // run the nested routine's first step now
    break;
  }
  r.running = false;
  if (r.stack.empty()) r.finished = true;
  if (r.stopped || r.finished) DestroyFrames(r);
}

bool Due(const RoutineRecord& r) {
  switch (r.wait) {
    case WaitKind::NextFrame:
      return Time::frameCount() >= r.readyFrame;
    case WaitKind::Seconds:
      return Time::frameCount() >= r.readyFrame && Time::timeAsDouble() >= r.until;
    case WaitKind::SecondsRealtime:
      return Time::frameCount() >= r.readyFrame && Time::realtimeSinceStartupAsDouble() >= r.until;
    case WaitKind::Async:
      return !r.async || r.async->isDone();
    default:
      return false;
  }
}

void Sweep() {
  std::erase_if(g_routines, [](const std::shared_ptr<RoutineRecord>& r) {
    return (r->stopped || r->finished) && !r->running;
  });
}

template <class Pred>
void ResumeWhere(Pred&& due) {
  // Routines started during this pass first run at their start and wait for a later pass.
  // The checks run no other code; a record is held only while code of its own runs (its frames'
  // destructors, its next step), which may start or clear routines.
  const std::size_t n = g_routines.size();
  for (std::size_t i = 0; i < n && i < g_routines.size(); ++i) {
    RoutineRecord* r = g_routines[i].get();
    if (r->stopped || r->finished || r->running) continue;
    if (!HostCanRun(*r)) {
      const auto hold = g_routines[i];
      r->stopped = true;
      DestroyFrames(*r);
      continue;
    }
    if (due(*r)) {
      const auto hold = g_routines[i];
      Advance(*r);
    }
  }
  Sweep();
}
}  // namespace

RoutineRecord::~RoutineRecord() {
  for (auto it = stack.rbegin(); it != stack.rend(); ++it) it->destroy();
}

bool Coroutine::IsRunning() const { return r_ && !r_->stopped && !r_->finished; }

namespace detail {
void SetWait(RoutineRecord* r, WaitKind k, double seconds) {
  if (!r) return;
  r->wait = k;
  // Every wait ends in a later frame, also a wait of zero seconds.
  r->readyFrame = Time::frameCount() + 1;
  if (k == WaitKind::Seconds) r->until = Time::timeAsDouble() + seconds;
  if (k == WaitKind::SecondsRealtime) r->until = Time::realtimeSinceStartupAsDouble() + seconds;
}
void SetAsyncWait(RoutineRecord* r, std::shared_ptr<AsyncOperation> op) {
  if (!r) return;
  r->wait = WaitKind::Async;
  r->async = std::move(op);
}
bool AsyncDone(const AsyncOperation& op) { return op.isDone(); }
}  // namespace detail

Coroutine Routines::Start(Component* host, Routine routine) {
  if (!routine) return {};
  if (!host || !host->IsAlive()) return {};
  if (!host->gameObject() || !host->gameObject()->activeInHierarchy()) {
    Debug::LogWarning("Routine could not be started because the object '" +
                          (host->gameObject() ? host->gameObject()->name() : std::string()) + "' is inactive",
                      host);
    return {};
  }
  auto rec = std::make_shared<RoutineRecord>();
  rec->host = Ref<Component>(host);
  rec->seq = ++g_seq;
  auto h = routine.release();
  h.promise().record = rec.get();
  rec->stack.push_back(h);
  g_routines.push_back(rec);
  Advance(*rec);
  return Coroutine(rec);
}

void Routines::Stop(const Coroutine& c) {
  const auto& r = c.record();
  if (!r || r->stopped || r->finished) return;
  r->stopped = true;
  if (!r->running) DestroyFrames(*r);
}

void Routines::StopAll(const Component* host) {
  if (!host) return;
  for (auto& r : g_routines)
    if (!r->stopped && !r->finished && r->host.get() == host) {
      r->stopped = true;
      if (!r->running) DestroyFrames(*r);
    }
}

void Routines::StopAllBelow(const GameObject* root) {
  if (!root) return;
  for (auto& r : g_routines) {
    const Component* h = r->host.get();
    if (!h || r->stopped || r->finished) continue;
    if (h->transform()->IsChildOf(root->transform())) {
      r->stopped = true;
      if (!r->running) DestroyFrames(*r);
    }
  }
}

void Routines::ResumePhase() {
  ResumeWhere([](const RoutineRecord& r) { return Due(r); });
}

void Routines::EndOfFramePhase() {
  ResumeWhere([](const RoutineRecord& r) { return r.wait == WaitKind::EndOfFrame; });
}

std::size_t Routines::Count() {
  return static_cast<std::size_t>(std::count_if(g_routines.begin(), g_routines.end(), [](auto& r) {
    return !r->stopped && !r->finished;
  }));
}

void Routines::Clear() {
  for (auto& r : g_routines) {
    r->stopped = true;
    if (!r->running) DestroyFrames(*r);
  }
  g_routines.clear();
}

}  // namespace engine
