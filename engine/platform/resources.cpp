/*
 * Finds a text asset below the assets root and returns it with its short name. The root is the one
 * set in code, else the environment variable, else "assets". LoadText joins the path to it through
 * SafeJoin; a missing file gives nullopt silently, while a refused path, a failed read or a
 * standard exception also logs a warning.
 */
#include "engine/platform/resources.h"

#include <cstdlib>
#include <mutex>

#include "engine/log.h"
#include "engine/platform/storage.h"

namespace engine {
namespace {

std::mutex g_rootMutex;
std::string g_root;  // guarded by g_rootMutex; empty: the default

}  // namespace

void Resources::SetAssetsRoot(std::string root) {
  std::lock_guard lock(g_rootMutex);
  g_root = std::move(root);
}

std::string Resources::AssetsRoot() {
  {
    std::lock_guard lock(g_rootMutex);
    if (!g_root.empty()) return g_root;
  }
  // A variable that is set but empty counts as unset.
  if (const char* env = std::getenv("TOVRIN_ASSETS_DIR"); env && *env) return env;
  return "assets";
}

std::optional<TextAsset> Resources::LoadText(std::string_view path) {
  try {
    std::string why;
    const auto base = SafeJoin(AssetsRoot(), path, &why);
    if (!base) {
      Debug::LogWarning("Resources:LoadText:" + ReportText(path, false) + ":" + why);
      return std::nullopt;
    }
    // The first existing file wins, and if reading it fails, later endings are not tried. The
    // empty ending lets a path name its own extension.
    for (const char* ext : {".json", ".txt", ""}) {
      const std::string file = *base + ext;
      if (!FileIO::Exists(file)) continue;
      auto text = FileIO::ReadAllText(file);
      if (!text) {
        Debug::LogWarning("Resources:LoadText:" + text.error);
        return std::nullopt;
      }
      // "ui/menu" is named "menu"; without a slash the whole path is the name.
      const auto slash = path.rfind('/');
      TextAsset asset;
      asset.name = std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
      asset.text = std::move(*text.value);
      return asset;
    }
  } catch (const std::exception& e) {
    Debug::LogWarning(std::string("Resources:LoadText:") + e.what());
  }
  return std::nullopt;
}

}  // namespace engine
