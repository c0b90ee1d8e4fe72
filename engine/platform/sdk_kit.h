#pragma once
// The stand-in kit for vendor SDKs. Every SDK the game talks to is an interface with a null
// implementation (the one that ships: it contacts nothing) and a scripted fake for tests. A fake
// records each call it takes (name and argument texts, in order) and delivers its scripted
// callbacks a given number of frames later on the main thread, through the main-thread queue.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine::sdk {

struct Call {
  std::string name;
  std::vector<std::string> args;
  // "name(a, b)"
  std::string Text() const;
};

// Thread-safe: a fake may be called from a worker thread.
class CallRecorder {
 public:
  // Keeps the newest kLimit calls.
  static constexpr std::size_t kLimit = 4096;

  void Record(std::string name, std::vector<std::string> args = {});
  std::vector<Call> Calls() const;
  // Every call as Call::Text(), in order.
  std::vector<std::string> Texts() const;
  std::size_t Count(std::string_view name) const;
  void Clear();

 private:
  mutable std::mutex mutex_;
  std::vector<Call> calls_;
};

// Runs `call` on the main thread in the first main-thread pump of frame Time::frameCount() +
// `frames` or later (frames <= 0: the next pump). Engine::Reset drops what is still waiting.
void Later(int frames, std::function<void()> call);

}  // namespace engine::sdk
