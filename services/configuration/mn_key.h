#pragma once
// Configuration keys: every identifier, URL and key of an outside service, looked up by name in
// one process-wide table filled from two key documents (text assets), the general one first and
// the Android one over it. A deployment setting "config.<name>" replaces the value of a key the
// documents hold (so a tracking id never has to be written into an asset).
#include <map>
#include <string>
#include <string_view>

#include "core/base.h"

namespace rEri {

class MnKey : public SingletonM<MnKey> {
 public:
  // The table; rebuilt empty at each Init.
  static std::map<std::string, std::string> dictionary;

  // Asset paths (scene data). The ios and editor documents are not read on Android.
  std::string general;
  std::string android;
  std::string ios;
  std::string editor;

  MnKey();
  MnKey(const MnKey& other);
  ~MnKey() override;

  const char* TypeName() const override { return "MnKey"; }

  // "" for an empty key and for a key the table lacks.
  static std::string GetValue(const std::string& key);
  // Adds every member of one key document (by asset path). A missing asset, a text that is not
  // JSON or a root that is not an object is reported by the asset's name and adds nothing; a
  // member whose value is not a string is reported and skipped.
  static void AddAsset(const std::string& asset);
  // The same for a document's text; `name` names it in reports.
  static void AddDocument(const std::string& name, std::string_view text);

  void Init() override;

  static void ResetForTests();

 protected:
  void Awaked() override { Init(); }

 private:
  // Runs the creation step of every MnKey not yet created, before another manager's own: the
  // table must be full when the others read it in their creation hooks.
  static void CreateFirst();
};

}  // namespace rEri
