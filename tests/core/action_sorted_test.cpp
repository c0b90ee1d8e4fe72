/*
 * Exercises listener lists that call their callbacks by ascending order number and, within one
 * order, by sequence of adding. Neither adding nor removing takes an order argument: both read the
 * shared BaseRegister::Order, which the Add and Remove helpers set just before each call. The
 * per-player lists depend in the same way on MnPlayer::CurrentId, so each test sets this state
 * before touching a list. Most tests let the listeners write to a log and compare it with the
 * expected call sequence, and many also check which orders and entries the list still stores.
 * Changes made while a list is being invoked get their own group of tests.
 */
#include "core/action_sorted.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core_support.h"
#include "support/listener_cases.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/scene.h"

// Every payload kind the values use must instantiate in full.
template class rEri::ActionSorted<>;
template class rEri::ActionSorted<bool>;
template class rEri::ActionSorted<std::uint8_t>;
template class rEri::ActionSorted<std::int32_t>;
template class rEri::ActionSorted<std::int64_t>;
template class rEri::ActionSorted<float>;
template class rEri::ActionSorted<engine::Color>;
template class rEri::ActionSorted<engine::Object*>;
template class rEri::ActionSorted<const std::string&>;
template class rEri::ActionSortedSingle<>;
template class rEri::ActionSortedSingle<float>;
template class rEri::ActionSortedMulti<>;
template class rEri::ActionSortedMulti<engine::Color>;

namespace rEri {
namespace {

using Void = engine::Delegate<void()>;
using Int = engine::Delegate<void(int)>;

using ActionSortedTest = testing::CoreTest;

// A plain receiver: a fresh Bind of the same object and operation is an equal callback.
struct Probe {
  std::string name;
  // Not owned: the log must outlive each callback bound to this probe.
  std::vector<std::string>* log;
  void Call() { log->push_back(name); }
  void CallInt(int v) { log->push_back(name + ":" + std::to_string(v)); }
  Void Cb() { return Void::Bind(this, &Probe::Call); }
  Int CbInt() { return Int::Bind(this, &Probe::CallInt); }
};

// Callbacks equal by key, told apart by what they do.
Void Keyed(const void* key, std::vector<std::string>& log, std::string text) {
  // The log is captured by reference and must outlive the list, while the text is copied. Equality
  // rests on the key alone, so a callback built with an empty text can still remove one that logs
  // "second".
  return Void::Lambda(nullptr, key, [&log, text] { log.push_back(text); });
}

template <class L, class C>
void Add(L& list, int order, C cb) {
  // The order stays set after the call, so a later CreateOrder or Listener without a new order
  // works on this one.
  BaseRegister::Order(order);
  list.Listener(true, std::move(cb));
}
template <class L, class C>
void Remove(L& list, int order, C cb) {
  // Only this order is searched, so it has to be the one the callback was added under.
  BaseRegister::Order(order);
  list.Listener(false, std::move(cb));
}

TEST_F(ActionSortedTest, CallsByOrderThenBySequenceOfAdding) {
  std::vector<std::string> log;
  Probe a{"a", &log}, b{"b", &log}, c{"c", &log}, d{"d", &log};
  ActionSorted<int> list;
  Add(list, 5, a.CbInt());
  Add(list, 2, b.CbInt());
  Add(list, 5, c.CbInt());
  Add(list, 0, d.CbInt());
  list.Invoke(7);
  // Order 0 holds d, 2 holds b, and 5 holds a and then c, although a was added before all of them.
  EXPECT_EQ(log, (std::vector<std::string>{"d:7", "b:7", "a:7", "c:7"}));
  EXPECT_EQ(list.Keys(), (std::vector<int>{0, 2, 5}));
}

TEST_F(ActionSortedTest, RemovalFindsTheLatestEqualEntryUnderTheCurrentOrderOnly) {
  std::vector<std::string> log;
  int key = 0;
  ActionSorted<> list;
  Add(list, 1, Keyed(&key, log, "first"));
  Add(list, 1, Keyed(&key, log, "second"));
  Add(list, 3, Keyed(&key, log, "other order"));

  // A removal under an unknown order must not create that order either, which the key check shows.
  Remove(list, 9, Keyed(&key, log, ""));  // an order never used
  EXPECT_EQ(list.Keys(), (std::vector<int>{1, 3}));
  Remove(list, 2, Keyed(&key, log, ""));
  EXPECT_EQ(list.KeyCount(), 2u);

  int otherKey = 0;
  Remove(list, 1, Keyed(&otherKey, log, ""));  // not in the list
  // Both entries of order 1 equal this key; the later one, "second", goes and "first" stays. The
  // equal entry under order 3 is untouched.
  Remove(list, 1, Keyed(&key, log, ""));
  list.Invoke();
  EXPECT_EQ(log, (std::vector<std::string>{"first", "other order"}));
  EXPECT_EQ(list.Count(1), 1u);
  EXPECT_EQ(list.Count(3), 1u);
}

TEST_F(ActionSortedTest, DuplicatesAreEachCalledAndEmptiedOrdersStay) {
  std::vector<std::string> log;
  Probe a{"a", &log};
  ActionSorted<> list;
  Add(list, 4, a.Cb());
  Add(list, 4, a.Cb());
  list.Invoke();
  EXPECT_EQ(log.size(), 2u);
  Remove(list, 4, a.Cb());
  Remove(list, 4, a.Cb());
  Remove(list, 4, a.Cb());  // nothing left to remove
  log.clear();
  list.Invoke();
  EXPECT_TRUE(log.empty());
  // An order that has lost its last entry still counts as a key, so Keys shows which orders were
  // ever made, not which have listeners.
  EXPECT_EQ(list.Keys(), std::vector<int>{4});
  list.CreateOrder();  // the current order, 4, exists
  EXPECT_EQ(list.KeyCount(), 1u);
  BaseRegister::Order(-2);
  list.CreateOrder();
  EXPECT_EQ(list.Keys(), (std::vector<int>{-2, 4}));
}

// Listener changes during an invoke: "changer" makes its change on its first call only.
class ChangeDuringInvoke : public ActionSortedTest {
 protected:
  std::vector<std::string> log;
  Probe a{"a", &log}, b{"b", &log}, c{"c", &log}, x{"x", &log};
  ActionSorted<> list;
  // Only its address matters: it is the identity of the changer callback.
  int changerKey = 0;
  // Counts the changer's calls over both passes, so the change is made once and the second pass
  // shows the settled list.
  int changes = 0;

