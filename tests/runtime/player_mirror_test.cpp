#include "runtime/player_mirror.h"
#include "core/player_mirror.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/player.h"
#include "core/core_support.h"
#include "nodes/node_value.h"
#include "engine/scene.h"

namespace rEri {
namespace {

using engine::GameObject;
using yNode::NodeObject::NodeBool;

struct Seen {
  std::vector<bool> values;
  void On(bool v) { values.push_back(v); }
};

class PlayerMirrorTest : public testing::CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    InstallPlayerMirror();
    node_ = engine::Assets::Load<NodeBool>("isMy");
    node_->Listener(true, engine::Delegate<void(bool)>::Bind(&seen_, &Seen::On), false);
  }

  // The context component links the node; P is MnPlayer, a template parameter only so that
  // these tests wait (skipped) until MnPlayer carries the link.
  template <class P = MnPlayer>
  P* Context() {
    GameObject* go = GameObject::Create("Player");
    go->SetActive(false);
    P* p = go->AddComponent<P>();
    if constexpr (requires(P& q) { q.nodeIsMy = node_; }) p->nodeIsMy = node_;
    go->SetActive(true);
    return p;
  }
  template <class P = MnPlayer>
  static constexpr bool Linked() {
    return requires(P& q) { q.nodeIsMy; };
  }

  NodeBool* node_ = nullptr;
  Seen seen_;
};

TEST_F(PlayerMirrorTest, WriteGoesThroughTheGate) {
  PlayerMirror::Write(node_, true);
  PlayerMirror::Write(node_, true);  // equal: refused, no listener
  PlayerMirror::Write(node_, false);
  PlayerMirror::Write(nullptr, true);
  EXPECT_EQ(seen_.values, (std::vector<bool>{true, false}));
}

TEST_F(PlayerMirrorTest, FollowsEveryRecomputationWhileTheContextLives) {
  if (!Linked()) GTEST_SKIP() << "MnPlayer has no nodeIsMy link yet";
  MnPlayer::CurrentId("3");
  EXPECT_TRUE(seen_.values.empty());  // no context component: nothing written
  Context();
  EXPECT_TRUE(node_->Value());
  seen_.values.clear();
  MnPlayer::MyId("7");
  MnPlayer::CurrentId("3");
  EXPECT_EQ(seen_.values, (std::vector<bool>{false}));
  MnPlayer::CurrentId("3");  // unchanged: no recomputation
  MnPlayer::CurrentId("7");
  MnPlayer::CurrentId("0");
  EXPECT_EQ(seen_.values, (std::vector<bool>{false, true}));
}

TEST_F(PlayerMirrorTest, DestructionWritesTrueThenFalse) {
  if (!Linked()) GTEST_SKIP() << "MnPlayer has no nodeIsMy link yet";
  MnPlayer* p = Context();
  MnPlayer::MyId("7");
  MnPlayer::CurrentId("3");
  seen_.values.clear();
  engine::DestroyImmediate(p->gameObject());
  EXPECT_EQ(seen_.values, (std::vector<bool>{true, false}));
  EXPECT_EQ(MnPlayer::CurrentId(), "0");
  EXPECT_FALSE(node_->Value());
  MnPlayer::CurrentId("3");
  MnPlayer::CurrentId("0");
  EXPECT_EQ(seen_.values.size(), 2u);  // gone: nothing more
}

}  // namespace
}  // namespace rEri
