#pragma once
// Designer fronts for the managers: each holds one call's arguments as settings and forwards the
// call when its event fires. A front whose manager is absent does nothing. Localisation is a
// static, stateless facade with no manager object, so its fronts always answer.
#include <string>

#include "core/base.h"
#include "core/events.h"
#include "core/lifecycle.h"
#include "engine/object.h"
#include "engine/platform/ui.h"

namespace rEri::ToolLocalize {

// Fills its dropdown with the languages when created and selects the current one.
class MnLocalizeDropdown : public BaseM {
 public:
  engine::Ref<engine::Dropdown> dropdown;
  const char* TypeName() const override { return "MnLocalizeDropdown"; }

  std::string Language() const;
  void Language(const std::string& value);
  int LanguageIndex() const;
  void LanguageIndex(int value);

 protected:
  void Awake() override;
};

// Fires the localised text of `value` each time it becomes enabled, and when `value` is set.
class MnLocalizeGetValue : public BaseMono {
 public:
  std::string value;
  ToolEventClass::EventString eventString;
  const char* TypeName() const override { return "MnLocalizeGetValue"; }

  void Value(const std::string& v);
  void GetValue();

 protected:
  void OnEnabled() override { GetValue(); }
};

class MnLocalizeLanguage : public BaseM {
 public:
  const char* TypeName() const override { return "MnLocalizeLanguage"; }

  std::string Language() const;
  void Language(const std::string& value);
  int LanguageIndex() const;
  void LanguageIndex(int value);
};

}  // namespace rEri::ToolLocalize

namespace rEri::ToolManager {

// Sends one analytics event; dropped while no analytics manager has installed its sink.
class LogEvent : public BaseM {
 public:
  std::string category = "category";
  std::string action = "action";
  std::string label = "label";
  std::string value = "0";
  const char* TypeName() const override { return "LogEvent"; }

  const std::string& Category() const { return category; }
  void Category(const std::string& v) { category = v; }
  const std::string& Action() const { return action; }
  void Action(const std::string& v) { action = v; }
  const std::string& Label() const { return label; }
  void Label(const std::string& v) { label = v; }
  const std::string& Value() const { return value; }
  void Value(const std::string& v) { value = v; }
  void Call();
};

class LogScreen : public BaseM {
 public:
  std::string valueName = "null";
  const char* TypeName() const override { return "LogScreen"; }

  const std::string& ValueName() const { return valueName; }
  void ValueName(const std::string& v) { valueName = v; }
  void LogName();
};

// On its first frame: fires the configured value of `key`.
class MnKeyGetValue : public BaseM {
 public:
  std::string key;
  ToolEventClass::EventString eventString;
  const char* TypeName() const override { return "MnKeyGetValue"; }

 protected:
  void Start() override;
};

}  // namespace rEri::ToolManager

namespace rEri::ToolMnQuality {

// A quality choice. A level above both the automatic and the current level asks the player
// through the modal window first; the event always reports the level that stays.
class MnQualityChange : public BaseMono {
 public:
  ToolEventClass::EventInt qualityLevel;
  int qualityTemp = 0;  // the level waiting for the player's answer
  const char* TypeName() const override { return "MnQualityChange"; }

  void Set(int level);
  void TrySet(int level);
  // The window's answer: removes itself first.
  void Listener(bool accepted);
};

}  // namespace rEri::ToolMnQuality

namespace rEri::ToolSocial {

class ReportProgress : public BaseM {
 public:
  std::string key;  // configuration key of an achievement
  const char* TypeName() const override { return "ReportProgress"; }
  void Call(float progress);
};

class ShowAchievement : public BaseM {
 public:
  std::string key;
  const char* TypeName() const override { return "ShowAchievement"; }
  void OnClick();
};

class ShowLeaderboard : public BaseM {
 public:
  std::string key;
  const char* TypeName() const override { return "ShowLeaderboard"; }
  void OnClick();
};

}  // namespace rEri::ToolSocial
