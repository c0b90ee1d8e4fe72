// Calls by name reach only the operations scene data registered, on the components whose class
// (or a base) registered them, across a hierarchy's active part.
#include "engine/messages.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/scene.h"

using namespace engine;

namespace {

// Calls in the order they ran, as "object:Class.Method". Expectations compare the whole list, so
// it is emptied in SetUp and again between two broadcasts of one test.
std::vector<std::string> g_calls;

class Lamp : public Component {
 public:
  const char* TypeName() const override { return "Lamp"; }
  void TurnOn() { g_calls.push_back(gameObject()->name() + ":Lamp.TurnOn"); }
  // Left out of SetUp's registrations, so calling it by name does nothing until a test registers
  // it. Being public is not enough.
  void Secret() { g_calls.push_back("secret"); }
};
// Has no TurnOn of its own: a Spotlight on object a answers that name through Lamp's registration
// and records "a:Lamp.TurnOn".
class Spotlight : public Lamp {
 public:
  const char* TypeName() const override { return "Spotlight"; }
  void Aim() { g_calls.push_back(gameObject()->name() + ":Spot.Aim"); }
};
class Bell : public Component {
 public:
  const char* TypeName() const override { return "Bell"; }
  void TurnOn() { g_calls.push_back(gameObject()->name() + ":Bell.TurnOn"); }
  // Throws before it records anything, so g_calls holds no trace of the call and the log has to
  // show it.
  void Boom() { throw std::runtime_error("cracked"); }
};

class MessagesTest : public ::testing::Test {
 protected:
  // Registrations are static and go through their own Clear, separate from the engine's reset, so
  // both are called before and after every test.
  void SetUp() override {
    Engine::Reset();
    Messages::Clear();
    g_calls.clear();
    Messages::Register<Lamp>("TurnOn", &Lamp::TurnOn);
    Messages::Register<Bell>("TurnOn", &Bell::TurnOn);
    Messages::Register<Spotlight>("Aim", &Spotlight::Aim);
    Messages::Register<Bell>("Boom", &Bell::Boom);
  }
  void TearDown() override {
    Engine::Reset();
    Messages::Clear();
  }
};

TEST_F(MessagesTest, BroadcastReachesRegisteredClassesAndSubclassesInTheActivePart) {
  GameObject* root = GameObject::Create("root");
  root->AddComponent<Lamp>();
  GameObject* a = GameObject::Create("a");
  a->transform()->SetParent(root->transform());
  a->AddComponent<Spotlight>();
  a->AddComponent<Bell>()->enabled(false);  // a disabled component still hears it
  GameObject* off = GameObject::Create("off");
  off->transform()->SetParent(root->transform());
  off->AddComponent<Lamp>();
  off->SetActive(false);

  BroadcastMessage(root, "TurnOn");
  // The parent comes before its child, and components on one object follow the order they were
  // added. The Lamp on "off" is missing because its object is inactive.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"root:Lamp.TurnOn", "a:Lamp.TurnOn", "a:Bell.TurnOn"}));
  g_calls.clear();
  BroadcastMessage(root, "Aim");
  // Aim belongs to Spotlight, so the plain Lamp on root is passed over: a registration covers
  // subclasses, not base classes.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"a:Spot.Aim"}));
}

TEST_F(MessagesTest, UnregisteredNamesReachNothingAndRequireReceiverReportsIt) {
  struct Case {
    const char* name;
    SendMessageOptions options;
    bool reported;
  };
  const Case cases[] = {{"Secret", SendMessageOptions::RequireReceiver, true},
                        {"Secret", SendMessageOptions::DontRequireReceiver, false},
                        {"Aim", SendMessageOptions::RequireReceiver, true},  // registered, but not for a Lamp
                        {"TurnOn", SendMessageOptions::RequireReceiver, false}};
  GameObject* root = GameObject::Create("root");
  root->AddComponent<Lamp>();
  for (const Case& c : cases) {
    // A new sink for each row, so an error from an earlier row is not counted again.
    LogSink sink;
    g_calls.clear();
    BroadcastMessage(root, c.name, c.options);
    EXPECT_EQ(sink.Count(LogType::Error), c.reported ? 1u : 0u) << c.name;
    EXPECT_EQ(g_calls.empty(), std::string(c.name) != "TurnOn") << c.name;
  }
  // An inactive root hears nothing and reports nothing.
  root->SetActive(false);
  LogSink sink;
  BroadcastMessage(root, "TurnOn");
  EXPECT_TRUE(sink.Entries().empty());
}

TEST_F(MessagesTest, AThrowingOperationIsLoggedAndTheRestStillRun) {
  GameObject* root = GameObject::Create("root");
  root->AddComponent<Bell>();
  root->AddComponent<Lamp>();
  // Puts a second class under "Boom", so one broadcast reaches both components. The Bell was added
  // first and throws first; the Lamp's entry then proves that the broadcast went on.
  Messages::Register<Lamp>("Boom", &Lamp::TurnOn);
  LogSink sink;
  BroadcastMessage(root, "Boom");
  EXPECT_TRUE(sink.Contains(LogType::Exception, "cracked"));
  EXPECT_EQ(g_calls, (std::vector<std::string>{"root:Lamp.TurnOn"}));
}

TEST_F(MessagesTest, ASecondRegistrationOfOneClassReplacesTheFirst) {
  Messages::Register<Lamp>("TurnOn", &Lamp::Secret);
  GameObject* root = GameObject::Create("root");
  // Lamp already has TurnOn from SetUp. A single "secret" means the new operation took its place
  // and was not added beside it.
  EXPECT_TRUE(Messages::Send(root->AddComponent<Lamp>(), "TurnOn"));
  EXPECT_EQ(g_calls, (std::vector<std::string>{"secret"}));
}

}  // namespace
