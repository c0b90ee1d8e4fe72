#pragma once
// Saveable nodes for the save-file tests: the generic value and group members on the save level,
// in asset and scene form, and a clean application folder around every test.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/startup.h"
#include "nodes/group.h"
#include "nodes/node_support.h"
#include "nodes/node_value.h"
#include "nodes/save.h"
#include "platform/engine.h"
#include "platform/prefs.h"
#include "platform/scene.h"

namespace rEri::nodes_testing {

namespace NO = rEri::yNode::NodeObject;

template <class T>
class SavedAsset : public NO::ValueNode<NO::NodeSave, T> {
 protected:
  SavedAsset() = default;
};

template <class T>
class SavedMono : public NO::ValueNode<NO::MonoSave, T> {
 protected:
  SavedMono() = default;
  SavedMono(const SavedMono&) = default;
};

// An asset value node of the typed value V on the save level.
template <class V>
class AssetNode final : public NO::ValueHolder<V, SavedAsset> {
 public:
  const char* TypeName() const override { return "AssetNode"; }
};

// A scene value node of the typed value V on the save level.
template <class V>
class MonoNode final : public NO::ValueHolder<V, SavedMono> {
 public:
  MonoNode() = default;
  MonoNode(const MonoNode&) = default;
  const char* TypeName() const override { return "MonoNode"; }
};

class SavedGroupShell : public NO::GroupNode<NO::NodeSave> {
 protected:
  SavedGroupShell() = default;
};

// An asset group owning the group value V on the save level.
template <class V>
class AssetGroup final : public NO::GroupHolder<SavedGroupShell, V> {
 public:
  const char* TypeName() const override { return "AssetGroup"; }
};

namespace fs = std::filesystem;

class SaveTest : public NodeTest {
 protected:
  void SetUp() override {
    NodeTest::SetUp();
    yApp::CanDebug = false;
    std::error_code ec;
    fs::remove_all(Folder(), ec);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(Folder(), ec);
    yApp::ResetForTests();
    NodeTest::TearDown();
  }


 public:
  static fs::path Folder() { return fs::path(yApp::yPersistentDataPath()); }
  static fs::path File(const std::string& key) { return Folder() / (key + ".save"); }

  template <class V, class P>
  AssetNode<V>* Asset(const std::string& name, const std::string& key, const P& authored) {
    return engine::Assets::Load<AssetNode<V>>(name, [&](AssetNode<V>& n) {
      n.nodeValue.nodeSetting.key = key;
      n.nodeValue.value = authored;
    });
  }
};

}  // namespace rEri::nodes_testing
