// Composite formatting (string.Format).
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "engine/platform/text_format.h"
#include "engine/platform/text_format_detail.h"

namespace engine::text {

using namespace detail;

// A null pointer becomes Kind::None, which formats as nothing; building a string_view from it
// would be undefined.
Arg::Arg(const char* v) : kind_(v ? Kind::Text : Kind::None), text_(v ? std::string_view(v) : std::string_view()) {}

namespace {

// False means the format text was rejected. Something may have been appended by then, so TryFormat
// cuts back to its mark. None, Bool and Text ignore `fmt`.
bool FormatArg(std::string& out, const Arg& a, std::string_view fmt) {
  switch (a.kind()) {
    case Arg::Kind::None:
      return true;
    case Arg::Kind::Bool:
      out.append(a.AsBool() ? "True" : "False");
      return true;
    case Arg::Kind::Int32:
      return FormatIntegerTo(out, a.AsInt(), false, fmt);
    case Arg::Kind::UInt8:
      return FormatIntegerTo(out, a.AsInt(), false, fmt);
    case Arg::Kind::Int64:
      return FormatIntegerTo(out, a.AsInt(), true, fmt);
    case Arg::Kind::Float:
      return FormatFloatingTo(out, a.AsFloat(), true, fmt);
    case Arg::Kind::Double:
      return FormatFloatingTo(out, a.AsDouble(), false, fmt);
    case Arg::Kind::Text:
      out.append(a.AsText());
      return true;
  }
  return false;
}

// Both limits also keep the digit loops within int: a step starts from at most 999999 and so ends
// at 9999999 or less.
constexpr int kIndexLimit = 1000000;
constexpr int kWidthLimit = 1000000;

// Valid only after ParseItem has returned true; a failed parse can leave some members changed.
struct Item {
  int index = 0;
  int width = 0;
  bool left = false;
  std::size_t fmt_begin = 0, fmt_end = 0;  // raw format text (with "{{" "}}" escapes) in the input
  bool has_escapes = false;
  std::size_t end = 0;  // one past the closing '}'
};

// Parses the item whose '{' is at `open`. Returns false when it is malformed.
bool ParseItem(std::string_view f, std::size_t open, Item& item) {
  // For "{0,-8:X2}" with `open` at 0 the result is index 0, width 8, left aligned, format text
  // from 6 to 8 and end 9.
  const std::size_t len = f.size();
  std::size_t pos = open + 1;
  // The index must follow the brace directly: "{}" and "{ 0}" are malformed, though spaces after
  // the index are accepted.
  if (pos == len || f[pos] < '0' || f[pos] > '9') return false;
  int index = 0;
  char ch;
  do {
    index = index * 10 + (f[pos] - '0');
    ++pos;
    if (pos == len) return false;
    ch = f[pos];
  } while (ch >= '0' && ch <= '9' && index < kIndexLimit);
  if (index >= kIndexLimit) return false;
  while (pos < len && (ch = f[pos]) == ' ') ++pos;
  int width = 0;
  bool left = false;
  if (ch == ',') {
    ++pos;
    while (pos < len && f[pos] == ' ') ++pos;
    if (pos == len) return false;
    ch = f[pos];
    if (ch == '-') {
      left = true;
      ++pos;
      if (pos == len) return false;
      ch = f[pos];
    }
    if (ch < '0' || ch > '9') return false;
    do {
      width = width * 10 + (ch - '0');
      ++pos;
      if (pos == len) return false;
      ch = f[pos];
    } while (ch >= '0' && ch <= '9' && width < kWidthLimit);
    if (width >= kWidthLimit) return false;  // .NET pads up to 9999999; we refuse such widths
  }
  while (pos < len && (ch = f[pos]) == ' ') ++pos;
  item.has_escapes = false;
  if (ch == ':') {
    ++pos;
    item.fmt_begin = pos;
    // A doubled brace belongs to the format text, a single '}' ends it and a single '{' is an
    // error. Pairs are taken first, so "{0:X}}" reads its two braces as an escape and then fails
    // for want of an end.
    for (;;) {
      if (pos == len) return false;
      ch = f[pos++];
      if (ch == '{') {
        if (pos < len && f[pos] == '{') {
          ++pos;
          item.has_escapes = true;
        } else {
          return false;
        }
      } else if (ch == '}') {
        if (pos < len && f[pos] == '}') {
          ++pos;
          item.has_escapes = true;
        } else {
          // Steps back onto the closing brace, where the branch without a format also stands, so
          // one check below serves both.
          --pos;
          break;
        }
      }
    }
    item.fmt_end = pos;
  } else {
    item.fmt_begin = item.fmt_end = pos;
  }
  if (pos >= len || f[pos] != '}') return false;
  item.index = index;
  item.width = width;
  item.left = left;
  item.end = pos + 1;
  return true;
}

// Cuts what was appended after `base` back to `cap` bytes, never inside a UTF-8 sequence.
void CutTo(std::string& out, std::size_t base, std::size_t cap) {
  // Needs more than `cap` bytes after `base`, because out[end] is the first byte to be dropped.
  // With cap 2 and "a" followed by C3 A9, `end` starts on A9, moves back to C3 and leaves "a".
  std::size_t end = base + cap;
  while (end > base && (static_cast<unsigned char>(out[end]) & 0xC0) == 0x80) --end;
  out.resize(end);
}

}  // namespace

// Appends to `out` and leaves what was there. False means that something was malformed or
// rejected, or that the cap was exceeded; the text is still usable in each case.
bool TryFormat(std::string_view format, std::span<const Arg> args, std::string& out, std::size_t cap) {
  bool ok = true;
  const std::size_t len = format.size();
  const std::size_t base = out.size();
  std::size_t pos = 0;
  std::string unescaped;
  while (pos < len) {
    // Tested before each piece, so the output can pass the cap by one piece before it is cut.
    if (out.size() - base > cap) {
      CutTo(out, base, cap);
      return false;
    }
    const char ch = format[pos];
    if (ch == '}') {
      if (pos + 1 < len && format[pos + 1] == '}') {
        out.push_back('}');
        pos += 2;
      } else {
        out.push_back('}');  // unpaired: kept
        ok = false;
        ++pos;
      }
      continue;
    }
    if (ch != '{') {
      // copy a run of plain text
      std::size_t next = pos;
      while (next < len && format[next] != '{' && format[next] != '}') ++next;
      out.append(format.substr(pos, next - pos));
      pos = next;
      continue;
    }
    if (pos + 1 < len && format[pos + 1] == '{') {
      out.push_back('{');
      pos += 2;
      continue;
    }
    Item item;
    if (!ParseItem(format, pos, item)) {
      // Only the brace is used up, so later items still work: "{x{0}" with the argument 5 gives
      // "{x5".
      out.push_back('{');  // malformed: the brace is kept, the rest is read as text
      ok = false;
      ++pos;
      continue;
    }
    std::string_view fmt = format.substr(item.fmt_begin, item.fmt_end - item.fmt_begin);
    // `fmt` then points into `unescaped`, which lives outside the loop and stays unchanged until
    // the next item with escapes. "a}}b" becomes "a}b".
    if (item.has_escapes) {
      unescaped.clear();
      for (std::size_t i = 0; i < fmt.size(); ++i) {
        unescaped.push_back(fmt[i]);
        if ((fmt[i] == '{' || fmt[i] == '}') && i + 1 < fmt.size() && fmt[i + 1] == fmt[i]) ++i;
      }
      fmt = unescaped;
    }
    const std::size_t mark = out.size();
    // The index is tested first, so `args` is not read out of range. With two arguments "{5}"
    // stays in the output as "{5}".
    if (static_cast<std::size_t>(item.index) >= args.size() || !FormatArg(out, args[static_cast<std::size_t>(item.index)], fmt)) {
      out.resize(mark);
      out.append(format.substr(pos, item.end - pos));  // no such argument or rejected format: kept whole
      ok = false;
      pos = item.end;
      continue;
    }
    const std::size_t width = static_cast<std::size_t>(item.width);
    if (width > 0) {
      // Padding goes by this count and not by bytes: a count of 3 with width 5 adds two spaces. A
      // longer value is not cut.
      const std::size_t units = Utf16Length(std::string_view(out).substr(mark));
      if (units < width) {
        if (item.left) {
          out.append(width - units, ' ');
        } else {
          out.insert(mark, width - units, ' ');
        }
      }
    }
    pos = item.end;
  }
  // The last piece has had no check yet, since the one in the loop runs at the start of the next
  // pass.
  if (out.size() - base > cap) {
    CutTo(out, base, cap);
    return false;
  }
  return ok;
}

// Doubles each brace so that TryFormat turns it back into one: "a{b" becomes "a{{b" and prints as
// "a{b".
std::string FormatLiteral(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    out += c;
    if (c == '{' || c == '}') out += c;
  }
  return out;
}

// Drops TryFormat's result, so a malformed format shows up in the text itself and not as an error.
// The default cap applies.
std::string Format(std::string_view format, std::span<const Arg> args) {
  std::string out;
  TryFormat(format, args, out);
  return out;
}

}  // namespace engine::text