  void AddChanger(int order, std::function<void()> change) {
    Add(list, order, Void::Lambda(nullptr, &changerKey, [this, change] {
          log.push_back("changer");
          if (changes++ == 0) change();
        }));
  }
  // The first list is what the pass with the change logs, the second what an undisturbed pass logs
  // afterwards.
  void Run(const std::vector<std::string>& first, const std::vector<std::string>& second) {
    list.Invoke();
    EXPECT_EQ(log, first);
    log.clear();
    list.Invoke();
    EXPECT_EQ(log, second);
  }
};

TEST_F(ChangeDuringInvoke, LowerNewOrderCallsTheCurrentOrderAgain) {
  // Order 5 stands first when the pass begins. The new order 1 moves it to second place, where the
  // pass goes next, so order 5 runs twice and x is not reached until the second pass.
  AddChanger(5, [this] { Add(list, 1, x.Cb()); });
  Add(list, 5, a.Cb());
  Run({"changer", "a", "changer", "a"}, {"x", "changer", "a"});
}

TEST_F(ChangeDuringInvoke, HigherNewOrderIsReachedInTheSamePass) {
  // Order 8 sorts behind 5 and 7, so the running pass still has it ahead.
  AddChanger(5, [this] { Add(list, 8, x.Cb()); });
  Add(list, 7, a.Cb());
  Run({"changer", "a", "x"}, {"changer", "a", "x"});
}

TEST_F(ChangeDuringInvoke, ChangesToTheCalledOrderWaitForTheNextPass) {
  Add(list, 5, a.Cb());
  AddChanger(5, [this] {
    Remove(list, 5, b.Cb());  // the next entry of this order
    Add(list, 5, x.Cb());
  });
  Add(list, 5, b.Cb());
  // The entries of order 5 were taken before its first call, so b is still called after its
  // removal and x has to wait for the next pass.
  Run({"a", "changer", "b"}, {"a", "changer", "x"});
}

TEST_F(ChangeDuringInvoke, EntryRemovedFromALaterOrderIsNotCalled) {
  // The entries of order 3 are not taken until the pass gets there, so this removal takes effect
  // at once, unlike one from the order being called.
  AddChanger(1, [this] { Remove(list, 3, b.Cb()); });
  Add(list, 3, a.Cb());
  Add(list, 3, b.Cb());
  Add(list, 3, c.Cb());
  Run({"changer", "a", "c"}, {"changer", "a", "c"});
}

TEST_F(ActionSortedTest, NestedInvokeOfTheSameListSeesItsOwnChanges) {
  std::vector<std::string> log;
  Probe x{"x", &log};
  ActionSorted<int> list;
  int key = 0;
  Add(list, 0, Int::Lambda(nullptr, &key, [&](int depth) {
        log.push_back("outer:" + std::to_string(depth));
        // The change is made at depth 0 only; without this test the nested invoke would nest again
        // without end.
        if (depth == 0) {
          Add(list, 0, x.CbInt());
          list.Invoke(1);  // sees x, which the outer pass does not
        }
      }));
  list.Invoke(0);
  EXPECT_EQ(log, (std::vector<std::string>{"outer:0", "outer:1", "x:1"}));
}

TEST_F(ActionSortedTest, ListDestroyedByItsOwnListenerStopsSafely) {
  std::vector<std::string> log;
  Probe a{"a", &log}, later{"later", &log};
  auto list = std::make_unique<ActionSortedSingle<>>();
  // The call needs a plain pointer because the listener empties the unique_ptr while Invoke is
  // still running. The pointer must not be used once Invoke has returned.
  ActionSortedBase<>* base = list.get();
  int key = 0;
  Add(*base, 0, Void::Lambda(nullptr, &key, [&] {
        log.push_back("killer");
        list.reset();
      }));
  Add(*base, 0, a.Cb());
  Add(*base, 1, later.Cb());
  base->Invoke();
  EXPECT_EQ(list, nullptr);
  // The killer and a share order 0 and were taken together, so a still runs; order 1 is never
  // reached.
  EXPECT_EQ(log, (std::vector<std::string>{"killer", "a"}));  // the taken entries finish
}

TEST_F(ActionSortedTest, ThrowingListenerIsLoggedAndTheRestRun) {
  struct Thrower : engine::Component {
    void Boom(int) { throw std::runtime_error("bad value"); }
  };
  engine::LogSink sink;
  std::vector<std::string> log;
  Probe a{"a", &log}, b{"b", &log};
  auto* t = engine::GameObject::Create("T")->AddComponent<Thrower>();
  ActionSortedSingle<int> list;
  Add(list, 0, a.CbInt());
  Add(list, 0, engine::Bind(t, &Thrower::Boom));
  Add(list, 0, b.CbInt());
  EXPECT_NO_THROW(list.Invoke(3));
  EXPECT_EQ(log, (std::vector<std::string>{"a:3", "b:3"}));
  ASSERT_EQ(sink.Count(engine::LogType::Exception), 1u);
  // The text carries the receiver's object name, T, and the exception's own message.
  EXPECT_EQ(sink.Entries().back().text, "Exception: T:ActionSorted:Invoke:bad value");  // the engine event's shape
  EXPECT_EQ(sink.Entries().back().context, t);
}

TEST_F(ActionSortedTest, DestroyedComponentIsSkipped) {
  struct Counter : engine::Component {
    int calls = 0;
    void Hit() { ++calls; }
  };
  auto* go = engine::GameObject::Create("C");
  auto* counter = go->AddComponent<Counter>();
  ActionSortedSingle<> list;
  Add(list, 0, engine::Bind(counter, &Counter::Hit));
  list.Invoke();
  engine::DestroyImmediate(go);
  list.Invoke();  // its memory lasts until the end of the frame
  EXPECT_EQ(counter->calls, 1);
}

using listener_cases::MakeReceivers;
using listener_cases::Numbered;

// Both list shapes; even receivers go under order 0, odd ones under order 1, so a list calls the
// even ones first.
TEST_F(ActionSortedTest, DeadListenersAreDroppedOnAddAndWhenTheyOutnumberTheLive) {
  for (const bool multi : {false, true}) {
    for (const auto& c : listener_cases::kDeadCases) {
      SCOPED_TRACE(std::string(c.name) + (multi ? " (per player)" : " (single)"));
      testing::ResetFramework();
      std::vector<int> log;
      auto r = MakeReceivers(11, &log);
      ActionSortedSingle<int> single;
      ActionSortedMulti<int> perPlayer;
      // The cast gives both branches the common base type; the two list classes would not
      // otherwise fit one conditional expression.
      ActionSortedBase<int>& list = multi ? static_cast<ActionSortedBase<int>&>(perPlayer) : single;
      const auto stored = [&] {
        // The per-player list is looked up under "0", so the id in force after the reset has to
        // file entries there.
        const ActionSorted<int>& l = multi ? perPlayer.actionSortedMulti.at("0") : single.actionSortedSingle;
        return l.Count(0) + l.Count(1);
      };
      // Ten receivers go in; the eleventh, r[10], is kept back for the cases that prune through an
      // add.
      for (int i = 0; i < 10; ++i) Add(list, i % 2, engine::Bind(r[i], &Numbered::On));
      for (int i : c.destroyed) engine::DestroyImmediate(r[i]->gameObject());
      if (c.addOne)
        Add(list, 0, engine::Bind(r[10], &Numbered::On));
      else
        list.Invoke(0);
      // Checked before the next invoke, which could prune as well and hide what the add or first
      // invoke left behind.
      EXPECT_EQ(stored(), c.stored);
      log.clear();
      list.Invoke(0);
      std::vector<int> byOrder = c.called;
      // The partition is stable because the sequence within each order must survive: 1, 2, 3, 4
      // becomes 2, 4, 1, 3.
      std::stable_partition(byOrder.begin(), byOrder.end(), [](int n) { return n % 2 == 0; });
      EXPECT_EQ(log, byOrder);
    }
  }
}

// Every entry under one order, so the outer invoke holds the block the changes go to.
TEST_F(ActionSortedTest, PruningDuringAnInvokeLeavesTheRunningInvokeIntact) {
  for (const auto& c : listener_cases::kInsideCases) {
    SCOPED_TRACE(c.addInside ? "add inside" : "nested invoke");
    testing::ResetFramework();
    std::vector<int> log;
    auto r = MakeReceivers(11, &log);
    ActionSorted<int> list;
    bool first = true;
    const int key = 0;
    Add(list, 0, Int::Lambda(nullptr, &key, [&](int) {
          log.push_back(-1);
          if (!first) return;
          // Cleared before the nested invoke, which calls this same listener again and would
          // otherwise repeat the destruction and recurse.
          first = false;
          // Eight of the ten stored entries die here, leaving this listener and number 9, so the
          // dead outnumber the live while the outer invoke is still running.
          for (int i = 1; i <= 8; ++i) engine::DestroyImmediate(r[i]->gameObject());
          if (c.addInside) Add(list, 0, engine::Bind(r[10], &Numbered::On));
          list.Invoke(0);
        }));
    for (int i = 1; i <= 9; ++i) Add(list, 0, engine::Bind(r[i], &Numbered::On));
    list.Invoke(0);
    EXPECT_EQ(log, c.log);
    EXPECT_EQ(list.Count(0), c.stored);
  }
}

TEST_F(ActionSortedTest, CopyCarriesListsAndThenStandsAlone) {
  std::vector<std::string> log;
  Probe a{"a", &log}, b{"b", &log};
  ActionSorted<> list;
  Add(list, 2, a.Cb());
  ActionSorted<> copy(list);
  Add(copy, 1, b.Cb());
  list.Invoke();
  copy.Invoke();
  // The original calls only its own a. The copy then calls b under order 1 before the a it was
  // given under order 2.
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "a"}));
  ActionSorted<> moved(std::move(copy));
  EXPECT_EQ(moved.Keys(), (std::vector<int>{1, 2}));
}

