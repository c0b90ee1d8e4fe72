/*
 * Checks how the static current player id of MnPlayer is set, saved, restored and compared with
 * the local player's id, and how views hand their id to the components below them. Views store an
 * id directly or look it up in a room's player list, and a change of id disables and re-enables
 * the hierarchy. The recorder child shows through g_trace which id each hook ran under. The id
 * "-1" stands for no owner and keeps a view's objects inactive.
 */
#include "core/player.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "core/services_contract.h"
#include "core_support.h"
#include "engine/engine.h"
#include "engine/scene.h"

namespace rEri {
namespace {

using engine::GameObject;
using testing::g_trace;
using testing::Recorder;

class PlayerTest : public testing::CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    g_trace.clear();
  }
  static MnPlayer* MakeContext() { return GameObject::Create("Player")->AddComponent<MnPlayer>(); }

  // An inactive root with a view of kind V, and a child with an id-logging recorder.
  template <class V>
  static V* MakeView(GameObject*& root, Recorder*& child) {
    // The root is left inactive, so a test can set the view's id or index before any creation
    // entry runs. The caller activates it directly or through the view.
    root = GameObject::Create("Root");
    root->SetActive(false);
    V* view = root->AddComponent<V>();
    GameObject* c = GameObject::Create("Child");
    c->transform()->SetParent(root->transform());
    child = c->AddComponent<Recorder>();
    child->withIds = true;
    return view;
  }
};

TEST_F(PlayerTest, IsMyAndFinalIdFollowTheCurrentId) {
  MakeContext();
  MnPlayer::MyId("7");
  struct Case {
    const char* current;
    bool isMy;
    const char* finalId;
  };
  // Both the local player's own id and "0" count as local, and both finalise to "0". Other ids
  // finalise to themselves.
  const Case cases[] = {{"7", true, "0"}, {"3", false, "3"}, {"0", true, "0"}};
  for (const auto& c : cases) {
    MnPlayer::CurrentId(c.current);
    MnPlayer::FinalizeId();
    EXPECT_EQ(MnPlayer::IsMy(), c.isMy) << c.current;
    EXPECT_EQ(MnPlayer::finalId, c.finalId) << c.current;
  }
}

