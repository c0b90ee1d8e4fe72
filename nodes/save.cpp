/*
 * Keeps node values as one file per key below the application folder, reads and writes PNG
 * textures there, and fronts the engine's preference store. A node's Save renders its form to text
 * and hands it to the static store; Load goes the other way, looking for the entry first and then
 * giving the text to the node's own conversion. Operations that take a name turn it into a checked
 * path before they touch the disk, and an empty path means the refusal is already logged, so they
 * stop. Failures are logged and come back as false, nullopt, an empty result or the fallback.
 */
#include "nodes/save.h"

#include <exception>
#include <limits>
#include <system_error>


#include "core/ext.h"
#include "core/app.h"
#include "core/value.h"
#include "nodes/node_value.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/platform/prefs.h"
#include "engine/platform/storage.h"
#include "engine/platform/text_format.h"

namespace rEri {
namespace {

// A name below the application folder, or "" after the report "yPersistentData:<what>:{0}:{1}".
std::string SafePath(const std::string& name, const std::string& shown, const char* what) {
  std::string why;
  // The check runs before yPath, so a refused name is not turned into a path. The empty string
  // returned here is the signal that the callers test.
  if (!engine::IsSafeRelativePath(name, &why)) {
    yDebug::LogExceptionFormat(std::string("yPersistentData:") + what + ":{0}:{1}", engine::ReportText(shown, false), why);
    return {};
  }
  return yApp::yPath(name);
}

// The file name is checked as given, extension included, so the same string serves as path and as
// shown name. PathKey needs two strings because it appends an extension that its report leaves
// out.
std::string FilePath(const std::string& file) { return SafePath(file, file, "PathFile"); }

// Folds the outcome of a write into a bool. The operation name goes into the report, which is how
// the log tells SetString, SetBytes and SetTexture apart.
bool Written(const char* operation, const engine::FileResult& r) {
  if (!r) {
    yDebug::LogExceptionFormat(std::string("yPersistentData:") + operation + ":{0}", r.error);
    return false;
  }
  return true;
}

void DebugLine(const std::string& text) {
  if (yApp::CanDebug) engine::Debug::Log(text);
}

}  // namespace

// Nullopt and "" mean different things to Save: nullopt leaves an existing file as it is, while
// the form of an empty string gives "" and replaces the file with an empty one.
std::optional<std::string> SavedFormText(const Token& form) {
  if (form.is_discarded() || form.is_null()) return std::nullopt;
  return TokenText(form);
}

// ---------------------------------------------------------------------------------------------
std::string yPersistentData::PathKey(const std::string& key) {
  try {
    // The extension is added before the check, so the name that is checked is the name that is
    // used: key "a/b" is checked as "a/b.save" and reported as "a/b".
    return SafePath(key + std::string(kExtension), key, "PathKey");
  } catch (...) {
    yDebug::LogExceptionFormat("yPersistentData:PathKey:{0}:{1}", engine::ReportText(key, false),
                               engine::CurrentExceptionText());
    return {};
  }
}

bool yPersistentData::SetString(const std::string& key, std::string_view data) {
  const std::string path = PathKey(key);
  if (path.empty()) return false;
  return Written("SetString", engine::FileIO::WriteAllText(path, data));
}

// A refused key, a failed read and an empty file all give "" here. Code that must tell them apart,
// as Load does, calls TryGetString.
std::string yPersistentData::GetString(const std::string& key) {
  std::optional<std::string> text = TryGetString(key);
  return text ? std::move(*text) : std::string();
}

std::optional<std::string> yPersistentData::TryGetString(const std::string& key) {
  const std::string path = PathKey(key);
  if (path.empty()) return std::nullopt;
  // HasKey counts a link as present, so a link in the file's place gets as far as this read and
  // ends in the report below instead of passing for a missing file.
  engine::Result<std::string> r = engine::FileIO::ReadAllText(path, engine::FileIO::Links::Refuse);
  if (!r) {
    yDebug::LogExceptionFormat("yPersistentData:GetString:{0}", r.error);
    return std::nullopt;
  }
  // The limit is the largest size_t, so nothing is cut off; the call is made only for its UTF-8
  // conversion. That conversion builds a new string and may throw, hence the try.
  try {
    // Read as UTF-8: a bad sequence becomes U+FFFD, so every later text form is valid.
    return engine::text::TruncateCodePoints(*r.value, std::numeric_limits<std::size_t>::max());
  } catch (...) {
    yDebug::LogExceptionFormat("yPersistentData:GetString:{0}:{1}", engine::ReportText(key, false),
                               engine::CurrentExceptionText());
    return std::nullopt;
  }
}

bool yPersistentData::HasKey(const std::string& key) {
  const std::string path = PathKey(key);
  // Anything in the file's place counts, so a folder or a link there is reported, not skipped.
  return !path.empty() && engine::FileIO::Entry(path) != engine::FileIO::EntryKind::None;
}

bool yPersistentData::DeleteKey(const std::string& key) {
  // Logged before the path check, so a refused key shows up in the debug log too.
  DebugLine("yPersistentData:DeleteKey:" + engine::ReportText(key, false));
  const std::string path = PathKey(key);
  if (path.empty()) return false;
  const engine::FileResult r = engine::FileIO::Delete(path);
  if (!r) {
    yDebug::LogExceptionFormat("yPersistentData:DeleteKey:{0}", r.error);
    return false;
  }
  return true;
}

bool yPersistentData::DeleteAll() {
  DebugLine("yPersistentData:DeleteAll");
  try {
    // Trailing slashes are dropped so that the path names the directory itself: "/data/Tovrin/"
    // becomes "/data/Tovrin". The size test ends the loop at one character, so the string cannot
    // become empty.
    std::string folder = yApp::yPersistentDataPath();
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    const engine::FileResult r = engine::FileIO::DeleteDirectory(folder);
    if (!r) {
      yDebug::LogExceptionFormat("yPersistentData:DeleteAll:{0}", r.error);
      return false;
    }
    return true;
  } catch (...) {
    yDebug::LogExceptionFormat("yPersistentData:DeleteAll:{0}", engine::CurrentExceptionText());
    return false;
  }
}

bool yPersistentData::SetBytes(const std::string& key, std::span<const std::uint8_t> data) {
  const std::string path = PathKey(key);
  if (path.empty()) return false;
  return Written("SetBytes", engine::FileIO::WriteAllBytes(path, data));
}

// An empty vector stands for a refused key, a failed read and an empty file alike; only the log
// tells them apart.
std::vector<std::uint8_t> yPersistentData::GetBytes(const std::string& key) {
  const std::string path = PathKey(key);
  if (path.empty()) return {};
  engine::Result<std::vector<std::uint8_t>> r = engine::FileIO::ReadAllBytes(path, engine::FileIO::Links::Refuse);
  if (!r) {
    yDebug::LogExceptionFormat("yPersistentData:GetBytes:{0}", r.error);
    return {};
  }
  return std::move(*r.value);
}

bool yPersistentData::SetTexture(const std::string& file, const engine::Texture* texture) {
  try {
    // The cast gives null both for a null pointer and for another kind of texture, so a single
    // test covers these and a texture that is no longer alive.
    const auto* texture2D = dynamic_cast<const engine::Texture2D*>(texture);
    if (!texture2D || !texture2D->IsAlive()) {
      yDebug::LogExceptionFormat("yPersistentData:SetTexture:{0}:not a 2D texture", engine::ReportText(file, false));
      return false;
    }
    const std::string path = FilePath(file);
    if (path.empty()) return false;
    // Encoding is finished before the file is opened for writing, so a texture that cannot be
    // encoded leaves the earlier file as it was.
    const std::vector<std::uint8_t> png = ExtTexture2D::yEncodeToPNG(texture2D);
    if (png.empty()) return false;  // reported by the encoder
    return Written("SetTexture", engine::FileIO::WriteAllBytes(path, png));
  } catch (...) {
    yDebug::LogExceptionFormat("yPersistentData:SetTexture:{0}:{1}", engine::ReportText(file, false),
                               engine::CurrentExceptionText());
    return false;
  }
}

engine::Texture2D* yPersistentData::GetTexture(const std::string& file, engine::Texture2D* fallback) {
  try {
    const std::string path = FilePath(file);
    // A missing file is an expected case and gives the fallback without a report; a file that
    // exists but cannot be read is reported below.
    if (path.empty() || !engine::FileIO::Exists(path)) return fallback;
    const engine::Result<std::vector<std::uint8_t>> bytes = engine::FileIO::ReadAllBytes(path);
    if (!bytes) {
      yDebug::LogExceptionFormat("yPersistentData:GetTexture:{0}", bytes.error);
      return fallback;
    }
    auto* texture = engine::New<engine::Texture2D>(2, 2);
    if (!texture->LoadImage(*bytes.value)) {
      // The loader left its placeholder: not worth handing out.
      engine::DestroyImmediate(texture);
      yDebug::LogExceptionFormat("yPersistentData:GetTexture:{0}:not an image", engine::ReportText(file, false));
      return fallback;
    }
    // Compress comes before Apply so that the upload carries the compressed pixels. Each
    // successful call creates another texture and keeps no reference to it, so its lifetime is up
    // to the caller.
    texture->Compress(true);
    texture->Apply();
    return texture;
  } catch (...) {
    yDebug::LogExceptionFormat("yPersistentData:GetTexture:{0}:{1}", engine::ReportText(file, false),
                               engine::CurrentExceptionText());
    return fallback;
  }
}

// ---------------------------------------------------------------------------------------------
bool yPlayerPrefs::SaveAll() {
  DebugLine("yPlayerPrefs:SaveAll");
  try {
    const engine::FileResult r = engine::PlayerPrefs::Save();
    if (!r) {
      yDebug::LogExceptionFormat("yPlayerPrefs:SaveAll:{0}", r.error);
      return false;
    }
    return true;
  } catch (...) {
    yDebug::LogExceptionFormat("yPlayerPrefs:SaveAll:{0}", engine::CurrentExceptionText());
    return false;
  }
}

// Clearing acts on the store in memory and SaveAll carries it to storage. A false result can
// therefore mean that the entries are gone from memory but the flush failed.
bool yPlayerPrefs::DeleteAll() {
  DebugLine("yPlayerPrefs:DeleteAll");
  try {
    engine::PlayerPrefs::DeleteAll();
  } catch (...) {
    yDebug::LogExceptionFormat("yPlayerPrefs:DeleteAll:{0}", engine::CurrentExceptionText());
    return false;
  }
  return SaveAll();
}

}  // namespace rEri

