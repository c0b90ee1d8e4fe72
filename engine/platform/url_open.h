#pragma once
// Opens a link in the desktop's handler (xdg-open). Each caller names the schemes it allows
// (http and https for pages, mailto for mail); anything else is refused with a warning. The URL
// is handed over as one argument of a spawned process, never through a shell. Without a display
// (neither DISPLAY nor WAYLAND_DISPLAY set), and whenever recording is on (the tests turn it on),
// the call is recorded instead of spawned.
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// True when the URL was handed to the handler (or recorded). Refused: a scheme not in
// `allowedSchemes` (compared without case), an http or https URL without a host, a URL longer
// than kMaxURLBytes, control characters or spaces.
bool OpenURL(std::string_view url, std::initializer_list<std::string_view> allowedSchemes);

class UrlOpener {
 public:
  static constexpr std::size_t kMaxURLBytes = 8192;
  static void recording(bool on);
  static bool recording();
  // The URLs taken while recording (or headless), oldest first; at most the newest 256.
  static const std::vector<std::string>& Recorded();
  static void ResetForTests();  // clears the record; recording stays as set
};

}  // namespace engine
