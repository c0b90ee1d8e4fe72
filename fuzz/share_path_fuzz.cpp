// Feeds arbitrary bytes as a path an event hands to the share, and as a screenshot's file name,
// against a fixture application folder (a file, a sub-folder, a link out, a file beside the
// folder). A path is attached only when it resolves to a regular file inside the folder; a name
// is plain only when it stays a direct child of the folder; nothing throws.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "core/app.h"
#include "engine/log.h"
#include "engine/platform/share_intent.h"
#include "engine/platform/storage.h"
#include "toolkit/share/share.h"
#include "toolkit/share/share_path.h"

namespace fs = std::filesystem;

namespace {

struct Fixture {
  fs::path base;
  std::string folder;  // the application folder, with its closing "/"
  std::string canonicalFolder;
  Fixture() {
    base = fs::temp_directory_path() / ("tovrin-fuzz-share-" + std::to_string(::getpid()));
    fs::remove_all(base);
    engine::Application::SetPersistentDataPath(base.string());
    folder = rEri::yApp::yPath("");
    fs::create_directories(fs::path(folder) / "sub");
    std::ofstream(fs::path(folder) / "shot.png") << "png";
    std::ofstream(fs::path(folder) / "sub" / "inner.png") << "png";
    std::ofstream(base / "outside.sav") << "save";
    std::error_code ec;
    fs::create_symlink(base / "outside.sav", fs::path(folder) / "out.png", ec);
    fs::create_symlink(fs::path(folder) / "shot.png", fs::path(folder) / "in.png", ec);
    fs::create_symlink(base, fs::path(folder) / "up", ec);
    canonicalFolder = fs::canonical(folder).string();
  }
  ~Fixture() {
    std::error_code ec;
    fs::remove_all(base, ec);
  }
};

// The resolved path lies strictly below the folder and is a regular file.
bool Inside(const Fixture& f, std::string_view path) {
  std::error_code ec;
  const fs::path real = fs::canonical(fs::path(path), ec);
  if (ec) return false;
  const std::string s = real.string();
  return s.size() > f.canonicalFolder.size() + 1 && s.compare(0, f.canonicalFolder.size(), f.canonicalFolder) == 0 &&
         s[f.canonicalFolder.size()] == '/' && fs::is_regular_file(real, ec);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static engine::LogSink quiet = [] {
    engine::Debug::SetConsoleOutput(false);
    return engine::LogSink();
  }();
  static const Fixture fixture;
  const std::string input(reinterpret_cast<const char*>(data), size);
  // Inputs without a leading "/" are taken below the folder, so most of them land near the fixture.
  const std::string path = !input.empty() && input[0] == '/' ? input : fixture.folder + input;

  const bool attachable = rEri::ToolShare::IsAttachablePath(path, fixture.folder);
  if (attachable && !Inside(fixture, path)) std::abort();
  engine::ShareIntents::ResetForTests();
  rEri::ShareCross::Share("t", path, false, "image/png");
  const auto& sent = engine::ShareIntents::Recorded();
  if (sent.size() != 1) std::abort();
  if ((sent[0].extras.count(engine::ShareIntents::kExtraStream) == 1) != attachable) std::abort();

  if (rEri::ToolShare::IsPlainFileName(input)) {
    const fs::path joined = (fs::path(fixture.folder) / input).lexically_normal();
    if (joined.parent_path() != fs::path(fixture.folder).lexically_normal().parent_path()) std::abort();
    if (input.find('/') != std::string::npos || input.find("..") != std::string::npos) std::abort();
  }
  quiet.Clear();
  return 0;
}
