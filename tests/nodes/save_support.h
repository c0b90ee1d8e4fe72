/*
 * Gives save-file tests an application folder that is removed before and after each test, and
 * helpers that touch its files without going through the nodes. A test authors a node with Asset,
 * lets it save or load, and uses File with the same key to inspect or plant the bytes.
 */
#pragma once
// A clean application folder around every save-file test, and authored asset nodes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/app.h"
#include "nodes/node_support.h"
#include "nodes/node_value.h"
#include "nodes/save.h"
#include "engine/engine.h"
#include "engine/platform/prefs.h"
#include "engine/scene.h"

namespace rEri::nodes_testing {

namespace fs = std::filesystem;

// A file that cannot be opened also reads as an empty string, so existence needs its own check.
inline std::string ReadRaw(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteRaw(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// Every file below folder, relative to it, sorted.
inline std::vector<std::string> FilesIn(const fs::path& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  // With ec, a missing folder gives an empty list instead of an exception.
  for (const auto& e : fs::recursive_directory_iterator(folder, ec))
    if (e.is_regular_file()) names.push_back(fs::relative(e.path(), folder).string());
  std::sort(names.begin(), names.end());
  return names;
}


class SaveTest : public NodeTest {
 protected:
  void SetUp() override {
    NodeTest::SetUp();
    yApp::CanDebug = false;
    std::error_code ec;
    // The folder is removed, not recreated.
    fs::remove_all(Folder(), ec);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(Folder(), ec);
    yApp::ResetForTests();
    NodeTest::TearDown();
  }

 public:
  // These members are public because loader lambdas call Asset through a SaveTest&, which
  // protected access would not allow.
  static fs::path Folder() { return fs::path(yApp::yPersistentDataPath()); }
  static fs::path File(const std::string& key) { return Folder() / (key + ".save"); }

  // An asset node N named name under key, authored with the value authored.
  template <class N, class P>
  N* Asset(const std::string& name, const std::string& key, const P& authored) {
    return engine::Assets::Load<N>(name, [&](N& n) {
      n.nodeValue.nodeSetting.key = key;
      n.nodeValue.value = authored;
    });
  }
};

}  // namespace rEri::nodes_testing
