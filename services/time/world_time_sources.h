#pragma once
// The network time sources that set the world clock: an SNTP exchange over UDP on a worker
// thread, and a time value read from an HTTP response on the routine host.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/base.h"
#include "engine/platform/datetime.h"
#include "services/time/mn_world_time.h"

namespace engine {
class Regex;
}

namespace rEri::ToolWorldTime {

// What a source read: the time, or why there is none.
struct TimeRead {
  bool ok = false;
  engine::DateTime time;
  std::string error;
};

// A server reply: at least 48 bytes, mode 4 (server), stratum 1 to 15, a non-zero transmit
// timestamp. Seconds below 2^31 belong to the era that starts in February 2036 (the 32-bit
// field wraps then). The result is `origin` plus the timestamp in whole milliseconds; one past
// year 9999 is an error.
TimeRead ReadSntpReply(const std::uint8_t* data, std::size_t size, engine::DateTime origin);

// The first match of `regex` in `text` (empty when none) read as a signed 64-bit count of
// microseconds after `origin`, cut to whole milliseconds. `value` gets the matched text.
TimeRead ReadHttpTime(std::string_view text, const engine::Regex& regex, engine::DateTime origin,
                      std::string* value = nullptr);

class WorldTimeBase : public BaseWork {
 public:
  // The date at which the source's time value is zero.
  yDateTime dateTimeOrigin;
  // The SNTP server's host name, or the HTTP source's request URL.
  std::string url;

  // Asks the source for the time. The work switch does not stop it.
  virtual void Refresh();

 protected:
  void Awake() override;
  // Hands `time` to the world clock (main thread).
  void Apply(engine::DateTime time);
};

class WorldTimeSocket : public WorldTimeBase {
 public:
  static constexpr double kJoinSeconds = 5.0;

  // Send and receive time-out, milliseconds.
  int timeOut = 5000;
  int port = 123;

  const char* TypeName() const override { return "WorldTimeSocket"; }
  void Refresh() override;
};

class WorldTimeWWW : public WorldTimeBase {
 public:
  std::string regex = R"((?<=\btime=")[^"]*)";

  const char* TypeName() const override { return "WorldTimeWWW"; }
  void Refresh() override;
};

}  // namespace rEri::ToolWorldTime