TEST_F(ActionSortedTest, MultiCallsOnlyTheListOfTheFinalId) {
  std::vector<std::string> log;
  Probe a{"a", &log};
  ActionSortedMulti<int> multi;
  ActionSortedBase<int>& base = multi;

  MnPlayer::CurrentId("3");
  Add(base, 0, a.CbInt());
  EXPECT_EQ(multi.actionSortedMulti.size(), 1u);
  EXPECT_EQ(multi.actionSortedMulti.count("3"), 1u);

  base.Invoke(1);
  MnPlayer::CurrentId("0");
  // The list of "3" exists but is not called, since the current id is now "0".
  base.Invoke(2);
  MnPlayer::CurrentId("4");
  base.Invoke(3);  // no list for "4": nothing is called and nothing is made
  Remove(base, 0, a.CbInt());
  EXPECT_EQ(multi.actionSortedMulti.size(), 1u);
  EXPECT_EQ(log, std::vector<std::string>{"a:1"});

  MnPlayer::CurrentId("3");
  Remove(base, 0, a.CbInt());
  base.Invoke(4);
  EXPECT_EQ(log, std::vector<std::string>{"a:1"});
  // Removing the last listener leaves both the player's list and its order 0 in place.
  EXPECT_EQ(multi.actionSortedMulti.at("3").KeyCount(), 1u);
}

