// Links held by a component follow a copy of its tree, however the copy constructor carries them.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <optional>
#include <vector>

#include "engine/delegate.h"
#include "engine/engine.h"
#include "engine/event.h"
#include "engine/scene.h"

using namespace engine;

namespace {

// Declared ahead of its definition so that g_lastHit can name the type before Hit, which writes to
// it.
class Target;
// Tells the Leads functions of Delegate and Event which receiver a call reached. They clear it
// first, so a link that reaches no Target reads as null and not as the hit before.
Target* g_lastHit = nullptr;

class Target : public Component {
 public:
  void Hit(int) { g_lastHit = this; }
};

// Every way a component can hold a link: slot 0 points inside the template, slot 1 outside.
// The copy constructor is the hand-written kind that assigns in its body.
template <class L>
class Holds : public Component {
 public:
  Holds() = default;
  // Copy-constructs one member and lets the other four take their defaults before the body assigns
  // them, so a single copy covers both ways a link can be carried. A member added later must be
  // carried here by hand, or the copy keeps its default.
  Holds(const Holds& o) : Component(o), constructed(o.constructed) {
    assigned = o.assigned;
    vector = o.vector;
    optional = o.optional;
    map = o.map;
  }
  std::array<L, 2> constructed;
  std::array<L, 2> assigned;
  // Two elements, an engaged optional and the keys 0 and 1 exist from the start, because the slot
  // accessors index, dereference and call at() without creating anything.
  std::vector<L> vector = std::vector<L>(2);
  std::optional<std::array<L, 2>> optional{std::in_place};
  std::map<int, L> map{{0, L{}}, {1, L{}}};
};

// How each kind of link is made and where it leads.
template <class L>
struct Kind;
template <>
struct Kind<Ref<Target>> {
  static Ref<Target> Make(Target* t) { return Ref<Target>(t); }
  static Target* Leads(const Ref<Target>& r) { return r.get(); }
};
template <>
struct Kind<Delegate<void(int)>> {
  static Delegate<void(int)> Make(Target* t) { return Bind(t, &Target::Hit); }
  static Target* Leads(const Delegate<void(int)>& d) {
    g_lastHit = nullptr;
    d(1);
    return g_lastHit;
  }
};
template <>
struct Kind<Event<int>> {
  // The event holds exactly one listener, so the last hit is the whole answer to where it leads.
  static Event<int> Make(Target* t) {
    Event<int> e;
    e.AddPersistentListener(Bind(t, &Target::Hit));
    return e;
  }
  static Target* Leads(const Event<int>& e) {
    g_lastHit = nullptr;
    e.Invoke(1);
    return g_lastHit;
  }
};

template <class L>
class CopyLinksTest : public ::testing::Test {
 protected:
  void SetUp() override { Engine::Reset(); }
  void TearDown() override { Engine::Reset(); }
};

using LinkKinds = ::testing::Types<Ref<Target>, Delegate<void(int)>, Event<int>>;
TYPED_TEST_SUITE(CopyLinksTest, LinkKinds);

TYPED_TEST(CopyLinksTest, EveryInnerLinkLeadsIntoTheCopyAndOuterLinksStay) {
  using L = TypeParam;
  using K = Kind<L>;
  GameObject* tpl = GameObject::Create("tpl");
  GameObject* child = GameObject::Create("child");
  // Places inside within the tree that gets copied; outside stays a root of its own. Being the
  // only child, it is also what GetChild(0) finds in the copy.
  child->transform()->SetParent(tpl->transform());
  Target* inside = child->AddComponent<Target>();
  Target* outside = GameObject::Create("outside")->AddComponent<Target>();
  auto* h = tpl->AddComponent<Holds<L>>();

  // The lambdas capture nothing and so convert to plain function pointers. Returning L& lets one
  // accessor both fill a slot and read it back.
  struct Form {
    const char* name;
    L& (*slot)(Holds<L>&, int);
  };
  const Form forms[] = {
      {"constructed", [](Holds<L>& x, int i) -> L& { return x.constructed[static_cast<std::size_t>(i)]; }},
      {"assigned", [](Holds<L>& x, int i) -> L& { return x.assigned[static_cast<std::size_t>(i)]; }},
      {"in a vector", [](Holds<L>& x, int i) -> L& { return x.vector[static_cast<std::size_t>(i)]; }},
      {"in an optional", [](Holds<L>& x, int i) -> L& { return (*x.optional)[static_cast<std::size_t>(i)]; }},
      {"in a map", [](Holds<L>& x, int i) -> L& { return x.map.at(i); }},
  };
  for (const Form& f : forms) {
    f.slot(*h, 0) = K::Make(inside);
    f.slot(*h, 1) = K::Make(outside);
  }

  GameObject* copy = Instantiate(tpl);
  ASSERT_NE(copy, nullptr);
  auto* hc = copy->GetComponent<Holds<L>>();
  Target* insideCopy = copy->transform()->GetChild(0)->gameObject()->GetComponent<Target>();
  ASSERT_NE(hc, nullptr);
  ASSERT_NE(insideCopy, nullptr);
  for (const Form& f : forms) {
    SCOPED_TRACE(f.name);
    // Slot 0 pointed at inside when the template was copied and must now lead to that component's
    // counterpart. Slot 1 has no counterpart in the copy, so it must still lead to the original.
    EXPECT_EQ(K::Leads(f.slot(*hc, 0)), insideCopy);
    EXPECT_EQ(K::Leads(f.slot(*hc, 1)), outside);
    // The template keeps its own links.
    EXPECT_EQ(K::Leads(f.slot(*h, 0)), inside);
  }
}

}  // namespace
