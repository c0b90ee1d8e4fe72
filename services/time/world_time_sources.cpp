/*
 * Fetches the time over UDP or HTTP and sets the world clock with it. Both Refresh methods copy
 * their settings on the caller's side, start the slow work elsewhere and return before a result
 * exists. The two Read functions turn raw bytes or text into a TimeRead without touching a
 * component, and both count from the origin that Awake fills. A good result goes to MnWorldTime; a
 * failed one is reported and leaves the clock as it was.
 */
#include "services/time/world_time_sources.h"

#include <cctype>
#include <charconv>
#include <memory>
#include <utility>

#include "core/ext.h"
#include "engine/platform/http.h"
#include "engine/platform/regex.h"
#include "engine/platform/storage.h"
#include "engine/platform/udp.h"
#include "engine/threads.h"
#include "runtime/startup.h"

namespace rEri::ToolWorldTime {
namespace {

constexpr std::size_t kPacket = 48;
// Seconds in one turn of the 32-bit seconds field; also the divisor that turns the 32-bit fraction
// into a part of a second.
constexpr std::uint64_t kEraSeconds = std::uint64_t{1} << 32;

std::uint32_t BigEndian32(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | std::uint32_t{p[3]};
}

// origin plus `ms` milliseconds (either sign), or an error past the calendar's range.
TimeRead AddMilliseconds(engine::DateTime origin, std::int64_t ms) {
  TimeRead r;
  constexpr std::int64_t kPer = engine::TimeSpan::TicksPerMillisecond;
  // Tested by division before the product is formed, because ms * kPer could overflow for a large
  // count. AddTicks then checks the sum, which also depends on the origin.
  if (ms > engine::DateTime::MaxTicks / kPer || ms < -engine::DateTime::MaxTicks / kPer) {
    r.error = "time out of range: " + std::to_string(ms) + " ms";
    return r;
  }
  const auto t = origin.AddTicks(ms * kPer);
  if (!t) {
    r.error = "time out of range: " + std::to_string(ms) + " ms";
    return r;
  }
  r.ok = true;
  r.time = *t;
  return r;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

// The name and the text for a report, both bounded.
void Report(const engine::Object* context, const std::string& name, std::string_view what, std::string_view text) {
  yDebug::LogExceptionFormat(context, "{0}:{1}:{2}", name, what, engine::ReportText(text, false));
}

}  // namespace

TimeRead ReadSntpReply(const std::uint8_t* data, std::size_t size, engine::DateTime origin) {
  TimeRead r;
  if (!data || size < kPacket) {
    r.error = "short reply: " + std::to_string(data ? size : 0) + " bytes";
    return r;
  }
  // The mode is the low three bits of the first byte; the bits above it are ignored.
  const int mode = data[0] & 0x7;
  if (mode != 4) {
    r.error = "not a server reply: mode " + std::to_string(mode);
    return r;
  }
  const int stratum = data[1];
  if (stratum < 1 || stratum > 15) {
    r.error = "server not synchronised: stratum " + std::to_string(stratum);
    return r;
  }
  // The transmit timestamp takes the last eight of the 48 bytes: whole seconds at offset 40, then
  // the fraction at 44, both big-endian. The size test above covers these reads.
  std::uint64_t seconds = BigEndian32(data + 40);
  const std::uint64_t fraction = BigEndian32(data + 44);
  if (seconds == 0 && fraction == 0) {
    r.error = "zero transmit timestamp";
    return r;
  }
  // A field of 10 becomes 2^32 + 10, ten seconds into the later era, while 2^31 and above stay as
  // they are.
  if (seconds < (std::uint64_t{1} << 31)) seconds += kEraSeconds;
  // The fraction is scaled in 64 bits, so the product fits: 2^31 gives 2^31 * 1000 / 2^32 = 500
  // ms. The division drops what is left below a millisecond.
  const std::uint64_t ms = seconds * 1000 + (fraction * 1000) / kEraSeconds;  // below 2^43: no wrap
  return AddMilliseconds(origin, static_cast<std::int64_t>(ms));
}

TimeRead ReadHttpTime(std::string_view text, const engine::Regex& regex, engine::DateTime origin, std::string* value) {
  TimeRead r;
  const engine::Regex::Match m = regex.First(text);
  if (!m.ok) {
    // LoadTime tests for this prefix to tell a pattern error from a bad value, and cuts its seven
    // characters off for the report. Change both places together.
    r.error = "regex: " + m.error;
    if (value) value->clear();
    return r;
  }
  if (value) *value = m.text;
  // Surrounding spaces and one leading sign, either one, as an integer parse takes them.
  std::string_view digits = Trim(m.text);
  // from_chars takes a minus but no plus, so the plus is removed by hand. That would let "+-5"
  // through as -5, hence the extra test for a minus after a plus.
  const bool plus = !digits.empty() && digits.front() == '+';
  if (plus) digits.remove_prefix(1);
  std::int64_t micros = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), micros);
  if (digits.empty() || (plus && digits.front() == '-') || ec != std::errc() || end != digits.data() + digits.size()) {
    r.error = "not a 64-bit integer";
    return r;
  }
  // Integer division cuts towards zero: 1500 gives 1 ms and -1500 gives -1 ms.
  return AddMilliseconds(origin, micros / 1000);
}

