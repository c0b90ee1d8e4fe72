/*
 * Records calls under a mutex and delays callbacks by frames. Later turns a delay into a due
 * frame, and PostUntil posts the callback to the main-thread queue again and again until that
 * frame is reached.
 */
#include "engine/platform/sdk_kit.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "engine/engine.h"
#include "engine/threads.h"

namespace engine::sdk {

std::string Call::Text() const {
  std::string out = name + "(";
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (i) out += ", ";
    out += args[i];
  }
  return out + ")";
}

void CallRecorder::Record(std::string name, std::vector<std::string> args) {
  std::lock_guard lock(mutex_);
  // At 4096 entries the oldest 1024 go at once, leaving 3072, so the costly erase at the front
  // does not happen on each call.
  if (calls_.size() >= kLimit) calls_.erase(calls_.begin(), calls_.begin() + kLimit / 4);
  calls_.push_back({std::move(name), std::move(args)});
}

std::vector<Call> CallRecorder::Calls() const {
  std::lock_guard lock(mutex_);
  // Returns a copy, so the caller can walk it without the lock.
  return calls_;
}

std::vector<std::string> CallRecorder::Texts() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> out;
  out.reserve(calls_.size());
  for (const Call& c : calls_) out.push_back(c.Text());
  return out;
}

std::size_t CallRecorder::Count(std::string_view name) const {
  std::lock_guard lock(mutex_);
  return static_cast<std::size_t>(std::count_if(calls_.begin(), calls_.end(), [&](const Call& c) { return c.name == name; }));
}

void CallRecorder::Clear() {
  std::lock_guard lock(mutex_);
  calls_.clear();
}

namespace {
// Waits in the queue, re-posting itself, until its frame has come.
void PostUntil(std::uint64_t due, std::shared_ptr<std::function<void()>> call) {
  // The shared pointer hands the same callable to each new post without copying it; mutable allows
  // it to be moved out.
  MainThreadQueue::Post([due, call = std::move(call)]() mutable {
    if (Time::frameCount() < due) {
      PostUntil(due, std::move(call));
      return;
    }
    (*call)();
  });
}
}  // namespace

void Later(int frames, std::function<void()> call) {
  if (!call) return;
  // Asked in frame 10 with 3 frames, the call is due in frame 13. Negative delays are raised to 0
  // first, as in frame 0 they would wrap to a huge frame number.
  const std::uint64_t due = Time::frameCount() + static_cast<std::uint64_t>(std::max(frames, 0));
  PostUntil(due, std::make_shared<std::function<void()>>(std::move(call)));
}

}  // namespace engine::sdk
