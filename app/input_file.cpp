/*
 * Converts an input recording to text and back. The text has a magic line, header lines in a fixed
 * order, one line per event and a closing "end". FormatRecording writes it in one pass;
 * ParseRecording walks it with a Reader, which hands out lines and keeps the first fault with its
 * line number. The result is built aside and moved to the caller at the very end, so a refused
 * text leaves the caller's recording as it was.
 */
#include "app/input_file.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace app {

namespace {

constexpr std::string_view kMagic = "tovrin-input 1";
constexpr std::int64_t kMaxFrames = 2147483647;
// The largest 32-bit int, so the cast of a finger id to int in ParseEvent loses nothing.
constexpr std::int64_t kMaxTouchId = 2147483647;
// A mouse held while leaving the window reports points a little outside it.
constexpr double kLowest = -1, kHighest = 2;

const char* KindName(RecordedEvent::Kind k) {
  switch (k) {
    case RecordedEvent::Kind::Move: return "move";
    case RecordedEvent::Kind::Down: return "down";
    case RecordedEvent::Kind::Up: return "up";
    case RecordedEvent::Kind::Touch: return "touch";
  }
  return "move";
}

// Splits a line on single spaces.
std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> f;
  // The longest valid line, a touch, has 6 fields. Stopping at 8 bounds the work on a long line
  // and still leaves a count that the callers refuse.
  while (!line.empty() && f.size() < 8) {
    const auto sp = line.find(' ');
    f.push_back(line.substr(0, sp));
    if (sp == std::string_view::npos) break;
    line.remove_prefix(sp + 1);
  }
  return f;
}

template <class T>
bool Whole(std::string_view s, T lo, T hi, T& v) {
  // The number must fill the whole field, so "12x" fails, as do a leading space or plus sign.
  // Overflow shows in ec. On failure v may already hold an out-of-range value.
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  return !s.empty() && ec == std::errc() && end == s.data() + s.size() && v >= lo && v <= hi;
}

bool Real(std::string_view s, double lo, double hi, double& v) {
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // from_chars also reads "inf" and "nan", which are no use as a position or a time.
  return !s.empty() && ec == std::errc() && end == s.data() + s.size() && std::isfinite(v) && v >= lo && v <= hi;
}

class Reader {
 public:
  // Keeps a view of the text and the pointer, so both must outlive the reader; why may be null.
  Reader(std::string_view text, std::string* why) : text_(text), why_(why) {}

  // The next line, without its end; false at the end of the text.
  bool Next(std::string_view& line) {
    if (pos_ >= text_.size()) return false;
    const auto nl = text_.find('\n', pos_);
    // A cut number can still look valid, as 0.53 left of 0.537, so a line without its end is
    // refused.
    if (nl == std::string_view::npos) return Fail("the last line has no line end (the file is cut short)");
    line = text_.substr(pos_, nl - pos_);
    pos_ = nl + 1;
    ++number_;
    return true;
  }
  // The next line, which must be "<key> <values...>" with `count` values.
  bool Header(std::string_view key, std::size_t count, std::vector<std::string_view>& values) {
    std::string_view line;
    // Next may have failed with its own reason already; Fail then keeps that one.
    if (!Next(line)) return Fail("the file ends before its \"" + std::string(key) + "\" line");
    values = Fields(line);
    if (values.size() != count + 1 || values[0] != key)
      return Fail("expected \"" + std::string(key) + "\" and " + std::to_string(count) + " value(s)");
    // With the key gone, values[0] is the first value.
    values.erase(values.begin());
    return true;
  }
  // The first message wins, so callers may add their own on top of a deeper one. It returns false
  // so that it can end a caller in one statement.
  bool Fail(const std::string& what) {
    if (!failed_ && why_) *why_ = "line " + std::to_string(number_) + ": " + what;
    failed_ = true;
    return false;
  }
  bool failed() const { return failed_; }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
  // Lines handed out so far, which is the number of the current line counted from 1.
  std::size_t number_ = 0;
  bool failed_ = false;
  std::string* why_;
};

// Reads one event into e. `at` is the index of x: 2 for a move, 3 after a button, 4 after a finger
// id and phase. "12 down 0 0.5 0.25" gives at = 3 and needs exactly 5 fields.
bool ParseEvent(Reader& in, const std::vector<std::string_view>& f, std::int64_t frames, std::int64_t previous,
                RecordedEvent& e) {
  if (f.size() < 2) return in.Fail("an event needs a frame and a kind");
  if (!Whole<std::int64_t>(f[0], 1, frames, e.frame))
    return in.Fail("the frame is not a whole number from 1 to the recording's " + std::to_string(frames) + " frames");
  // The replay walks the events forward once, so frames may repeat but not go back.
  if (e.frame < previous) return in.Fail("the frame is earlier than the event before it");
  std::size_t at = 2;
  if (f[1] == "move") {
    e.kind = RecordedEvent::Kind::Move;
  } else if (f[1] == "down" || f[1] == "up") {
    e.kind = f[1] == "down" ? RecordedEvent::Kind::Down : RecordedEvent::Kind::Up;
    if (f.size() < 3 || !Whole(f[2], 0, 2, e.button)) return in.Fail("the mouse button is not 0, 1 or 2");
    at = 3;
  } else if (f[1] == "touch") {
    e.kind = RecordedEvent::Kind::Touch;
    std::int64_t id = 0;
    if (f.size() < 4 || !Whole<std::int64_t>(f[2], 0, kMaxTouchId, id) || !Whole(f[3], 0, 4, e.phase))
      return in.Fail("a touch needs a finger id and a phase from 0 to 4");
    e.button = static_cast<int>(id);
    at = 4;
  } else {
    return in.Fail("the event kind is not move, down, up or touch");
  }
  if (f.size() != at + 2 || !Real(f[at], kLowest, kHighest, e.x) || !Real(f[at + 1], kLowest, kHighest, e.y))
    return in.Fail("the position is not two numbers from -1 to 2 (fractions of the screen)");
  return true;
}

}  // namespace

