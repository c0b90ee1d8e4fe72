// A quit the player asks for goes through the modal window: only an accept quits, and a declined
// window leaves nothing behind.
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/scene.h"
#include "nodes/node_key.h"
#include "nodes/values.h"
#include "services/messages/mn_popup_window.h"
#include "toolkit/relay/relay_support.h"
#include "toolkit/utility/application.h"

namespace rEri::ToolApplication {
namespace {

// Drives ApplicationQuit against a MnPopupWindow built by hand, then reads
// engine::Engine::quitRequested() to see whether the quit went through. SetUp points the window at
// a freshly defined node, quitResult, and steps one frame before the test body runs.
// StPopupWindow::Result plays the player's answer directly, so no button has to be clicked.
class ApplicationQuitTest : public rEri::testing::RelayTest {
 protected:
  void SetUp() override {
    rEri::testing::RelayTest::SetUp();
    result = yNode::NodeKey<yNode::NodeObject::NodeBool>("quitResult").Define({.value = false, .isCompare = false});
    engine::GameObject* go = engine::GameObject::Create("Window");
    window = go->AddComponent<MnPopupWindow>();
    window->result = result;
    // The loop variable points at the window's own fields, so writing through it fills header,
    // body and accept in turn, each with a Text on its own child object.
    for (auto* slot : {&window->header, &window->body, &window->accept}) {
      engine::GameObject* t = engine::GameObject::Create("text");
      t->transform()->SetParent(go->transform(), false);
      *slot = t->AddComponent<engine::Text>();
    }
    // The object holding the accept text doubles as objAccept, so no separate button is built.
    window->objAccept = window->accept->gameObject();
    quit = engine::GameObject::Create("Quit")->AddComponent<ApplicationQuit>();
    engine::Engine::Step(0.1f);
  }

  yNode::NodeObject::NodeBool* result = nullptr;
  MnPopupWindow* window = nullptr;
  ApplicationQuit* quit = nullptr;
};

TEST_F(ApplicationQuitTest, DecliningQuitsNothingAndLeavesNothingBehind) {
  // Text left from before shows that TryQuit replaces the body and does not only fill an empty
  // one.
  window->body->text = "an earlier question";
  quit->TryQuit();
  EXPECT_EQ(window->header->text, "warning");
  EXPECT_EQ(window->body->text, "do you want to quit?");
  EXPECT_EQ(window->accept->text, "quit");
  StPopupWindow::Result(false);
  EXPECT_FALSE(engine::Engine::quitRequested());
  StPopupWindow::Result(true);  // a later answer to some other question
  EXPECT_FALSE(engine::Engine::quitRequested()) << "the declined ask left its listener behind";

  // An earlier decline must not block a new ask, and a single accept is enough even after two
  // asks.
  quit->TryQuit();
  quit->TryQuit();  // asked again while open
  StPopupWindow::Result(true);
  EXPECT_TRUE(engine::Engine::quitRequested());
}

}  // namespace
}  // namespace rEri::ToolApplication
