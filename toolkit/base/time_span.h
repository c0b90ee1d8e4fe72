#pragma once
// The one writer of time spans as text: countdowns, timed rewards and the conversion blocks all
// go through ToStringCustom.
#include <string>
#include <string_view>

#include "core/events.h"

namespace rEri {

class yTimeSpan {
 public:
  // Replaces, in this order and each over the text the step before left, every "dd" by the whole
  // days, "hh" by the hours (0..23), "mm" by the minutes and "ss" by the seconds, each with at
  // least two digits and the span's sign ("-01"). Case-sensitive; nothing else changes, and
  // milliseconds are never written: 1 d 2 h 3 min 4 s as "hh:mm" is "02:03".
  static std::string ToStringCustom(TimeSpan span, std::string_view pattern);
};

}  // namespace rEri
