// The room's wait and lock, the round's moments, the spawn decisions, the anchors and the views.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/log.h"
#include "services/online/arena_support.h"

namespace rEri {
namespace {

using engine::LogType;
using testing::ArenaRig;

// The rig is not built here: each test calls Build itself, with the wait time and room size it
// needs.
class ArenaTest : public testing::ServicesTest {
 protected:
  void TearDown() override {
    // The time scale is shared engine state, and tests here set it to 0; left that way, the next
    // test would start paused.
    engine::Time::timeScale(1);
    ServicesTest::TearDown();
  }
  // Runs quarter-second frames and rounds their number: 3.5 seconds gives 14 frames, 1.25 gives 5,
  // and 0 gives none.
  void Seconds(float s) {
    for (int i = 0; i < static_cast<int>(s * 4 + 0.5f); ++i) engine::Engine::Step(0.25f);
  }
  void Join(std::initializer_list<const char*> ids) {
    for (const char* id : ids) rig.room->PlayerJoined(id);
  }
  // rfind with position 0 is a starts-with test. "onRound" picks up both onRoundStarter and
  // onRoundStarted, while "onSpawnAvatarMy" leaves out "onSpawnAvatar=5@5".
  std::vector<std::string> Only(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const std::string& line : rig.log)
      if (line.rfind(prefix, 0) == 0) out.push_back(line);
    return out;
  }
  ArenaRig rig;
};

TEST_F(ArenaTest, TheRoomLocksWhenSingleFullOrWaitedOutWithTwo) {
  struct Case {
    const char* name;
    int roomSize;
    std::vector<const char*> players;
    float wait;
    bool inRoom;
    float seconds;  // of real time after SetWait(true), the game paused
    bool stopAfterOne;
    bool locked;
    // The first second is taken off as the wait starts, so a wait of 5 reads 4 even when no time
    // has passed.
    float timeWaitAfter;
  };
  const Case cases[] = {
      {"single player", 1, {"5"}, 5, true, 0, false, true, 4},
      {"outside a room", 1, {"5"}, 5, false, 0, false, false, 4},
      {"full", 3, {"5", "6", "7"}, 5, true, 0, false, true, 4},
      {"alone after the wait", 4, {"5"}, 5, true, 6, false, false, 0},
      {"two after the wait", 4, {"5", "6"}, 2, true, 3, false, true, 0},
      {"wait stopped", 4, {"5", "6"}, 5, true, 6, true, false, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case needs fresh state. The old rig is replaced only after both resets, because
    // listeners of the previous case hold addresses inside it.
    testing::ResetFramework();
    ResetServicesState();
    rig = ArenaRig();
    rig.Build(c.wait, c.roomSize);
    // With the game paused, a wait that still runs down shows that it counts real time.
    engine::Time::timeScale(0);
    rig.inRoom->Value(c.inRoom);
    for (const char* id : c.players) rig.room->PlayerJoined(id);
    rig.wait->SetWait(true);
    // Nothing is wired to TryLockRoom in this test, so it is called by hand, after the joins, when
    // the table is complete.
    rig.wait->TryLockRoom();
    // The wait goes from 5 to 4 at once and to 3 after one second. Stopped at 1.5 seconds, it has
    // to stay at 3 through the six seconds that follow, and the room must stay open although two
    // players are in it.
    if (c.stopAfterOne) {
      Seconds(1.5f);
      rig.wait->SetWait(false);
      EXPECT_FALSE(rig.inWait->Value());
    }
    Seconds(c.seconds);
    EXPECT_EQ(rig.isLock->Value(), c.locked);
    EXPECT_EQ(rig.timeWait->Value(), c.timeWaitAfter);
    engine::Time::timeScale(1);
  }
}

TEST_F(ArenaTest, TheCountdownRunsOnceAndTheRoundEndsOnceAfterItStarted) {
  rig.Build(5, 2);
  engine::Time::timeScale(0);
  rig.arena->RoundEnded(true);  // before the start: nothing
  EXPECT_FALSE(rig.arena->isFinished);
  rig.arena->RoundStarter();
  rig.arena->RoundStarter();  // counting already
  // The counter shows 3 at once, 2 after one second and 1 after two, and the round starts after
  // three. The extra half second keeps the check away from a boundary.
  Seconds(3.5f);
  EXPECT_EQ(Only("onStartCounterUpdate"), (std::vector<std::string>{"onStartCounterUpdate=3@0", "onStartCounterUpdate=2@0",
                                                                     "onStartCounterUpdate=1@0"}));
  EXPECT_EQ(Only("onRound"), (std::vector<std::string>{"onRoundStarter@0", "onRoundStarted@0"}));
  rig.log.clear();
  rig.arena->RoundStarted();  // started already: the flags stay, nothing fires
  rig.arena->RoundEnded(false);
  // The first result stands: a win reported after the loss does not change isWinner.
  rig.arena->RoundEnded(true);
  EXPECT_FALSE(rig.arena->isWinner);
  rig.arena->LeaveArena();
  // The action flag goes off before the end event. LeaveArena adds only its own event, because the
  // flag is already off.
  EXPECT_EQ(rig.log, (std::vector<std::string>{"isAction=false@0", "onRoundEnded@0", "onLeaveArena@0"}));

  // Stopped while counting: the round does not start; a new countdown can begin.
  rig.arena->ResetRound();
  // Cleared after the reset, so whatever the reset itself logs stays out of the next comparison.
  rig.log.clear();
  rig.arena->RoundStarter();
  // Long enough for 3 and 2 but short of the 1, so the stop falls in the middle of the countdown.
  Seconds(1.25f);
  rig.arena->RoundStarterStop();
  // Four more seconds would have finished the countdown, so an unchanged log shows that the stop
  // held.
  Seconds(4);
  EXPECT_EQ(rig.log, (std::vector<std::string>{"onStartCounterUpdate=3@0", "onRoundStarter@0", "onStartCounterUpdate=2@0"}));
  EXPECT_FALSE(rig.arena->isStarted);
  rig.arena->RoundStarter();
  EXPECT_TRUE(rig.arena->inCounter);
}

TEST_F(ArenaTest, ALateJoinerGrowsTheAvatarsAndAnIdThatIsNoNumberIsReported) {
  rig.Build(5, 4);
  MnPlayer::MyId("5");
  Join({"5", "6"});
  rig.arena->ResetRound();
  // The reset makes one slot for each player in the table, here "5" and "6".
  ASSERT_EQ(rig.arena->onlineAvatars.size(), 2u);
  Join({"7"});  // after the reset: index 2
  engine::LogSink sink;
  {
    // SpawnAvatar takes no argument and works for the current player, so the scope decides whose
    // avatar is made. Its block ends before the checks, which then run under the previous id.
    PlayerIdScope scope("7");
    rig.arena->SpawnAvatar();
  }
  // Index 2 did not fit the two slots made by the reset, so the spawn itself had to lengthen the
  // list.
  ASSERT_EQ(rig.arena->onlineAvatars.size(), 3u);
  ASSERT_TRUE(rig.arena->onlineAvatars[2]);
  EXPECT_EQ(rig.arena->onlineAvatars[2]->Id(), "7");
  // The circle is divided by the current number of players: 360 / 3 * 2 = 240 degrees.
  EXPECT_NEAR(rig.arena->onlineAvatars[2]->transform()->eulerAngles().y, 240.0f, 1e-3);  // 2 of 3
  EXPECT_EQ(rig.spawned->Value(), 7);

  Join({"ab"});  // sorts last: index 3
  {
    PlayerIdScope scope("ab");
    rig.arena->SpawnAvatar();
  }
  EXPECT_EQ(sink.Texts(LogType::Warning), (std::vector<std::string>{"Arena:SpawnAvatar:NotANumber:\"ab\""}));
  // The int node cannot carry "ab", so it keeps 7 from the previous spawn. The avatar is still
  // created and owned by "ab", as the checks below show.
  EXPECT_EQ(rig.spawned->Value(), 7);
  ASSERT_EQ(rig.arena->onlineAvatars.size(), 4u);
  EXPECT_EQ(rig.arena->onlineAvatars[3]->Id(), "ab");
  EXPECT_FALSE(rig.arena->myAvatar);

  // The local player's avatar, then destroying one player's.
  {
    PlayerIdScope scope("5");
    rig.arena->SpawnAvatar();
  }
  EXPECT_EQ(rig.arena->myAvatar->Id(), "5");
  EXPECT_EQ(Only("onSpawnAvatarMy"), std::vector<std::string>{"onSpawnAvatarMy@5"});
  engine::Ref<View> six = rig.arena->onlineAvatars[1];
  EXPECT_FALSE(six);  // "6" was never spawned
  // The reference is taken before the destruction, so it can show that the view itself is gone and
  // not just its slot.
  engine::Ref<View> seven = rig.arena->onlineAvatars[2];
  {
    PlayerIdScope scope("7");
    rig.arena->DestroyAvatarPlayer();
  }
  // A frame is run first, so that a destruction deferred to the end of the frame has happened by
  // the time of the check.
  engine::Engine::Step(0.02f);
  EXPECT_FALSE(seven);
  EXPECT_TRUE(rig.arena->myAvatar);
}

TEST_F(ArenaTest, WithoutASpawnerNothingSpawnsAndConstantAnchorsAreTakenByIndex) {
  rig.Build(5, 4);
  // Build always creates a circle spawner, so it is removed at once to leave the arena with none.
  engine::DestroyImmediate(rig.spawner->gameObject());
  Join({"5"});
  rig.arena->ResetRound();
  {
    PlayerIdScope scope("5");
    rig.arena->SpawnAvatar();
  }
  // The slot exists after the reset but stays empty, so player "5" can be spawned again below once
  // anchors are there.
  EXPECT_FALSE(rig.arena->onlineAvatars[0]);

  engine::GameObject* go = engine::GameObject::Create("Anchors");
  auto* constant = go->AddComponent<yNew::SpawnerConstant>();
  for (float x : {10.0f, 20.0f}) {
    engine::GameObject* a = engine::GameObject::Create("Anchor");
    a->transform()->position({x, 0, 0});
    constant->tranforms.emplace_back(a);
  }
  Join({"6"});
  engine::LogSink sink;
  for (const char* id : {"5", "6"}) {
    PlayerIdScope scope(id);
    rig.arena->SpawnAvatar();
  }
  EXPECT_EQ(rig.arena->onlineAvatars[0]->transform()->position().x, 10.0f);
  EXPECT_EQ(rig.arena->onlineAvatars[1]->transform()->position().x, 20.0f);
  // Index 5 lies past the two anchors. The sink was opened before the spawns, so the single
  // warning also shows that indexes 0 and 1 raised none.
  EXPECT_EQ(constant->ParentTransform(5, 6), go->transform());  // no anchor: the spawner's own
  EXPECT_EQ(sink.Texts(LogType::Warning), std::vector<std::string>{"Anchors:ParentTransform:NoAnchor:5"});
}

TEST_F(ArenaTest, ViewsTakeThePlayersIdsAndTheFrontAndRearFollowDepth) {
  rig.Build(5, 4);
  // Ids are ordered as text, and '1' comes before '9', so "12" has index 0 and "9" index 1.
  Join({"9", "12"});  // "12" first

  // A pool of views from a template.
  engine::GameObject* parent = engine::GameObject::Create("List");
  engine::GameObject::Create("Header")->transform()->SetParent(parent->transform(), false);
  engine::GameObject* tpl = engine::GameObject::Create("Row");
  auto* tplView = tpl->AddComponent<yView::ViewId>();
  auto* group = engine::GameObject::Create("Group")->AddComponent<yNew::ViewIdGroup>();
  group->template_ = tplView;
  group->parent = parent;
  // The header is child 0 of the list, so an offset of 1 puts the rows after it: entry 1 becomes
  // child 1 + 1 = 2, which is checked below.
  group->siblingOffset = 1;
  group->DisableAndSpawn(2);
  group->DisableAndSpawn(1);  // never shrinks
  ASSERT_EQ(group->groupEntry.size(), 2u);
  {
    PlayerIdScope scope("12");
    // The entry takes its id from the current player and is switched on; entry 0 stays off.
    group->EnableEntry(1);
    engine::LogSink sink;
    // Two entries allow indexes 0 and 1, so 2 only logs a warning.
    group->EnableEntry(2);
    EXPECT_EQ(sink.Texts(LogType::Warning), std::vector<std::string>{"Group:EnableEntry:NoEntry:2"});
  }
  EXPECT_EQ(group->groupEntry[1]->Id(), "12");
  EXPECT_TRUE(group->groupEntry[1]->gameObject()->activeSelf());
  EXPECT_FALSE(group->groupEntry[0]->gameObject()->activeSelf());
  EXPECT_EQ(parent->transform()->GetChild(2), group->groupEntry[1]->transform());

  // Authored views by index: players' ids, the rest no owner.
  auto* list = engine::GameObject::Create("Views")->AddComponent<yNew::ViewIndexList>();
  for (int i = 0; i < 3; ++i) {
    auto* v = engine::GameObject::Create("View")->AddComponent<yView::ViewId>();
    // A leftover id is set on purpose, so the check for "-1" shows that Refresh overwrites views
    // without a player.
    v->Id("77");
    list->onlineAvatar.emplace_back(v);
  }
  list->Refresh();
  EXPECT_EQ(list->onlineAvatar[0]->Id(), "12");
  EXPECT_EQ(list->onlineAvatar[1]->Id(), "9");
  EXPECT_EQ(list->onlineAvatar[2]->Id(), "-1");
  // The text order is now "12", "3", "4", "9". The three views take the first three, so the last
  // view changes from "-1" to "4", and the warning gives the four players.
  Join({"3", "4"});
  engine::LogSink sink;
  list->Refresh();
  EXPECT_EQ(sink.Texts(LogType::Warning), std::vector<std::string>{"Views:Refresh:TooFewViews:4"});
  EXPECT_EQ(list->onlineAvatar[2]->Id(), "4");

  // Front and rear by descending depth; none falls back to the null transform.
  using NodeTransform = yNode::NodeObject::NodeTransform;
  auto* tick = testing::MakeNode<yNode::NodeObject::NodeFloat>("tick", 0.0f);
  auto* order = engine::GameObject::Create("Order");
  // Kept inactive until its nodes are assigned, so the component does not start with empty fields.
  order->SetActive(false);
  auto* byDistance = order->AddComponent<yNew::ArenaOrderByDistance>();
  byDistance->tickTime = tick;
  engine::GameObject* none = engine::GameObject::Create("None");
  byDistance->avatarNull = engine::Assets::Load<NodeTransform>("null");
  byDistance->avatarNull->Value(engine::Ref<engine::Transform>(none->transform()));
  byDistance->avatarFirst = engine::Assets::Load<NodeTransform>("first");
  byDistance->avatarLast = engine::Assets::Load<NodeTransform>("last");
  order->SetActive(true);
  engine::Engine::Step(0.02f);  // registers on its first frame
  // The tick node drives the ordering. The arena has no avatars yet, so both results have to be
  // the null transform.
  tick->Value(1.0f);
  EXPECT_EQ(byDistance->avatarFirst->Value().get(), none->transform());
  EXPECT_EQ(byDistance->avatarLast->Value().get(), none->transform());
  // The list is filled by hand instead of by spawning, which gives each view a known depth.
  rig.arena->onlineAvatars.clear();
  std::vector<engine::Transform*> placed;
  for (float z : {1.0f, 3.0f, 2.0f, 3.0f}) {
    auto* v = engine::GameObject::Create("Avatar")->AddComponent<yView::ViewId>();
    v->transform()->localPosition({0, 0, z});
    rig.arena->onlineAvatars.emplace_back(v);
    rig.arena->onlineAvatars.emplace_back();  // an empty slot is skipped
    placed.push_back(v->transform());
  }
  tick->Value(2.0f);
  // Eight slots were added, and the four empty ones are left out of the sorting.
  EXPECT_EQ(byDistance->sorting.size(), 4u);
  // By descending depth the order is 3, 3, 2, 1. The tie keeps list order, so placed[1] comes
  // before placed[3], and placed[0] at depth 1 is last.
  EXPECT_EQ(byDistance->avatarFirst->Value().get(), placed[1]);  // the first of the two at 3
  EXPECT_EQ(byDistance->avatarLast->Value().get(), placed[0]);
}

}  // namespace
}  // namespace rEri