TEST_F(PlayerTest, IdGuardsRestoreTheirOwnSavedIdWhenNestedMovedOrUnwound) {
  MnPlayer::CurrentId("1");
  {
    // When the vector grows, moved-from guards are destroyed. They must not restore anything then,
    // or the current id would jump back while the brackets are still open.
    std::vector<PlayerIdScope> stack;  // grows by moves, as the component brackets do
    for (const char* id : {"2", "3", "4", "5"}) stack.emplace_back(id);
    EXPECT_EQ(MnPlayer::CurrentId(), "5");
    EXPECT_EQ(stack.front().Saved(), "1");
    stack.pop_back();
    EXPECT_EQ(MnPlayer::CurrentId(), "4");
    MnPlayer::CurrentId("9");  // changed inside: the next close still restores its own saved id
    stack.pop_back();
    // The guard for "4" had saved "3", so the "9" written in between is simply overwritten.
    EXPECT_EQ(MnPlayer::CurrentId(), "3");
    stack.pop_back();
    stack.pop_back();
  }
  EXPECT_EQ(MnPlayer::CurrentId(), "1");
  try {
    PlayerIdScope keep;  // keeps the current id
    MnPlayer::CurrentId("6");
    // Unwinding destroys the guard, which restores "1" although the id was changed after it
    // opened.
    throw std::runtime_error("unwind");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(MnPlayer::CurrentId(), "1");
}

TEST_F(PlayerTest, ContextComponentMarksTheLocalPlayerWhileItLives) {
  // Before any context: not marked, and an unchanged id recomputes nothing.
  MnPlayer::CurrentId("0");
  EXPECT_FALSE(MnPlayer::IsMy());
  MnPlayer::FinalizeId();
  EXPECT_EQ(MnPlayer::finalId, "0");

  MnPlayer::CurrentId("3");
  MnPlayer* p = MakeContext();
  EXPECT_EQ(MnPlayer::CurrentId(), "0");
  EXPECT_TRUE(MnPlayer::IsMy());

  MnPlayer::CurrentId("3");
  engine::DestroyImmediate(p->gameObject());
  EXPECT_EQ(MnPlayer::CurrentId(), "0");
  // The id is "0" here, yet it is not marked as local: the destroyed context cleared the mark.
  EXPECT_FALSE(MnPlayer::IsMy());
  // The next change marks again.
  MnPlayer::CurrentId("5");
  // The detour through "5" is needed because setting "0" over "0" is no change and recomputes
  // nothing.
  MnPlayer::CurrentId("0");
  EXPECT_TRUE(MnPlayer::IsMy());
}

TEST_F(PlayerTest, ViewWithoutOwnerDeactivatesItsHierarchyAtCreation) {
  GameObject* root = GameObject::Create("Root");
  GameObject* child = GameObject::Create("Child");
  child->transform()->SetParent(root->transform());
  child->AddComponent<Recorder>();
  root->AddComponent<yView::ViewId>();  // id "-1"
  engine::Engine::Step(0.1f);
  EXPECT_FALSE(root->activeSelf());
  EXPECT_FALSE(child->activeInHierarchy());
  // The recorder was created while the hierarchy was still active, which gives the "A". Adding the
  // view then switched the root off before the first frame.
  EXPECT_EQ(g_trace, "A");  // never started
}

TEST_F(PlayerTest, ViewIdChangeCyclesTheHierarchyUnderTheNewId) {
  GameObject* root = nullptr;
  Recorder* r = nullptr;
  auto* view = MakeView<yView::ViewId>(root, r);
  // Writing the field does not cycle the hierarchy, unlike the Id setter used below.
  view->id = std::string("5");
  root->SetActive(true);
  engine::Engine::Step(0.1f);
  g_trace.clear();

  view->Id("5");
  EXPECT_EQ(g_trace, "");

  view->Id("7");
  // The disable half runs under the old id and the enable half under the new one, so each
  // registration is undone under the id it was made with.
  EXPECT_EQ(g_trace, "D@5 -@5 R-@5 E@7 +@7 R+@7");
  EXPECT_EQ(r->ViewId(), "7");
  EXPECT_FALSE(view->IsMy());
  EXPECT_FALSE(r->isMy);

  g_trace.clear();
  view->Id("-1");
  // Without an owner only the disable half runs, and the root stays off until a real id arrives.
  EXPECT_EQ(g_trace, "D@7 -@7 R-@7");
  EXPECT_FALSE(root->activeSelf());

  g_trace.clear();
  view->Id("0");
  EXPECT_EQ(g_trace, "E@0 +@0 R+@0");
  EXPECT_TRUE(view->IsMy());
  EXPECT_TRUE(r->isMy);
}

TEST_F(PlayerTest, ViewIdMatchingMyIdIsTheLocalPlayers) {
  MnPlayer::MyId("12");
  GameObject* root = nullptr;
  Recorder* r = nullptr;
  auto* view = MakeView<yView::ViewId>(root, r);
  view->Id("12");
  EXPECT_TRUE(view->IsMy());
  MnPlayer::MyId("13");  // computed at the change only
  EXPECT_TRUE(view->IsMy());
}

TEST_F(PlayerTest, ViewIndexTakesTheRoomPlayerAtItsIndex) {
  struct Case {
    const char* name;
    bool withRoom;
    int index;
    const char* id;
  };
  const Case cases[] = {
      {"player at index", true, 1, "12"},
      {"index past the list", true, 2, "-1"},
      {"negative index", true, -1, "-1"},
      {"no room manager", false, 0, "-1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The last row depends on this reset: with a room left over, index 0 would find player "11".
    testing::ResetFramework();
    if (c.withRoom) {
      auto* room = GameObject::Create("Room")->AddComponent<yNew::MnRoomPlayer>();
      room->listPlayer = {{"11", 0}, {"12", 1}};
    }
    GameObject* root = nullptr;
    Recorder* r = nullptr;
    auto* view = MakeView<yView::ViewIndex>(root, r);
    view->index = c.index;
    view->FindId();
    EXPECT_EQ(view->Id(), c.id);
    // The root starts inactive, so finding a player must switch it on, while "-1" leaves it off.
    EXPECT_EQ(root->activeSelf(), std::string(c.id) != "-1");
  }
}

}  // namespace
}  // namespace rEri
