/*
 * Builds display strings from formats, text arguments and localised keys, then raises them as
 * events or writes them to a UI text. FormatWithTexts does the formatting for the components here,
 * and WriteText picks the announcing setter when the text has one. OnTextChange listens to such a
 * text and passes its content on as an event.
 */
#include "toolkit/ui/text.h"

#include <span>

#include "engine/delegate.h"
#include "engine/log.h"
#include "engine/platform/text_format.h"
#include "services/messages/mn_localize.h"

namespace rEri {

void yText::text(const std::string& value) {
  Text::text = value;
  // The text is stored first because listeners such as OnTextChange::Relay read it back from the
  // object.
  onTextChange.Invoke();
}

void WriteText(engine::Text* target, const std::string& value) {
  if (!target) return;
  if (auto* announcing = dynamic_cast<yText*>(target)) {
    announcing->text(value);
  } else {
    target->text = value;
  }
}

}  // namespace rEri

namespace rEri::yTool {

namespace {

// One left-to-right pass that does not rescan what it inserted. `from` must not be empty, or
// `start` would never advance.
void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
  std::size_t at = text.find(from);
  if (at == std::string::npos) return;
  std::string out;
  std::size_t start = 0;
  for (; at != std::string::npos; at = text.find(from, start)) {
    out.append(text, start, at - start);
    out.append(to);
    start = at + from.size();
  }
  out.append(text, start, std::string::npos);
  text = std::move(out);
}

}  // namespace

std::string FormatWithTexts(std::string_view format, const std::vector<std::string>& args) {
  std::vector<engine::text::Arg> list;
  list.reserve(args.size());
  for (const std::string& a : args) list.emplace_back(a);
  return engine::text::Format(format, std::span<const engine::text::Arg>(list));
}

void AddString::Add(const std::string& value) {
  std::string t = front + value + end;
  // Without arguments the joined text goes out unformatted, so its braces stay as written.
  if (!arg.empty()) t = FormatWithTexts(t, arg);
  eventString.Invoke(t);
}

void FormatString::Format(const std::string& value) {
  format = value;
  Work();
}

void FormatString::Arg(std::int32_t index, const std::string& value) {
  if (index < 0 || static_cast<std::size_t>(index) >= args.size()) {
    engine::Debug::LogWarning(detail::ObjectName(this) + ":Arg:index " + std::to_string(index) + " is outside the " +
                                  std::to_string(args.size()) + " arguments; ignored",
                              this);
    return;
  }
  args[static_cast<std::size_t>(index)] = value;
  Work();
}

void FormatString::Work() {
  std::string text = format;
  // Works on a copy, so `format` keeps its spaces: "{ 0 }" becomes "{0 }" here and "{0}" on the
  // next line.
  ReplaceAll(text, "{ ", "{");
  ReplaceAll(text, " }", "}");
  eventString.Invoke(FormatWithTexts(text, args));
}

void FormatArg::Value(const std::string& value) {
  if (!target) {
    engine::Debug::LogWarning(detail::ObjectName(this) + ":Value:no target", this);
    return;
  }
  target->Arg(index, value);
}

void FormatText::Key(const std::string& value) {
  key = value;
  Refresh();
}

void FormatText::Refresh() {
  if (!target) return;
  // Only the localised text is formatted; braces in `front` and `end` stay literal.
  WriteText(target.get(), front + FormatWithTexts(MnLocalize::GetValue(key), args) + end);
}

void OnTextChange::Relay() {
  if (target) eventString.Invoke(target->text());
}

void OnTextChange::Awaked() {
  Relay();
  if (!target) return;
  target->onTextChange.AddListener(engine::Bind(this, &OnTextChange::Relay));
  // Remembers the text actually subscribed to, so the listener is removed from it even if `target`
  // changes later.
  subscribed_ = target;
}

void OnTextChange::OnDestroyed() {
  if (subscribed_) subscribed_->onTextChange.RemoveListener(engine::Bind(this, &OnTextChange::Relay));
  subscribed_ = {};
}

}  // namespace rEri::yTool