TEST_F(ActionSortedTest, MultiFilesTheLocalPlayersListUnderZero) {
  std::vector<std::string> log;
  Probe a{"a", &log};
  ActionSortedMulti<> multi;
  MnPlayer::MyId("7");
  MnPlayer::CurrentId("7");  // the local player: its entries go under "0"
  Add(multi, 0, a.Cb());
  EXPECT_EQ(multi.actionSortedMulti.count("0"), 1u);
  MnPlayer::CurrentId("0");
  multi.Invoke();
  EXPECT_EQ(log, std::vector<std::string>{"a"});
}

TEST_F(ActionSortedTest, SingleFormForwards) {
  std::vector<std::string> log;
  Probe a{"a", &log}, b{"b", &log};
  ActionSortedSingle<int> single;
  ActionSortedBase<int>& base = single;
  Add(base, 3, a.CbInt());
  Add(base, -1, b.CbInt());
  base.Invoke(5);
  EXPECT_EQ(log, (std::vector<std::string>{"b:5", "a:5"}));
  EXPECT_EQ(single.actionSortedSingle.Keys(), (std::vector<int>{-1, 3}));
}

// The contract with registering components: each files its listener under its own order, and
// unregisters from that order whatever the order was meanwhile.
struct Registrant : BaseRegister {
  ActionSortedSingle<>* list = nullptr;
  std::vector<std::string>* log = nullptr;
  void Hit() { log->push_back(gameObject()->name()); }
  bool Register(bool value) override {
    // Binds afresh on each call; the removal works because the new callback equals the one that
    // was added.
    list->Listener(value, engine::Bind(this, &Registrant::Hit));
    return value;
  }
};

