// The modal window: its texts and accept button, the motor played in and out, the answer in the
// result node with callbacks registered at order 0, the automatic accept, and a facade that does
// nothing without a window.
#include "services/messages/mn_popup_window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/lifecycle.h"
#include "engine/engine.h"
#include "engine/platform/ui.h"
#include "engine/scene.h"
#include "nodes/node_key.h"
#include "services/services_support.h"

namespace rEri::testing {
namespace {

using NodeBool = MnPopupWindow::NodeBool;
using NodeFloat = yNode::NodeObject::NodeFloat;

// A callback that notes each answer and, as the window's callers do, removes itself.
class Asker : public engine::Component {
 public:
  std::vector<bool> answers;
  // While true, the callback is good for one answer; a test sets it to false to stay registered
  // across several.
  bool once = true;
  void Answer(bool value) {
    answers.push_back(value);
    // Removal builds a second delegate from the same object and method, so it works only if the
    // two compare equal. It also happens while the result node is still calling its listeners.
    if (once) StPopupWindow::Listener(engine::Bind(this, &Asker::Answer), false);
  }
};

// Each test gets a fresh window wired by hand to a motor, a result node and three texts, plus an
// asker on an object of its own.
class PopupWindowTest : public ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    tick = yNode::NodeKey<NodeFloat>("windowTick").Define({.value = 0, .isCompare = false});
    // With isCompare false, writing the value already held still calls the listeners. The node
    // starts at false, so a first answer of false would otherwise go unheard.
    result = yNode::NodeKey<NodeBool>("windowResult").Define({.value = false, .isCompare = false});
    auto* go = engine::GameObject::Create("Window");
    // The object stays inactive while its parts are added and linked, so the window becomes active
    // only once its fields are set.
    go->SetActive(false);
    window = go->AddComponent<MnPopupWindow>();
    motor = go->AddComponent<ToolTweener::TweenerCurve>();
    motor->tickTime = tick;
    // The motor starts disabled, so a later enabled() of true can be put down to Show.
    motor->enabled(false);
    window->window = motor;
    window->result = result;
    window->header = Text("Header", go);
    window->body = Text("Body", go);
    engine::GameObject* button = engine::GameObject::Create("Accept");
    button->transform()->SetParent(go->transform(), false);
    window->accept = button->AddComponent<engine::Text>();
    window->objAccept = button;
    go->SetActive(true);
    engine::Engine::Step(1.0f / 60);
    asker = engine::GameObject::Create("Asker")->AddComponent<Asker>();
  }
  static engine::Text* Text(const char* name, engine::GameObject* parent) {
    engine::GameObject* go = engine::GameObject::Create(name);
    go->transform()->SetParent(parent->transform(), false);
    return go->AddComponent<engine::Text>();
  }
  // What the three texts read, and whether the accept button shows.
  std::string Texts() const {
    // The form is header|body|accept|state, so a cleared window reads "|||hidden".
    return window->header->text + "|" + window->body->text + "|" + window->accept->text + "|" +
           (window->objAccept->activeSelf() ? "shown" : "hidden");
  }
  // Reset comes first because it blanks the texts and hides the button. The listener goes in
  // before Show because, with autoAccept set, the answer arrives before this method returns.
  void Ask() {
    StPopupWindow::Reset();
    StPopupWindow::HeaderLocalized("warning");
    StPopupWindow::BodyLocalized("do you want to quit?");
    StPopupWindow::AcceptLocalized("quit");
    StPopupWindow::Listener(engine::Bind(asker, &Asker::Answer), true);
    StPopupWindow::Show();
  }

  NodeFloat* tick = nullptr;
  NodeBool* result = nullptr;
  MnPopupWindow* window = nullptr;
  ToolTweener::TweenerCurve* motor = nullptr;
  Asker* asker = nullptr;
};

