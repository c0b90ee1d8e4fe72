// Feeds arbitrary bytes to the SNTP reply check as a received datagram. Whatever arrives: an
// accepted reply is at least 48 bytes, in server mode, stratum 1 to 15, with a non-zero
// transmit timestamp, and its time lies within the calendar and in the two eras after 1900.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/platform/datetime.h"
#include "services/time/world_time_sources.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const engine::DateTime origin = *engine::DateTime::Make(1900, 1, 1);
  static const engine::DateTime from = *engine::DateTime::Make(1968, 1, 20, 3, 14, 8);
  static const engine::DateTime to = *engine::DateTime::Make(2104, 2, 26, 9, 42, 24);
  const auto r = rEri::ToolWorldTime::ReadSntpReply(data, size, origin);
  if (r.ok == !r.error.empty()) std::abort();
  if (!r.ok) return 0;
  if (size < 48 || (data[0] & 7) != 4 || data[1] < 1 || data[1] > 15) std::abort();
  bool zero = true;
  for (int i = 40; i < 48; ++i) zero = zero && data[i] == 0;
  if (zero) std::abort();
  if (r.time.Ticks() < from.Ticks() || r.time.Ticks() >= to.Ticks()) std::abort();
  // Any origin: the result is in range or refused, never wrapped.
  if (size >= 2) {
    const auto late = engine::DateTime::FromTicks(engine::DateTime::MaxTicks - data[size - 1] * 1'000'000'000LL);
    const auto r2 = rEri::ToolWorldTime::ReadSntpReply(data, size, *late);
    if (r2.ok && r2.time.Ticks() < late->Ticks()) std::abort();
  }
  return 0;
}
