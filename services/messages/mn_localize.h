#pragma once
// Localisation with one language: every key is its own text.
#include <string>
#include <vector>

#include "core/base.h"
#include "engine/object.h"
#include "nodes/node_value.h"
#include "toolkit/base/string_modification.h"

namespace rEri {

class MnLocalize : public SingletonM<MnLocalize> {
 public:
  const char* TypeName() const override { return "MnLocalize"; }

  // Scene data; nothing reads them while there is one language.
  StringModification modification = StringModification::ToUpper;
  engine::Ref<yNode::NodeObject::NodeString> language;
  engine::Ref<yNode::NodeObject::NodeInt> languageIndex;

  static std::string GetValue(const std::string& key) { return key; }
  static std::vector<std::string> GetLanguages() { return {"english"}; }
  static std::string Language() { return "english"; }
  static void Language(const std::string&) {}
  static int LanguageIndex() { return 0; }
  static void LanguageIndex(int) {}
};

}  // namespace rEri