TEST_F(PopupWindowTest, TextsAndTheAcceptButtonFollowTheirSettersAndStayAfterClosing) {
  struct Case {
    void (*set)();
    const char* texts;
  };
  // The rows share one window and build on each other, so their order matters: the second row
  // still expects "quit" from the first. An empty accept text hides the button, and a later
  // non-empty one brings it back.
  const Case cases[] = {
      {[] { StPopupWindow::Accept("quit"); }, "||quit|shown"},
      {[] { StPopupWindow::Header("warning"); }, "warning||quit|shown"},
      {[] { StPopupWindow::Body("you may lose performance"); }, "warning|you may lose performance|quit|shown"},
      {[] { StPopupWindow::Accept(""); }, "warning|you may lose performance||hidden"},
      {[] { StPopupWindow::Result(true); }, "warning|you may lose performance||hidden"},
      {[] { StPopupWindow::AcceptLocalized("accept"); }, "warning|you may lose performance|accept|shown"},
      {[] { StPopupWindow::Reset(); }, "|||hidden"},
  };
  for (const Case& c : cases) {
    c.set();
    EXPECT_EQ(Texts(), c.texts);
  }
}

TEST_F(PopupWindowTest, AnAnswerClosesTheWindowReachesEachCallbackOnceAndAnEqualAnswerStillCounts) {
  // The repeated false covers an answer equal to the last one. Ask must run each round because the
  // asker removed itself after the previous answer.
  for (bool answer : {false, false, true}) {
    Ask();
    EXPECT_TRUE(motor->enabled()) << "Show plays the window in";
    EXPECT_EQ(Texts(), "warning|do you want to quit?|quit|shown");
    window->Result(answer);  // the window's button
    EXPECT_FALSE(motor->enabled()) << "the answer plays it out";
    EXPECT_EQ(result->Value(), answer);
  }
  EXPECT_EQ(asker->answers, (std::vector<bool>{false, false, true}));

  // A callback that stays registered hears every answer.
  asker->once = false;
  StPopupWindow::Listener(engine::Bind(asker, &Asker::Answer), true);
  StPopupWindow::Result(true);
  StPopupWindow::Result(true);
  // Three answers from the loop plus two here, both heard through a single registration.
  EXPECT_EQ(asker->answers.size(), 5u);
}

TEST_F(PopupWindowTest, CallbacksRegisterAtOrderZeroAndTheOrderInForceIsRestored) {
  std::string seen;
  asker->once = false;
  // A listener filed at order 1 by a registering component runs after one filed at 0.
  BaseRegister::Order(1);
  // This listener is filed first but expected last, so the outcome depends on the order number and
  // not on the time of registration.
  result->Listener(true, engine::Delegate<void(bool)>::Lambda(nullptr, &seen, [&seen](bool) { seen += "late "; }),
                   false);
  StPopupWindow::Listener(engine::Delegate<void(bool)>::Lambda(nullptr, this, [&seen](bool) { seen += "window "; }),
                          true);
  // The facade files its callback at 0 and then puts back the 1 set above.
  EXPECT_EQ(BaseRegister::Order(), 1);
  EXPECT_EQ(seen, "") << "registering calls nothing";
  StPopupWindow::Result(false);
  EXPECT_EQ(seen, "window late ");
}

TEST_F(PopupWindowTest, AutomaticAcceptAnswersTrueAtOnceAndClearsItself) {
  // The flag serves one request: Ask uses it up, and the answer goes through the same result node
  // and callback as a pressed button.
  StPopupWindow::autoAccept = true;
  Ask();
  EXPECT_FALSE(StPopupWindow::autoAccept);
  EXPECT_FALSE(motor->enabled()) << "opened and closed at once";
  EXPECT_TRUE(result->Value());
  EXPECT_EQ(asker->answers, std::vector<bool>{true});
}

TEST_F(PopupWindowTest, WithoutAWindowEveryOperationDoesNothing) {
  // The result node and the asker do not live on the window's object, so both can still be checked
  // after it is destroyed.
  engine::DestroyImmediate(window->gameObject());
  StPopupWindow::autoAccept = true;
  Ask();
  StPopupWindow::Result(false);
  EXPECT_TRUE(StPopupWindow::autoAccept) << "no window: no answer, and the flag stays";
  EXPECT_TRUE(asker->answers.empty());
  // An automatic accept would have stored true, so false shows that none took place.
  EXPECT_FALSE(result->Value());
}

}  // namespace
}  // namespace rEri::testing
