#pragma once
// Save files and the persistent store.
//
// A node on the save level (NodeSave for assets, MonoSave for scene components: every value node
// and every group) writes its saved form to its own file, reads it back and deletes it. The file
// is the node's key followed by ".save" in the application folder (yApp::yPath): the
// persistent-data directory followed by "/Tovrin/". A "/" in a key makes subfolders, created on
// demand; an empty key gives ".save"; two nodes with one key share one file.
//
// The save text of a saved form (SavedFormText):
// - a single JSON value gives its own text, not JSON: decimal integers, "True"/"False", floats
//   as 32-bit floats in the general format with at most 7 significant digits ("NaN",
//   "Infinity", "-Infinity"), strings as they are, without quotes or escapes;
// - an array or object gives the exact indented JSON of engine::json::Render (two spaces per
//   level, LF, `"name": value`, floats in their exact form with ".0" when needed);
// - null (a node kind without a text form, such as a sprite) and a discarded form (a group form
//   that could not be built, already reported) give nothing: Save then leaves the file alone.
//
// Files are written whole as UTF-8 without byte-order mark, and every write replaces its file
// atomically (temporary file in the same folder, flushed, renamed over the target): a process
// killed at any moment leaves the old file or the new one. A temporary file that a killed
// process left behind is removed by the next successful write of the same file. On reading, a
// leading byte-order mark is skipped and invalid UTF-8 reads as U+FFFD.
//
// Names that would leave the application folder (absolute, a ".." segment, a backslash, NUL)
// are refused with the report "yPersistentData:PathKey:{0}:{1}" (name, reason) and nothing is
// read, written or deleted: keys reach nodes from push payloads and peer messages too.
//
// An empty file is the saved form of the empty text (string nodes) and of no texture (texture
// nodes) and loads as that; every other kind always writes something, so its empty file is
// reported as damaged and changes nothing. (Peer messages still ignore an empty text.)
//
// No operation throws. A failed read, write or delete is reported through yDebug and ends the
// operation; a loaded text that does not convert is reported as "<name>:Load:<file>:<reason>"
// (the file relative to the persistent-data folder, quoted input bounded by
// engine::ReportText) and the node keeps its value; the file stays on disk.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/interfaces.h"
#include "nodes/node_void.h"
#include "engine/platform/texture.h"

namespace rEri {

// The text a saved form leaves in its file; nullopt when there is nothing to write.
std::optional<std::string> SavedFormText(const Token& form);

// The static file store of the save files. Every operation computes its path anew (so each
// creates the folder when it is missing). The writers and DeleteKey return whether they did
// their work.
class yPersistentData final {
 public:
  yPersistentData() = delete;

  static constexpr std::string_view kExtension = ".save";

  // yApp::yPath(key + ".save"); "" (reported) for a name that would leave the folder.
  static std::string PathKey(const std::string& key);

  // The whole file: data as given, UTF-8 without byte-order mark.
  static bool SetString(const std::string& key, std::string_view data);
  // The whole file as text; "" after a report when it cannot be read.
  static std::string GetString(const std::string& key);
  // The same, telling a failed read (nullopt, reported) from an empty file. Only a regular file
  // is read: a link is not followed.
  static std::optional<std::string> TryGetString(const std::string& key);
  // Whether anything (a file, a folder, a link) is at the key's path.
  static bool HasKey(const std::string& key);
  // Logs "yPersistentData:DeleteKey:{0}" while yApp::CanDebug, then deletes the file. A missing
  // file counts as deleted.
  static bool DeleteKey(const std::string& key);
  // Logs "yPersistentData:DeleteAll" while yApp::CanDebug, then deletes the application folder
  // with everything in it.
  static bool DeleteAll();

  static bool SetBytes(const std::string& key, std::span<const std::uint8_t> data);
  // The file's bytes; a missing file is an error: empty, after a report.
  static std::vector<std::uint8_t> GetBytes(const std::string& key);

  // The PNG encoding of a 2D texture to yApp::yPath(file) (no ".save" added). Anything but a
  // live 2D texture is refused with a report.
  static bool SetTexture(const std::string& file, const engine::Texture* texture);
  // fallback when the file does not exist; otherwise a new texture loaded from the file's image,
  // compressed at high quality and uploaded. A file that is no image is reported and gives
  // fallback.
  static engine::Texture2D* GetTexture(const std::string& file, engine::Texture2D* fallback);
};

// The static front of the engine's persistent key-value store.
class yPlayerPrefs final {
 public:
  yPlayerPrefs() = delete;

  // Logs "yPlayerPrefs:SaveAll" while yApp::CanDebug, then flushes the store to storage; a
  // failed flush is reported and the entries stay in memory.
  static bool SaveAll();
  // Logs "yPlayerPrefs:DeleteAll" while yApp::CanDebug, clears the store, then SaveAll().
  static bool DeleteAll();
};

}  // namespace rEri

namespace rEri::yNode::NodeObject {

// The save level over a node base (NodeBase or MonoBase). Holds no fields: it uses only the
// node's Key, its save form (SerializedObject) and its debug switch.
template <class Base>
class SaveLevel : public Base {
 public:
  // Writes SaveText() to the node's file, creating or replacing it; nothing when there is no
  // text.
  void Save();
  // When the node's file exists, applies its text through LoadText().
  void Load();
  // When the node's file exists, deletes it.
  void Delete();

  // The hook of the save file: the text Save writes (nullopt writes nothing) and the application
  // of a loaded text. By default the save form rendered by SavedFormText, and the text written
  // to the save form as a string token (value nodes convert it to their payload, groups parse
  // it). LoadText may throw ConvertError having applied nothing: Load reports it.
  virtual std::optional<std::string> SaveText() const;
  virtual void LoadText(const std::string& text);

 protected:
  SaveLevel() = default;
  SaveLevel(const SaveLevel&) = default;

 private:
  const engine::Object* Self() const { return static_cast<const engine::Object*>(this); }
};

extern template class SaveLevel<NodeBase>;
extern template class SaveLevel<MonoBase>;

// The asset form of the save level.
class NodeSave : public SaveLevel<NodeBase> {
 protected:
  NodeSave() = default;
};

// The scene form of the save level.
class MonoSave : public SaveLevel<MonoBase> {
 protected:
  MonoSave() = default;
  MonoSave(const MonoSave&) = default;
};

}  // namespace rEri::yNode::NodeObject
