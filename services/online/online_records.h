#pragma once
// The match and profile records (written field by field through the object serializer), the
// profile's row in the UI, and the match and turn event holders that scene wiring raises.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/base.h"
#include "core/events.h"
#include "core/lifecycle.h"
#include "engine/platform/ui.h"
#include "engine/scene.h"
#include "nodes/serialization.h"

namespace rEri::yNew {

class OnlineProfile : public Serialization::ISerializable {
 public:
  std::int32_t id = 0;
  std::int32_t sortIndex = 0;
  std::int32_t sortScore = 0;  // place after sorting by score, from 0
  std::string name;
  std::string flag;
  float health = 100;
  float score = 0;
  std::uint8_t index = 0;
  bool isMine = false;
  std::uint8_t rank = 0;
  ToolEventClass::EventUnity onRefresh;

  OnlineProfile() = default;
  // Reads its keys silently: a missing or mistyped one leaves the default.
  explicit OnlineProfile(const Serialization::SerializationInfo& info);
  void GetObjectData(Serialization::SerializationInfo& info) const override;

  void OnRefresh() const { onRefresh.Invoke(); }
};

class InfoMatch : public Serialization::ISerializable {
 public:
  // Places are counted in one byte.
  static constexpr std::size_t kMaxProfiles = 255;

  std::uint8_t curTurn = 0;
  std::optional<std::vector<std::shared_ptr<OnlineProfile>>> onlineProfile =
      std::vector<std::shared_ptr<OnlineProfile>>{};
  std::vector<std::shared_ptr<OnlineProfile>> indexScore;  // not written

  InfoMatch() = default;
  // "curTurn" and "onlineProfile" report a failed read and keep their field; profiles past the
  // first 255 are reported and dropped.
  explicit InfoMatch(const Serialization::SerializationInfo& info);
  // Writes at most the first 255 profiles, reporting the rest.
  void GetObjectData(Serialization::SerializationInfo& info) const override;

  // indexScore := the profiles in array order, then sorted by score.
  void RefreshLists();
  void SortLists() { SortByScore(); }
  // Descending score, equal scores keeping their order; each profile's sortScore := its place.
  void SortByScore();

  // The byte form, through the object serializer (registering both record types on first use).
  std::vector<std::uint8_t> ToBytes() const;
  // Rebuilds into `target`; bytes that do not decode to a match are reported and change nothing.
  static void FromBytes(InfoMatch& target, std::span<const std::uint8_t> data);
};

// Registers the two record types; idempotent.
void RegisterOnlineRecords();

class OnlineProfileUI : public BaseM {
 public:
  std::shared_ptr<OnlineProfile> onlineProfile;
  engine::Ref<engine::Text> playerName;
  engine::Ref<engine::Image> playerPic;
  engine::Ref<engine::Image> flag;
  engine::Ref<engine::Text> score;
  engine::Ref<engine::GameObject> iconDead;

  const char* TypeName() const override { return "OnlineProfileUI"; }

  void Set(std::shared_ptr<OnlineProfile> value);
  // The score doubled with no decimals; the dead icon while health is 0 or below.
  void Refresh();
  void Reset();
};

}  // namespace rEri::yNew

namespace rEri::UnityEvents {

// Raised by scene wiring; variant's meaning is the scene's.
class MatchEventBase : public BaseRegister {
 public:
  std::uint32_t variant = 0;
  ToolEventClass::EventUnity eventUnity;
};

#define TOVRIN_MATCH_EVENT(Name)                                    \
  class Name final : public MatchEventBase {                        \
   public:                                                          \
    const char* TypeName() const override { return #Name; }         \
  };
TOVRIN_MATCH_EVENT(OnInvitationAccept)
TOVRIN_MATCH_EVENT(OnMatchClear)
TOVRIN_MATCH_EVENT(OnMatchFinish)
TOVRIN_MATCH_EVENT(OnMatchLeave)
TOVRIN_MATCH_EVENT(OnMatchStart)
TOVRIN_MATCH_EVENT(OnTurnEnd)
TOVRIN_MATCH_EVENT(OnTurnOther)
TOVRIN_MATCH_EVENT(OnTurnStart)
TOVRIN_MATCH_EVENT(OnTurnYour)
#undef TOVRIN_MATCH_EVENT

}  // namespace rEri::UnityEvents
