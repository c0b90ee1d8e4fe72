// Contact relays: 2D contacts pass through unfiltered; the 3D relay filters by names and tags,
// counts a partner once however many contacts it makes, hands contacts to pass-through relays,
// and ends every contact both ways when it goes inactive.
#include "toolkit/relay/contact.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/platform/physics2d.h"
#include "engine/platform/physics3d.h"
#include "engine/scene.h"
#include "toolkit/relay/relay_support.h"

namespace rEri {
namespace {

using rEri::testing::g_relayTrace;
using rEri::testing::TraceBool;
using Strings = std::vector<std::string>;

constexpr float kDt = 0.02f;

class Contact2DRelayTest : public rEri::testing::RelayTest {
 protected:
  void TearDown() override {
    rEri::testing::RelayTest::TearDown();
    engine::Physics2D::gravity({0, -9.81f});
  }
};

TEST_F(Contact2DRelayTest, TriggerAndCollisionRelaysHearOnlyTheirKind) {
  struct Case {
    bool trigger;  // a trigger gate crossed, or a solid floor landed on and left
    bool canWork;
    Strings expected;
  };
  const Case cases[] = {{true, true, {"trigger:true", "trigger:false"}},
                        {false, true, {"collision:true", "collision:false"}},
                        {true, false, {}},
                        {false, false, {}}};
  for (const Case& c : cases) {
    rEri::testing::ResetRelayWorld();
    engine::Physics2D::gravity(c.trigger ? engine::Vector2{0, 0} : engine::Vector2{0, -9.81f});
    engine::GameObject* other = engine::GameObject::Create("other");
    other->AddComponent<engine::BoxCollider2D>()->size({c.trigger ? 1.0f : 10.0f, 1});
    other->GetComponent<engine::BoxCollider2D>()->isTrigger(c.trigger);
    engine::GameObject* ball = engine::GameObject::Create("ball");
    ball->transform()->position(c.trigger ? engine::Vector3{-2, 0, 0} : engine::Vector3{0, 2, 0});
    ball->AddComponent<engine::CircleCollider2D>()->radius(0.25f);
    auto* body = ball->AddComponent<engine::Rigidbody2D>();
    if (c.trigger) body->velocity({10, 0});
    auto* onTrigger = ball->AddComponent<yNew::OnTrigger2D>();
    auto* onCollision = ball->AddComponent<yNew::OnCollision2D>();
    onTrigger->CanWork(c.canWork);
    onCollision->CanWork(c.canWork);
    TraceBool(onTrigger->eventBool, "trigger");
    TraceBool(onCollision->eventBool, "collision");
    engine::Engine::Run(60, kDt);  // crossed, or landed and at rest
    if (!c.trigger) {
      ball->transform()->position({0, 5, 0});
      engine::Engine::Run(2, kDt);
    }
    EXPECT_EQ(g_relayTrace, c.expected) << "trigger " << c.trigger << " canWork " << c.canWork;
  }
}

// ---------------------------------------------------------------------------------------------
class ColliderRelayTest : public rEri::testing::RelayTest {
 protected:
  // A relay on its own object; its events go to the trace as "<own>:<other>:in|out".
  static yCollider* Relay(const std::string& name, const std::string& tag = "Untagged") {
    engine::GameObject* go = engine::GameObject::Create(name);
    go->tag(tag);
    auto* r = go->AddComponent<yCollider>();
    r->eventCollider.eventCollider.AddListener(engine::Delegate<void(yCollider*, bool)>::Lambda(
        nullptr, r, [name](yCollider* other, bool in) {
          g_relayTrace.push_back(name + ":" + other->gameObject()->name() + (in ? ":in" : ":out"));
        }));
    return r;
  }
  static Strings Names(const yCollider& r) {
    Strings out;
    for (const auto& c : r.List()) out.push_back(c ? c->gameObject()->name() : "<gone>");
    return out;
  }
};

TEST_F(ColliderRelayTest, FilterDecidesByIgnoredThenAcceptedNamesAndTagsThenFallback) {
  struct Case {
    const char* name;
    const char* tag;
    bool fallback;
    bool accepted;
  };
  const Case cases[] = {
      {"Ghost", "Player", false, false},   // an ignored name beats an accepted tag
      {"Hero", "Player", false, true},     // accepted tag
      {"Hero", "Untagged", false, false},  // nothing decides: fallback
      {"Hero", "Untagged", true, true},
      {"Friend", "Enemy", true, false},    // an ignored tag beats an accepted name and the fallback
      {"Friend", "Untagged", false, true}, // accepted name
      {"hero", "player", true, true},      // exact, case-sensitive: no list matches
      {"ghost", "player", false, false},
  };
  for (const Case& c : cases) {
    rEri::testing::ResetRelayWorld();
    yCollider* me = Relay("Me");
    me->otherTag = {"Player"};
    me->otherName = {"Friend"};
    me->ignoreName = {"Ghost"};
    me->ignoreTag = {"Enemy"};
    me->fallback = c.fallback;
    yCollider* other = Relay(c.name, c.tag);
    EXPECT_EQ(me->Accepts(*other), c.accepted) << c.name << "/" << c.tag << " fallback " << c.fallback;
    me->Contact(other->gameObject(), true);
    EXPECT_EQ(me->Count(), c.accepted ? 1 : 0) << c.name << "/" << c.tag;
  }
}

TEST_F(ColliderRelayTest, APartnerCountsOnceAndOnlyListChangesRaiseEvents) {
  yCollider* me = Relay("Me");
  me->fallback = true;
  yCollider* hero = Relay("Hero");
  me->TriggerContact(hero->gameObject(), true);
  me->CollisionContact(hero->gameObject(), true);  // the same partner again: silent
  me->TriggerContact(hero->gameObject(), false);   // the first leave removes it
  me->CollisionContact(hero->gameObject(), false); // a leave of a relay not listed: silent
  EXPECT_EQ(g_relayTrace, (Strings{"Me:Hero:in", "Me:Hero:out"}));
  // An object without a relay and the switched-off contact kinds are ignored.
  me->Contact(engine::GameObject::Create("plain"), true);
  me->trigger = false;
  me->TriggerContact(hero->gameObject(), true);
  me->collision = false;
  me->CollisionContact(hero->gameObject(), true);
  EXPECT_EQ(me->Count(), 0);
  EXPECT_EQ(g_relayTrace.size(), 2u);
}

TEST_F(ColliderRelayTest, PassThroughRelaysApplyTheirOwnFilter) {
  yCollider* me = Relay("Me");
  me->fallback = true;
  yCollider* open = Relay("Open");
  open->fallback = true;
  yCollider* closed = Relay("Closed");
  me->pass = {open, closed};
  yCollider* hero = Relay("Hero");
  me->Contact(hero->gameObject(), true);
  EXPECT_EQ(g_relayTrace, (Strings{"Me:Hero:in", "Open:Hero:in"}));
  EXPECT_EQ(Names(*open), Strings{"Hero"});
  EXPECT_EQ(closed->Count(), 0);
  EXPECT_EQ(hero->Count(), 0) << "only the relay whose object made the contact hears it";
}

TEST_F(ColliderRelayTest, DeactivationEndsEveryContactBothWaysLastArrivedFirst) {
  yCollider* me = Relay("Me");
  me->fallback = true;
  yCollider* first = Relay("First");
  yCollider* second = Relay("Second");
  yCollider* gone = Relay("Gone");
  yCollider* watcher = Relay("Watcher");
  watcher->fallback = true;
  me->pass = {watcher};
  for (yCollider* p : {first, second, gone}) {
    p->fallback = true;
    me->Contact(p->gameObject(), true);
    p->Contact(me->gameObject(), true);
  }
  engine::Engine::Step(kDt);  // the relays start: deactivation needs an active relay
  engine::DestroyImmediate(gone->gameObject());
  g_relayTrace.clear();
  me->gameObject()->SetActive(false);
  EXPECT_EQ(g_relayTrace, (Strings{"Second:Me:out", "First:Me:out", "Me:Second:out", "Me:First:out"}))
      << "pass-through relays are not told";
  EXPECT_EQ(me->Count(), 0);
  EXPECT_EQ(first->Count(), 0);
  EXPECT_EQ(second->Count(), 0);
  EXPECT_EQ(Names(*watcher), (Strings{"First", "Second", "<gone>"}));
  // Activation does nothing; later contacts start afresh.
  me->gameObject()->SetActive(true);
  EXPECT_EQ(g_relayTrace.size(), 4u);
  me->Contact(first->gameObject(), true);
  EXPECT_EQ(Names(*me), Strings{"First"});
}

// Through the engine's overlap pass: spheres moved frame by frame.
class ColliderMotionTest : public ColliderRelayTest {
 protected:
  static yCollider* Ball(const std::string& name, engine::Vector3 at, bool trigger = false) {
    yCollider* r = Relay(name);
    r->fallback = true;
    r->transform()->position(at);
    r->gameObject()->AddComponent<engine::SphereCollider>()->isTrigger(trigger);
    return r;
  }
  // One frame of one fixed step; the trace notes its end.
  static void Frame(int n) {
    engine::Engine::Step(kDt);
    std::string mark = "|";
    mark += std::to_string(n);
    g_relayTrace.push_back(mark);
  }
};

TEST_F(ColliderMotionTest, APartnerCrossingEntersOnceAndLeavesOnce) {
  yCollider* me = Ball("Me", {0, 0, 0}, true);
  me->otherName = {"Hero"};
  me->fallback = false;
  yCollider* hero = Ball("Hero", {-3, 0, 0});
  hero->gameObject()->AddComponent<engine::BoxCollider>();  // a second collider: still one partner
  hero->ignoreName = {"Stranger"};
  Ball("Stranger", {0, 0.5f, 0})->fallback = false;  // overlaps Me from the start: refused both ways
  const float xs[] = {-2, -0.9f, 0, 0.9f, 2, 3};
  int n = 0;
  for (float x : xs) {
    hero->transform()->position({x, 0, 0});
    Frame(++n);
  }
  EXPECT_EQ(g_relayTrace, (Strings{"|1", "Me:Hero:in", "Hero:Me:in", "|2", "|3", "|4", "Me:Hero:out", "Hero:Me:out",
                                   "|5", "|6"}));
  EXPECT_EQ(me->Count(), 0);
}

TEST_F(ColliderMotionTest, TeardownEndsContactsBothWaysAndLaterMovesAreSilent) {
  yCollider* me = Ball("Me", {0, 0, 0});
  yCollider* a = Ball("A", {5, 0, 0});
  yCollider* b = Ball("B", {-5, 0, 0});
  Frame(1);
  a->transform()->position({0.8f, 0, 0});
  Frame(2);
  b->transform()->position({-0.8f, 0, 0});
  Frame(3);
  EXPECT_EQ(Names(*me), (Strings{"A", "B"}));
  g_relayTrace.clear();
  me->gameObject()->SetActive(false);
  EXPECT_EQ(g_relayTrace, (Strings{"B:Me:out", "A:Me:out", "Me:B:out", "Me:A:out"}));
  a->transform()->position({5, 0, 0});
  Frame(4);
  EXPECT_EQ(g_relayTrace.back(), "|4") << "the engine ends a deactivated collider's contacts silently";
  // Back on while B still overlaps: the contact enters afresh.
  me->gameObject()->SetActive(true);
  Frame(5);
  EXPECT_EQ(Names(*me), Strings{"B"});
  EXPECT_EQ(Names(*b), Strings{"Me"});
}

}  // namespace
}  // namespace rEri
