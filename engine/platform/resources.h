#pragma once
// Read-only text assets below the assets folder, addressed by a relative path without extension.
#include <optional>
#include <string>
#include <string_view>

namespace engine {

struct TextAsset {
  std::string name;  // the last segment of the path it was loaded by
  std::string text;  // UTF-8, byte-order mark removed
};

class Resources {
 public:
  // An empty root goes back to the default.
  static void SetAssetsRoot(std::string root);
  // The set root, else $TOVRIN_ASSETS_DIR, else the build's default folder, else "assets".
  static std::string AssetsRoot();
  // Loads root/path.json, else root/path.txt, else root/path. A missing asset gives nullopt;
  // a path that could leave the root (absolute, "..", backslash) gives nullopt and a warning.
  static std::optional<TextAsset> LoadText(std::string_view path);
};

}  // namespace engine
