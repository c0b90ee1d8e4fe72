// Feeds arbitrary bytes to the match record and to the profile record. Whatever decodes holds at
// most 255 profiles, sorts into places 0..n-1 by descending score, and writes bytes that decode
// to the same bytes again.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "engine/engine.h"
#include "nodes/serialization.h"
#include "services/online/online_records.h"

namespace {

using rEri::Serialization::Generic::SerializerByteArray;
using rEri::yNew::InfoMatch;
using rEri::yNew::OnlineProfile;

void Check(bool ok) {
  if (!ok) std::abort();
}

void Match(std::span<const std::uint8_t> in) {
  InfoMatch m;
  m.curTurn = 201;  // a marker: a failed decode leaves the match untouched
  InfoMatch::FromBytes(m, in);
  if (m.curTurn == 201 && m.onlineProfile && m.onlineProfile->empty()) return;
  if (!m.onlineProfile) return;
  Check(m.onlineProfile->size() <= InfoMatch::kMaxProfiles);
  m.RefreshLists();
  for (std::size_t i = 0; i < m.indexScore.size(); ++i) {
    Check(m.indexScore[i]->sortScore == static_cast<std::int32_t>(i));
    if (i > 0 && !std::isnan(m.indexScore[i]->score) && !std::isnan(m.indexScore[i - 1]->score))
      Check(m.indexScore[i - 1]->score >= m.indexScore[i]->score);
  }
  const std::vector<std::uint8_t> once = m.ToBytes();
  Check(!once.empty());
  InfoMatch again;
  InfoMatch::FromBytes(again, once);
  Check(again.ToBytes() == once);
}

void Profile(std::span<const std::uint8_t> in) {
  OnlineProfile p;
  p.health = -7;  // never written, so never read
  SerializerByteArray::TryDeserialize(p, in);
  Check(p.health == -7 || p.health == 100);
  const std::vector<std::uint8_t> once = SerializerByteArray::Serialize(p);
  OnlineProfile again;
  SerializerByteArray::TryDeserialize(again, once);
  Check(SerializerByteArray::Serialize(again) == once);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool ready = [] {
    engine::Engine::Reset();
    rEri::yNew::RegisterOnlineRecords();
    return true;
  }();
  (void)ready;
  const std::span<const std::uint8_t> in(data, size);
  Match(in);
  Profile(in);
  return 0;
}
