// The match and profile records: the byte round trip, what is and is not written, the failed
// reads of the match's keys, the 255-profile cap, the score order, and the profile's UI row.
#include "services/online/online_records.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/log.h"
#include "services/services_support.h"

namespace rEri {
namespace {

using engine::LogType;
using Serialization::SerializationInfo;
using yNew::InfoMatch;
using yNew::OnlineProfile;

// The flag is built from the id, so id 12 gives "fl12". Fields not set here keep the record's own
// defaults, such as health 100.
std::shared_ptr<OnlineProfile> Profile(int id, const std::string& name, float score) {
  auto p = std::make_shared<OnlineProfile>();
  p->id = id;
  p->name = name;
  p->flag = "fl" + std::to_string(id);
  p->score = score;
  return p;
}

class OnlineRecordsTest : public testing::ServicesTest {};

TEST_F(OnlineRecordsTest, AMatchRoundTripsItsWrittenFieldsOnly) {
  InfoMatch match;
  match.curTurn = 7;
  match.onlineProfile->push_back(Profile(12, "Ana", 3.5f));
  match.onlineProfile->push_back(Profile(-4, "Bö", 0));
  // A reference into the shared profile, so the match written below carries these values. They
  // differ from the defaults (health 100, the rest 0 or false); had one been written, the read
  // back would show it.
  auto& p = *match.onlineProfile->front();
  p.health = 0;  // none of these is written
  p.sortScore = 9;
  p.index = 3;
  p.isMine = true;
  p.rank = 2;
  const std::vector<std::uint8_t> bytes = match.ToBytes();
  ASSERT_FALSE(bytes.empty());

  InfoMatch back;
  back.curTurn = 1;
  engine::LogSink sink;
  InfoMatch::FromBytes(back, bytes);
  EXPECT_TRUE(sink.Entries().empty());
  EXPECT_EQ(back.curTurn, 7);
  ASSERT_TRUE(back.onlineProfile);
  ASSERT_EQ(back.onlineProfile->size(), 2u);
  const OnlineProfile& a = *(*back.onlineProfile)[0];
  EXPECT_EQ(a.id, 12);
  EXPECT_EQ(a.name, "Ana");
  EXPECT_EQ(a.flag, "fl12");
  EXPECT_EQ(a.score, 3.5f);
  EXPECT_EQ(a.health, 100);
  EXPECT_EQ(a.sortScore, 0);
  EXPECT_EQ(a.index, 0);
  EXPECT_FALSE(a.isMine);
  EXPECT_EQ(a.rank, 0);
  EXPECT_EQ((*back.onlineProfile)[1]->name, "Bö");
  EXPECT_EQ((*back.onlineProfile)[1]->id, -4);
  // Reading restores the list but not the score order; indexScore stays empty until a call such as
  // RefreshLists fills it.
  EXPECT_TRUE(back.indexScore.empty());
}

// The stored form peers and saved matches rely on: the match record (type 120's list inside type
// 121), its fields in writing order; the fuzz seeds are written the same way.
TEST_F(OnlineRecordsTest, TheByteFormIsFixed) {
  InfoMatch match;
  match.curTurn = 3;
  match.onlineProfile->push_back(Profile(12, "Ana", 3.5f));
  (*match.onlineProfile)[0]->flag = "pt";
  const std::vector<std::uint8_t> expected{
      114, 69, 83, 1, 11, 121, 0, 2, 0, 0, 0, 7, 0, 0, 0, 99, 117, 114, 84, 117, 114, 110, 2, 3, 13, 0, 0, 0, 111, 110,
      108, 105, 110, 101, 80, 114, 111, 102, 105, 108, 101, 10, 1, 0, 0, 0, 11, 120, 0, 4, 0, 0, 0, 2, 0, 0, 0, 105,
      100, 4, 12, 0, 0, 0, 4, 0, 0, 0, 110, 97, 109, 101, 7, 3, 0, 0, 0, 65, 110, 97, 4, 0, 0, 0, 102, 108, 97, 103,
      7, 2, 0, 0, 0, 112, 116, 5, 0, 0, 0, 115, 99, 111, 114, 101, 6, 0, 0, 96, 64};
  // The whole vector is compared, so a renamed key, a reordered field or another number width
  // fails here even when the new form still round-trips.
  EXPECT_EQ(match.ToBytes(), expected);
}

TEST_F(OnlineRecordsTest, TheMatchReportsFailedReadsAndTheProfileReadsSilently) {
  struct Case {
    const char* name;
    void (*fill)(SerializationInfo&);
    std::size_t reports;
    int curTurn;
  };
  const Case cases[] = {
      {"both missing", [](SerializationInfo&) {}, 2, 5},
      {"turn too big", [](SerializationInfo& i) {
         // 300 is above 255, the largest value of the uint8_t that the good turns use. The read
         // fails as a whole: curTurn stays 0 and is not cut to 44 (300 - 256).
         i.AddValue("curTurn", std::int32_t{300});
         i.AddValue("onlineProfile", std::vector<std::shared_ptr<OnlineProfile>>{});
       }, 1, 5},
      {"profiles not an array", [](SerializationInfo& i) {
         i.AddValue("curTurn", std::uint8_t{2});
         i.AddValue("onlineProfile", std::string("x"));
       }, 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SerializationInfo info;
    c.fill(info);
    engine::LogSink sink;
    // The field defaults a failed read keeps are seen through a match built from nothing.
    InfoMatch m(info);
    EXPECT_EQ(sink.Count(LogType::Exception), c.reports);
    // A 5 in the table means the turn could not be read and the default 0 is expected. In the last
    // row the turn 2 stands although the profiles fail.
    EXPECT_EQ(m.curTurn, c.curTurn == 5 ? 0 : c.curTurn);
    ASSERT_TRUE(m.onlineProfile);
    EXPECT_TRUE(m.onlineProfile->empty());
  }
  SerializationInfo odd;
  // A present value of the wrong type leaves id at 0 without a report, as the absent name leaves
  // an empty string.
  odd.AddValue("id", std::string("seven"));
  odd.AddValue("score", std::int32_t{4});  // an integer reads as a float
  engine::LogSink sink;
  OnlineProfile p(odd);
  EXPECT_TRUE(sink.Entries().empty());
  EXPECT_EQ(p.id, 0);
  EXPECT_EQ(p.score, 4.0f);
  EXPECT_EQ(p.name, "");
}

TEST_F(OnlineRecordsTest, AMatchKeepsItsFirst255ProfilesAndReportsTheRest) {
  std::vector<std::shared_ptr<OnlineProfile>> many;
  // Scores rise with the ids, so keeping the first 255 (ids 0 to 254) cannot be mistaken for
  // keeping the best 255 (ids 45 to 299).
  for (int i = 0; i < 300; ++i) many.push_back(Profile(i, "p", static_cast<float>(i)));
  {
    SerializationInfo info;
    info.AddValue("curTurn", std::uint8_t{1});
    info.AddValue("onlineProfile", many);
    engine::LogSink sink;
    InfoMatch read(info);
    EXPECT_EQ(sink.Texts(LogType::Exception),
              std::vector<std::string>{"Exception: InfoMatch:onlineProfile:TooMany:300:kept:255"});
    ASSERT_EQ(read.onlineProfile->size(), 255u);
    EXPECT_EQ(read.onlineProfile->back()->id, 254);
  }
  InfoMatch match;
  *match.onlineProfile = many;
  engine::LogSink sink;
  // The cap holds on writing too, with one report for the whole list, so the bytes carry 255
  // profiles and the read below stays within the cap.
  const std::vector<std::uint8_t> bytes = match.ToBytes();
  EXPECT_EQ(sink.Count(LogType::Exception), 1u);
  InfoMatch back;
  InfoMatch::FromBytes(back, bytes);
  ASSERT_EQ(back.onlineProfile->size(), 255u);
  EXPECT_EQ(back.onlineProfile->front()->id, 0);
  EXPECT_EQ(match.onlineProfile->size(), 300u);  // the match itself keeps all
}

TEST_F(OnlineRecordsTest, ScoresSortDescendingKeepingTiesInOrder) {
  InfoMatch match;
  // The nines belong to ids 2 and 5, the fives to 1 and 3, and -1 to 4, which gives 2, 5, 1, 3, 4:
  // equal scores stand in list order.
  for (auto [id, score] : std::vector<std::pair<int, float>>{{1, 5}, {2, 9}, {3, 5}, {4, -1}, {5, 9}})
    match.onlineProfile->push_back(Profile(id, "p", score));
  match.onlineProfile->push_back(nullptr);  // a hole read from a stored match
  // The null entry is left out of indexScore: six entries go in, five come out, and the places
  // have no gap.
  match.RefreshLists();
  std::vector<int> ids, places;
  for (const auto& p : match.indexScore) {
    ids.push_back(p->id);
    places.push_back(p->sortScore);
  }
  EXPECT_EQ(ids, (std::vector<int>{2, 5, 1, 3, 4}));
  EXPECT_EQ(places, (std::vector<int>{0, 1, 2, 3, 4}));
  (*match.onlineProfile)[3]->score = 20;
  (*match.onlineProfile)[1]->score = std::nanf("");  // a stored score that is no number sorts last
  // Sorting again needs no RefreshLists first: id 4 rises to 20 and goes first, id 2 goes last. A
  // NaN compares false with everything, so a bare greater-than would not give the sort a
  // consistent order.
  match.SortLists();
  EXPECT_EQ(match.indexScore.front()->id, 4);
  EXPECT_EQ((*match.onlineProfile)[3]->sortScore, 0);
  EXPECT_EQ(match.indexScore.back()->id, 2);
}

TEST_F(OnlineRecordsTest, TheProfileRowShowsNameDoubledScoreAndTheDeadIcon) {
  engine::GameObject* row = engine::GameObject::Create("Row");
  row->SetActive(false);
  auto* ui = row->AddComponent<yNew::OnlineProfileUI>();
  ui->playerName = row->AddComponent<engine::Text>();
  engine::GameObject* scoreObject = engine::GameObject::Create("Score");
  ui->score = scoreObject->AddComponent<engine::Text>();
  ui->iconDead = engine::GameObject::Create("Dead");
  int refreshed = 0;
  auto profile = Profile(3, "Kai", 7.4f);
  profile->onRefresh.eventUnity.AddListener(engine::VoidEvent::Listener::Lambda(nullptr, &refreshed, [&] { ++refreshed; }));
  ui->Set(profile);
  EXPECT_TRUE(row->activeSelf());
  EXPECT_EQ(ui->playerName->text, "Kai");
  // The text is the doubled score, rounded: 7.4 gives 14.8 and "15", -2.3 gives -4.6 and "-5". The
  // icon shows at health 0 or below, so 0.5 still counts as alive.
  struct Case {
    float score, health;
    const char* shown;
    bool dead;
  };
  for (const Case& c : {Case{7.4f, 100, "15", false}, Case{0, 0, "0", true}, Case{-2.3f, -5, "-5", true},
                        Case{1.25f, 0.5f, "3", false}}) {  // 2.5: halves away from zero
    profile->score = c.score;
    profile->health = c.health;
    ui->Refresh();
    EXPECT_EQ(ui->score->text, c.shown);
    EXPECT_EQ(ui->iconDead->activeSelf(), c.dead);
  }
  profile->OnRefresh();
  // One call in all: the listener was there before Set, so neither Set nor the four Refresh calls
  // raised the event.
  EXPECT_EQ(refreshed, 1);
  ui->Reset();
  EXPECT_FALSE(row->activeSelf());
}

}  // namespace
}  // namespace rEri
