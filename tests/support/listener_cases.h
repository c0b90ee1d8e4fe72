#pragma once
// Cases every listener store must pass: receivers numbered 0..n-1, each on its own object, some of
// them destroyed, and what the store keeps and calls afterwards.
#include <string>
#include <vector>

#include "engine/scene.h"

namespace listener_cases {

class Numbered : public engine::Component {
 public:
  int number = 0;
  std::vector<int>* log = nullptr;
  void On(int) { log->push_back(number); }
};

inline std::vector<Numbered*> MakeReceivers(int n, std::vector<int>* log) {
  std::vector<Numbered*> out;
  for (int i = 0; i < n; ++i) {
    auto* r = engine::GameObject::Create(std::to_string(i))->AddComponent<Numbered>();
    r->number = i;
    r->log = log;
    out.push_back(r);
  }
  return out;
}

// Receivers 0..9 are added, `destroyed` destroyed, then receiver 10 is added (addOne) or the store
// is invoked once; afterwards it keeps `stored` entries and the next invoke calls `called`.
struct DeadCase {
  const char* name;
  std::vector<int> destroyed;
  bool addOne;
  std::size_t stored;
  std::vector<int> called;
};
inline const DeadCase kDeadCases[] = {
    {"an add drops the dead", {1, 3, 5}, true, 8, {0, 2, 4, 6, 7, 8, 9, 10}},
    {"dead outnumber live after an invoke", {0, 1, 2, 3, 4, 5}, false, 4, {6, 7, 8, 9}},
    {"dead as many as live stay until an add", {0, 2, 4, 6, 8}, false, 10, {1, 3, 5, 7, 9}},
};

// A listener (-1) added first, receivers 1..9 after it. On its first call it destroys 1..8, then
// either adds receiver 10 (addInside: an add prunes) or invokes the store inside itself (that
// invoke prunes); the outer invoke goes on over the entries it started with.
struct InsideCase {
  bool addInside;
  std::vector<int> log;
  std::size_t stored;
};
inline const InsideCase kInsideCases[] = {
    {true, {-1, -1, 9, 10, 9}, 3},
    {false, {-1, -1, 9, 9}, 2},
};

}  // namespace listener_cases