std::string FormatRecording(const InputRecording& r) {
  std::string s(kMagic);
  // Room for the widest header, nearly 150 characters with 64-bit counts; a new header field needs
  // a larger buffer.
  char buf[160];
  std::snprintf(buf, sizeof buf, "\nseed %u\nlevels %d %d\ndt %.17g\nplayer %s\nframes %lld\nevents %zu\n", r.seed,
                r.first, r.last, r.dt, r.autoplay ? "auto" : "pointer", static_cast<long long>(r.frames),
                r.events.size());
  s += buf;
  for (const RecordedEvent& e : r.events) {
    // n is the length so far, where the button, phase and position are appended.
    int n = std::snprintf(buf, sizeof buf, "%lld %s ", static_cast<long long>(e.frame), KindName(e.kind));
    if (e.kind == RecordedEvent::Kind::Down || e.kind == RecordedEvent::Kind::Up)
      n += std::snprintf(buf + n, sizeof buf - static_cast<std::size_t>(n), "%d ", e.button);
    else if (e.kind == RecordedEvent::Kind::Touch)
      n += std::snprintf(buf + n, sizeof buf - static_cast<std::size_t>(n), "%d %d ", e.button, e.phase);
    // 17 significant digits bring a double back exactly when it is read.
    std::snprintf(buf + n, sizeof buf - static_cast<std::size_t>(n), "%.17g %.17g\n", e.x, e.y);
    s += buf;
  }
  s += "end\n";
  return s;
}

bool ParseRecording(std::string_view text, InputRecording& out, std::string* why) {
  if (text.size() > kMaxRecordingBytes) {
    if (why) *why = "the file is larger than " + std::to_string(kMaxRecordingBytes >> 20) + " MiB";
    return false;
  }
  Reader in(text, why);
  InputRecording r;
  std::string_view line;
  if (!in.Next(line)) return in.Fail("the file is empty");
  if (line != kMagic) return in.Fail("this is not an input recording (no \"tovrin-input 1\" line)");
  std::vector<std::string_view> v;
  if (!in.Header("seed", 1, v)) return false;
  if (!Whole<std::uint32_t>(v[0], 0, std::numeric_limits<std::uint32_t>::max(), r.seed))
    return in.Fail("the seed is not a whole number from 0 to 4294967295");
  if (!in.Header("levels", 2, v)) return false;
  // The last test refuses a lone zero such as 0 5, which passes the order test.
  if (!Whole(v[0], 0, 560, r.first) || !Whole(v[1], 0, 560, r.last) || r.first > r.last || (r.first == 0) != (r.last == 0))
    return in.Fail("the levels are not A B with 1 <= A <= B <= 560, or 0 0");
  if (!in.Header("dt", 1, v)) return false;
  if (!Real(v[0], 0, 1, r.dt)) return in.Fail("the frame delta is not a number of seconds from 0 to 1");
  if (!in.Header("player", 1, v)) return false;
  if (v[0] != "auto" && v[0] != "pointer") return in.Fail("the player is not \"auto\" or \"pointer\"");
  r.autoplay = v[0] == "auto";
  if (!in.Header("frames", 1, v)) return false;
  if (!Whole<std::int64_t>(v[0], 0, kMaxFrames, r.frames)) return in.Fail("the frame count is not a whole number from 0 to 2147483647");
  std::size_t count = 0;
  if (!in.Header("events", 1, v)) return false;
  // Each event takes at least 10 bytes, which bounds the count before anything is reserved.
  if (!Whole<std::size_t>(v[0], 0, text.size() / 10, count)) return in.Fail("the event count does not fit the file");
  r.events.reserve(count);
  // Frames count from 1, so the first event may have any valid frame.
  std::int64_t previous = 1;
  for (;;) {
    if (!in.Next(line)) return in.Fail("the file ends before its \"end\" line (cut short)");
    if (line == "end") break;
    // Checked before parsing, so the vector does not grow past the space reserved for it.
    if (r.events.size() == count) return in.Fail("more events than the " + std::to_string(count) + " announced");
    RecordedEvent e;
    if (!ParseEvent(in, Fields(line), r.frames, previous, e)) return false;
    previous = e.frame;
    r.events.push_back(e);
  }
  if (r.events.size() != count)
    return in.Fail("only " + std::to_string(r.events.size()) + " of the " + std::to_string(count) + " events announced");
  if (in.Next(line)) return in.Fail("text after the \"end\" line");
  // Next also returns false for a tail without a line end after "end"; the failure it noted is
  // caught here.
  if (in.failed()) return false;
  out = std::move(r);
  return true;
}

}  // namespace app
