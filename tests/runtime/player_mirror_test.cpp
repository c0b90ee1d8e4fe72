/*
 * Tests how a bool node follows the player ids held by MnPlayer. A live MnPlayer linked to the
 * node writes it when an id changes, and a listener records the accepted writes. Equal values are
 * refused, so the recorded list shows real changes alone.
 */
#include "runtime/node_port.h"
#include "core/node_port.h"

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
    InstallNodePort();
    node_ = engine::Assets::Load<NodeBool>("isMy");
    node_->Listener(true, engine::Delegate<void(bool)>::Bind(&seen_, &Seen::On), false);
  }

  // The context component, linked to the mirror node before its creation entry.
  MnPlayer* Context() {
    GameObject* go = GameObject::Create("Player");
    // Kept inactive while the node is linked; otherwise the creation entry would run inside
    // AddComponent with nodeIsMy unset.
    go->SetActive(false);
    MnPlayer* p = go->AddComponent<MnPlayer>();
    p->nodeIsMy = node_;
    go->SetActive(true);
    return p;
  }

  NodeBool* node_ = nullptr;
  Seen seen_;
};

TEST_F(PlayerMirrorTest, WriteGoesThroughTheGate) {
  NodePort::Write(node_, true);
  NodePort::Write(node_, true);  // equal: refused, no listener
  NodePort::Write(node_, false);
  NodePort::Write(nullptr, true);
  EXPECT_EQ(seen_.values, (std::vector<bool>{true, false}));
}

TEST_F(PlayerMirrorTest, FollowsEveryRecomputationWhileTheContextLives) {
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
  // With own id 7, a current id of 3 gives false and 7 gives true; 0 leaves it true, so no third
  // entry appears.
  MnPlayer::CurrentId("0");
  EXPECT_EQ(seen_.values, (std::vector<bool>{false, true}));
}

TEST_F(PlayerMirrorTest, DestructionWritesTrueThenFalse) {
  MnPlayer* p = Context();
  MnPlayer::MyId("7");
  MnPlayer::CurrentId("3");
  seen_.values.clear();
  // The node is false beforehand. The current id goes back to 0, which writes true, and the final
  // false follows.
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
