#pragma once
// Text building blocks and the UI text that announces its changes.
//
// Every composite format here goes through the engine's formatter: an index in braces stands for
// the argument with that index (with an optional width and pattern), a placeholder without an
// argument and any malformed brace stay as written, and the result is capped. Arguments are
// never read as formats themselves, so a downloaded or typed argument cannot inject anything.
#include <cstdint>
#include <string>
#include <vector>

#include "core/base.h"
#include "core/events.h"
#include "core/lifecycle.h"
#include "engine/event.h"
#include "engine/platform/ui.h"

namespace rEri {

// A UI text whose every write through text(value) raises onTextChange, also when the text is
// unchanged; textPassive(value) writes without it. Written as a plain Text (through the base
// field) it raises nothing: writers that may meet one use WriteText.
class yText : public engine::Text {
 public:
  const char* TypeName() const override { return "yText"; }
  engine::VoidEvent onTextChange;

  const std::string& text() const { return Text::text; }
  void text(const std::string& value);
  void textPassive(const std::string& value) { Text::text = value; }
};

// Sets a UI text's text; a yText is written through its announcing setter.
void WriteText(engine::Text* target, const std::string& value);

}  // namespace rEri

namespace rEri::yTool {

// Formats each composite text with the texts as its arguments.
std::string FormatWithTexts(std::string_view format, const std::vector<std::string>& args);

class AddString : public BaseM {
 public:
  const char* TypeName() const override { return "AddString"; }
  std::string front, end;
  std::vector<std::string> arg;
  ToolEventClass::EventString eventString;

  // front + value + end, formatted with `arg` as its arguments when there is at least one.
  void Add(const std::string& value);
};

class FormatString : public BaseWork {
 public:
  const char* TypeName() const override { return "FormatString"; }
  std::string format;
  std::vector<std::string> args;  // its length is set in scene data
  ToolEvent::EventString eventString;

  void Format(const std::string& value);
  // An index outside `args` is reported and ignored.
  void Arg(std::int32_t index, const std::string& value);
  // Emits `format` with "{ " and " }" read as "{" and "}", formatted with `args`.
  void Work();
};

class FormatArg : public BaseWork {
 public:
  const char* TypeName() const override { return "FormatArg"; }
  engine::Ref<FormatString> target;
  std::int32_t index = 0;

  void Value(const std::string& value);
};

class FormatText : public BaseM {
 public:
  const char* TypeName() const override { return "FormatText"; }
  engine::Ref<engine::Text> target;
  std::string key;  // a localisation key
  std::string front, end;
  std::vector<std::string> args;

  const std::string& Key() const { return key; }
  void Key(const std::string& value);
  // target's text = front + the key's localised text formatted with `args` + end.
  void Refresh();

 protected:
  void OnEnable() override { Refresh(); }
};

// Relays a yText's changes as texts: once at creation with the current text, then at each change,
// enabled or not, until it is destroyed.
class OnTextChange : public BaseMono {
 public:
  const char* TypeName() const override { return "OnTextChange"; }
  engine::Ref<yText> target;
  ToolEventClass::EventString eventString;

  void Relay();

 protected:
  void Awaked() override;
  void OnDestroyed() override;

 private:
  engine::Ref<yText> subscribed_;
};

}  // namespace rEri::yTool
