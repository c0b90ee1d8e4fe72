/*
 * Passes designer events on to the language, analytics, key, quality and social services, and
 * hands some results back through events. Most methods are a single call; the quality front alone
 * holds a conversation. There, TrySet either applies a level through Set or stores it in
 * qualityTemp and opens a window, whose answer returns through Listener and ends in Set.
 */
#include "toolkit/front/fronts.h"

#include "core/services_contract.h"
#include "services/application/mn_quality.h"
#include "services/configuration/mn_key.h"
#include "services/messages/mn_localize.h"
#include "services/messages/mn_popup_window.h"
#include "services/social/mn_social.h"

namespace rEri::ToolLocalize {

std::string MnLocalizeDropdown::Language() const { return MnLocalize::Language(); }
void MnLocalizeDropdown::Language(const std::string& value) { MnLocalize::Language(value); }
int MnLocalizeDropdown::LanguageIndex() const { return MnLocalize::LanguageIndex(); }
void MnLocalizeDropdown::LanguageIndex(int value) { MnLocalize::LanguageIndex(value); }

void MnLocalizeDropdown::Awake() {
  engine::Dropdown* d = dropdown.get();
  if (!d) return;
  // The options go in before the value, because the language index selects one of them.
  d->AddOptions(MnLocalize::GetLanguages());
  d->value(MnLocalize::LanguageIndex());
}

void MnLocalizeGetValue::Value(const std::string& v) {
  value = v;
  GetValue();
}

void MnLocalizeGetValue::GetValue() { eventString.Invoke(MnLocalize::GetValue(value)); }

std::string MnLocalizeLanguage::Language() const { return MnLocalize::Language(); }
void MnLocalizeLanguage::Language(const std::string& value) { MnLocalize::Language(value); }
int MnLocalizeLanguage::LanguageIndex() const { return MnLocalize::LanguageIndex(); }
void MnLocalizeLanguage::LanguageIndex(int value) { MnLocalize::LanguageIndex(value); }

}  // namespace rEri::ToolLocalize

namespace rEri::ToolManager {

void LogEvent::Call() { StAnalytics::LogEvent(category, action, label, value); }

void LogScreen::LogName() { StAnalytics::LogScreen(valueName); }

// Reads the key once at start; a key assigned later does not fire the event again.
void MnKeyGetValue::Start() {
  if (!MnKey::ins) return;
  eventString.Invoke(MnKey::GetValue(key));
}

}  // namespace rEri::ToolManager

namespace rEri::ToolMnQuality {

// Both the direct and the confirmed path end here, so applying a level and reporting it stay
// together.
void MnQualityChange::Set(int level) {
  MnQuality* q = MnQuality::ins.get();
  if (!q) return;
  q->QualityLevel(level);
  qualityLevel.Invoke(level);
}

// Asks only when the level exceeds both known levels. With automatic 2 and current 3, a request
// for 3 passes on the second test; with automatic 2 and current 1, a request for 4 opens the
// window.
void MnQualityChange::TrySet(int level) {
  MnQuality* q = MnQuality::ins.get();
  if (!q) return;
  qualityTemp = level;
  // Without its node the automatic level is unknown, so the player is asked.
  if (q->qualityAuto && q->qualityAuto->Value() >= level) {
    Set(level);
    return;
  }
  const int current = q->qualityLevel ? q->qualityLevel->Value() : q->QualityLevel();
  if (current >= level) {
    Set(level);
    return;
  }
  StPopupWindow::Reset();
  StPopupWindow::HeaderLocalized("warning");
  StPopupWindow::BodyLocalized("you may lose performance");
  StPopupWindow::AcceptLocalized("accept");
  // Bound for one answer: Listener removes this same binding, so the object and method must match
  // in both calls.
  StPopupWindow::Listener(engine::Bind(this, &MnQualityChange::Listener), true);
  StPopupWindow::Show();
}

void MnQualityChange::Listener(bool accepted) {
  // Comes before the manager check so that the binding goes even if the manager has disappeared,
  // and later windows do not answer to this object.
  StPopupWindow::Listener(engine::Bind(this, &MnQualityChange::Listener), false);
  MnQuality* q = MnQuality::ins.get();
  if (!q) return;
  // A refusal applies the current level again, which fires the event and lets a control showing
  // the refused choice return to the real one.
  Set(accepted ? qualityTemp : q->QualityLevel());
}

}  // namespace rEri::ToolMnQuality

namespace rEri::ToolSocial {

void ReportProgress::Call(float progress) {
  if (MnSocial* s = MnSocial::ins.get()) s->ReportProgress(key, progress);
}

void ShowAchievement::OnClick() {
  if (MnSocial* s = MnSocial::ins.get()) s->ShowAchievementUI(key);
}

void ShowLeaderboard::OnClick() {
  if (MnSocial* s = MnSocial::ins.get()) s->ShowLeaderBoardUI(key);
}

}  // namespace rEri::ToolSocial