// ---------------------------------------------------------------------------------------------
void WorldTimeBase::Awake() { dateTimeOrigin.Fill(); }

void WorldTimeBase::Refresh() {
  // The base's debug text (":Refresh") is silent here.
}

void WorldTimeBase::Apply(engine::DateTime time) {
  MnWorldTime* clock = MnWorldTime::ins.get();
  if (!clock) {
    engine::Debug::LogWarning(detail::ObjectName(this) + ":Refresh:no MnWorldTime", this);
    return;
  }
  clock->DateTimeUtc(time);
}

void WorldTimeSocket::Refresh() {
  WorldTimeBase::Refresh();
  // The worker reads only these copies: the component may change or go while it runs.
  const engine::Ref<WorldTimeSocket> self(this);
  std::string host = url;
  const int p = port, wait = timeOut;
  const engine::DateTime origin = dateTimeOrigin.dateTime;
  // The name is copied as well, so that a report can still carry it once the component is gone.
  const std::string name = detail::ObjectName(this);
  MnThread::StartThread([self, host = std::move(host), p, wait, origin, name] {
    std::string error;
    TimeRead read;
    {
      // The inner block closes the socket's scope before the result is passed on.
      engine::UdpSocket socket;
      // One buffer serves for the request and then the reply. The low three bits of 0x1B are 3, so
      // a request sent straight back fails the mode test in ReadSntpReply.
      std::uint8_t packet[kPacket] = {0x1B};
      // Each step runs only if the one before it succeeded; the first failure skips the rest and
      // leaves read.ok false.
      if (socket.Open(wait, &error) && socket.Connect(host, p, &error) && socket.Send(packet, sizeof packet, &error)) {
        if (const auto n = socket.Receive(packet, sizeof packet, &error)) {
          read = ReadSntpReply(packet, *n, origin);
          error = read.error;
        }
      }
    }
    if (read.ok) {
      const engine::DateTime time = read.time;
      // Apply sets the world clock, which belongs to the main thread, so it is queued here and not
      // called on the worker.
      MnThread::Register({self, [self, time] { self->Apply(time); }});
    } else {
      // The report goes out even when the component has gone meanwhile.
      engine::MainThreadQueue::Post([self, name, error] { Report(self.get(), name, "Exception", error); });
    }
  }, kJoinSeconds);
}

namespace {

// Parameters are taken by value because the routine outlives the Refresh call that starts it;
// references to the component's strings could dangle across a wait.
engine::Routine LoadTime(engine::Ref<WorldTimeWWW> self, std::string url, std::string pattern, engine::DateTime origin,
                         std::string name) {
  std::shared_ptr<engine::WebRequest> request = engine::WebRequest::Get(url);
  while (!request->isDone()) co_await engine::NextFrame();
  if (!self) co_return;  // the request is released with the routine
  if (!request->error().empty()) {
    Report(self.get(), name, "eRefresh:error", request->error());
    co_return;
  }
  const engine::Regex regex(pattern);
  if (!regex.ok()) {
    Report(self.get(), name, "eRefresh:regex", regex.error());
    co_return;
  }
  // Stays empty when nothing matches, and the report below then shows an empty value. A number
  // outside the calendar's range is reported through the same branch, with its matched text.
  std::string value;
  const TimeRead read = ReadHttpTime(request->text(), regex, origin, &value);
  // Both read and value own their strings, so the response can be released before they are used.
  request.reset();
  if (!read.ok) {
    // A match stopped by its limits is the pattern's fault, not the server's value.
    if (read.error.starts_with("regex: "))
      Report(self.get(), name, "eRefresh:regex", read.error.substr(7));
    else
      Report(self.get(), name, "eRefresh:valueString", value);
    co_return;
  }
  MnWorldTime* clock = MnWorldTime::ins.get();
  if (!clock) {
    engine::Debug::LogWarning(name + ":Refresh:no MnWorldTime", self.get());
    co_return;
  }
  clock->DateTimeUtc(read.time);
}

}  // namespace

void WorldTimeWWW::Refresh() {
  WorldTimeBase::Refresh();
  MnCoroutine* host = MnCoroutine::ins.get();
  const std::string name = detail::ObjectName(this);
  if (!host) {
    engine::Debug::LogWarning(name + ":Refresh:no MnCoroutine", this);
    return;
  }
  host->StartCoroutine(LoadTime(engine::Ref<WorldTimeWWW>(this), url, regex, dateTimeOrigin.dateTime, name));
}

}  // namespace rEri::ToolWorldTime
