/*
 * Carries match and profile records to bytes and back through the object serializer, ranks
 * profiles by score and shows one profile in a UI row. The profile list is cut to kMaxProfiles
 * both when read and when written. The ranking holds the same profile objects as the main list, so
 * a place stored by sorting shows through either. Reading doesn't fill the ranking; RefreshLists
 * has to run before it reflects loaded profiles.
 */
#include "services/online/online_records.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/ext.h"
#include "engine/log.h"
#include "engine/platform/text_format.h"

namespace rEri::yNew {

using Serialization::GetValue;
using Serialization::SerializationInfo;
using Serialization::Generic::SerializerByteArray;
using Serialization::Generic::TryGetValue;

namespace {

void ReportDropped(std::size_t count) {
  yDebug::LogExceptionFormat("InfoMatch:onlineProfile:TooMany:{0}:kept:{1}", std::to_string(count),
                             std::to_string(InfoMatch::kMaxProfiles));
}

}  // namespace

void RegisterOnlineRecords() {
  // The initializer of a function-local static runs once, even when first calls race, so each
  // entry point can call this freely.
  static const bool done = [] {
    Serialization::Registry::Register<OnlineProfile>(120, "yNew.OnlineProfile");
    Serialization::Registry::Register<InfoMatch>(121, "yNew.InfoMatch");
    return true;
  }();
  (void)done;
}

OnlineProfile::OnlineProfile(const SerializationInfo& info) {
  GetValue::MyGetInt(info, id, "id");
  GetValue::MyGetString(info, name, "name");
  GetValue::MyGetString(info, flag, "flag");
  GetValue::MyGetFloat(info, score, "score");
}

// The keys must match those the reading constructor asks for. Health, rank and the sort places
// aren't written, so a decoded profile starts with their defaults.
void OnlineProfile::GetObjectData(SerializationInfo& info) const {
  info.AddValue("id", id);
  info.AddValue("name", name);
  info.AddValue("flag", flag);
  info.AddValue("score", score);
}

InfoMatch::InfoMatch(const SerializationInfo& info) {
  TryGetValue::TryGetByte(info, "curTurn", curTurn);
  TryGetValue::TryGetObject(info, "onlineProfile", onlineProfile);
  if (onlineProfile && onlineProfile->size() > kMaxProfiles) {
    ReportDropped(onlineProfile->size());
    onlineProfile->resize(kMaxProfiles);
  }
}

void InfoMatch::GetObjectData(SerializationInfo& info) const {
  info.AddValue("curTurn", curTurn);
  if (onlineProfile && onlineProfile->size() > kMaxProfiles) {
    ReportDropped(onlineProfile->size());
    // Writing is const, so the cut is made on a copy of the pointers and the record keeps its full
    // list.
    const std::vector<std::shared_ptr<OnlineProfile>> kept(onlineProfile->begin(),
                                                           onlineProfile->begin() + kMaxProfiles);
    info.AddValue("onlineProfile", std::optional<std::vector<std::shared_ptr<OnlineProfile>>>(kept));
    return;
  }
  info.AddValue("onlineProfile", onlineProfile);
}

void InfoMatch::RefreshLists() {
  indexScore.clear();
  if (onlineProfile)
    for (const auto& p : *onlineProfile)
      if (p) indexScore.push_back(p);
  SortByScore();
}

void InfoMatch::SortByScore() {
  // The comparison and the numbering below dereference each entry, and SortLists can arrive here
  // without RefreshLists having filtered out nulls.
  std::erase(indexScore, nullptr);
  std::stable_sort(indexScore.begin(), indexScore.end(),
                   [](const std::shared_ptr<OnlineProfile>& a, const std::shared_ptr<OnlineProfile>& b) {
                     // NaN sorts last, so the order stays strict and weak for any stored score.
                     const auto key = [](float v) { return std::isnan(v) ? -std::numeric_limits<float>::infinity() : v; };
                     // Scores 10, 30, 30 become 30, 30, 10 with places 0, 1, 2, the two 30s
                     // keeping their earlier order.
                     return key(a->score) > key(b->score);
                   });
  for (std::size_t i = 0; i < indexScore.size(); ++i) indexScore[i]->sortScore = static_cast<std::int32_t>(i);
}

std::vector<std::uint8_t> InfoMatch::ToBytes() const {
  RegisterOnlineRecords();
  return SerializerByteArray::Serialize(*this);
}

void InfoMatch::FromBytes(InfoMatch& target, std::span<const std::uint8_t> data) {
  RegisterOnlineRecords();
  SerializerByteArray::TryDeserialize(target, data);
}

// ---------------------------------------------------------------------------------------------
void OnlineProfileUI::Set(std::shared_ptr<OnlineProfile> value) {
  detail::Guarded(this, "Set", [&] {
    onlineProfile = std::move(value);
    // A null profile blanks the name, but Refresh then returns early and leaves the old score and
    // icon showing.
    if (engine::Text* t = playerName.get()) t->text = onlineProfile ? onlineProfile->name : std::string();
    gameObject()->SetActive(true);
  });
}

void OnlineProfileUI::Refresh() {
  detail::Guarded(this, "Refresh", [&] {
    if (!onlineProfile) return;
    if (engine::Text* t = score.get()) t->text = engine::text::FormatFixed(onlineProfile->score * 2.0f, 0);
    // Health isn't serialized, so a freshly decoded profile has 100 and its icon stays hidden
    // until health is changed.
    if (engine::GameObject* icon = iconDead.get()) icon->SetActive(onlineProfile->health <= 0);
  });
}

void OnlineProfileUI::Reset() {
  detail::Guarded(this, "Reset", [&] { gameObject()->SetActive(false); });
}

}  // namespace rEri::yNew