TEST_F(ActionSortedTest, RegisteringComponentsAreCalledByTheirOrder) {
  std::vector<std::string> log;
  ActionSortedSingle<> list;
  auto make = [&](const char* name, int order) {
    auto* go = engine::GameObject::Create(name);
    // Kept inactive until the list, log and order are set, because Register follows the list
    // pointer as soon as it runs.
    go->SetActive(false);
    auto* r = go->AddComponent<Registrant>();
    r->list = &list;
    r->log = &log;
    r->baseRegister.order = order;
    go->SetActive(true);
    return go;
  };
  engine::GameObject* five = make("five", 5);
  engine::GameObject* two = make("two", 2);
  engine::Engine::Step(0.0f);
  // Registering leaves the component's own order as the current one, here that of "two", the last
  // to register.
  EXPECT_EQ(BaseRegister::Order(), 2);
  list.Invoke();
  EXPECT_EQ(log, (std::vector<std::string>{"two", "five"}));

  // A foreign order is set on purpose: "five" must still be removed from order 5, not looked for
  // under 9.
  BaseRegister::Order(9);
  five->SetActive(false);
  log.clear();
  list.Invoke();
  EXPECT_EQ(log, std::vector<std::string>{"two"});
  EXPECT_EQ(list.actionSortedSingle.Count(5), 0u);

  engine::DestroyImmediate(two);  // unregisters before the list goes
  engine::DestroyImmediate(five);
  EXPECT_EQ(list.actionSortedSingle.Count(2), 0u);
  EXPECT_EQ(list.actionSortedSingle.Keys(), (std::vector<int>{2, 5}));
}

}  // namespace
}  // namespace rEri