namespace rEri::yNode::NodeObject {

template <class Base>
void SaveLevel<Base>::Save() {
  rEri::detail::Guarded(Self(), "Save", [&] {
    // SaveText is virtual, so a node kind can supply its own text. Without a text the function
    // returns before both the debug line and the write.
    const std::optional<std::string> text = SaveText();
    if (!text) return;
    if (this->CanDebug()) engine::Debug::Log(this->Name() + ":Save:" + engine::ReportText(*text), Self());
    // The result can be dropped because the store has already reported a failure.
    yPersistentData::SetString(this->Key(), *text);
  });
}

namespace {

// The empty text of a string node and the absent texture of a texture node save as an empty
// file, so such a file is their value; every other kind always writes something.
template <class Base, class T>
bool ApplyEmpty(SaveLevel<Base>* self, const T& empty) {
  // Base does not tell which payload the node holds, so the asset and the scene form are both
  // tried for this T. False means that the node holds another payload type and the caller should
  // try the next one.
  auto* node = dynamic_cast<ValueNode<NodeSave, T>*>(self);
  if (node) {
    node->Value(empty);
    return true;
  }
  auto* mono = dynamic_cast<ValueNode<MonoSave, T>*>(self);
  if (mono) mono->Value(empty);
  return mono != nullptr;
}

template <class Base>
bool ApplyEmptyFile(SaveLevel<Base>* self) {
  // The chain stops at the first payload type that fits. The text case passes an optional that
  // holds "", not nullopt, so the node ends up with an empty text and not with no text.
  return ApplyEmpty(self, std::optional<std::string>(std::string())) ||
         ApplyEmpty(self, engine::Ref<engine::Texture>()) || ApplyEmpty(self, engine::Ref<engine::Texture2D>());
}

}  // namespace

template <class Base>
void SaveLevel<Base>::Load() {
  rEri::detail::Guarded(Self(), "Load", [&] {
    // The key is read once, so the existence test, the read and the reported path all concern the
    // same file.
    const std::string key = this->Key();
    if (!yPersistentData::HasKey(key)) return;
    const std::optional<std::string> text = yPersistentData::TryGetString(key);
    if (!text) return;
    if (this->CanDebug()) engine::Debug::Log(this->Name() + ":Load:" + engine::ReportText(*text), Self());
    const std::string operation = "Load:" + engine::ShownPath(yPersistentData::PathKey(key));
    // An empty text is handled before LoadText because it is a value for text and texture nodes
    // only; passed on, it would reach the conversion of every other kind.
    if (text->empty()) {
      if (!ApplyEmptyFile(this))
        yDebug::LogExceptionFormat(Self(), "{0}:{1}:the file is empty (damaged)", this->Name(), operation);
      return;
    }
    // Caught here and not left to the outer guard, so that the report names the file as well as
    // the operation.
    try {
      LoadText(*text);
    } catch (...) {
      rEri::detail::ReportCurrentException(Self(), operation);
    }
  });
}

template <class Base>
void SaveLevel<Base>::Delete() {
  rEri::detail::Guarded(Self(), "Delete", [&] {
    const std::string key = this->Key();
    // The test comes before the debug line, so deleting a node without a file leaves no trace in
    // the log.
    if (!yPersistentData::HasKey(key)) return;
    if (this->CanDebug()) engine::Debug::Log(this->Name() + ":Delete:" + engine::ReportText(key, false), Self());
    yPersistentData::DeleteKey(key);
  });
}

template <class Base>
std::optional<std::string> SaveLevel<Base>::SaveText() const {
  return SavedFormText(this->SerializedObject());
}

template <class Base>
void SaveLevel<Base>::LoadText(const std::string& text) {
  // The text goes in as one string token and is not parsed here: a saved integer 12 comes back as
  // the string "12", and the node's setter has to convert it.
  this->SerializedObject(Token(text));
}

// The template bodies are in this source file, so the level links only for the bases instantiated
// here. A further base needs a line here and an extern declaration in the header.
template class SaveLevel<NodeBase>;
template class SaveLevel<MonoBase>;

}  // namespace rEri::yNode::NodeObject
