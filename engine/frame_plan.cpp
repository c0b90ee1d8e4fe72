/*
 * Keeps one process-wide table of per-class execution orders and answers questions about the frame
 * phases. Set stores a registration under the class's type and raises a version number; Get, Find
 * and All read the table, where a missing entry means order 0. The version lets a caller notice a
 * change without comparing tables.
 */
#include "engine/frame_plan.h"

#include <algorithm>
#include <map>
#include <typeindex>

#include "engine/object.h"

namespace engine {

namespace {
// Built on first use, so a registration made during static initialization already finds a
// constructed table.
std::map<std::type_index, ExecutionOrder::Registration>& Table() {
  static std::map<std::type_index, ExecutionOrder::Registration> t;
  return t;
}
std::uint64_t g_version = 0;

// Indexed by the enum's value, so the names must stay in FramePhase order.
constexpr const char* kNames[kFramePhaseCount] = {"Time",   "MainThread", "SceneLoad", "FixedUpdate", "Physics",
                                                  "Input",  "Start",      "Update",    "Routines",    "LateUpdate",
                                                  "Render", "EndOfFrame", "Destroy"};
}  // namespace

const char* FramePhaseName(FramePhase p) {
  // A value outside the enum, such as 13, yields "?" instead of reading past the names.
  const auto i = static_cast<std::size_t>(p);
  return i < static_cast<std::size_t>(kFramePhaseCount) ? kNames[i] : "?";
}

bool PhaseTakesHooks(FramePhase p) {
  return p == FramePhase::Input || p == FramePhase::Physics || p == FramePhase::Render;
}

void ExecutionOrder::Set(const std::type_info& t, int order, std::string_view by) {
  // Replaces an earlier entry in place; the version grows even when the order is unchanged.
  Table()[std::type_index(t)] = Registration{detail::TypeNameOf(t), order, std::string(by)};
  ++g_version;
}

int ExecutionOrder::Get(const std::type_info& t) {
  const Registration* r = Find(t);
  return r ? r->order : 0;
}

const ExecutionOrder::Registration* ExecutionOrder::Find(const std::type_info& t) {
  auto& table = Table();
  // Map entries do not move, so the returned pointer outlives later registrations of other
  // classes.
  auto it = table.find(std::type_index(t));
  return it == table.end() ? nullptr : &it->second;
}

std::vector<ExecutionOrder::Registration> ExecutionOrder::All() {
  std::vector<Registration> out;
  for (const auto& [type, r] : Table()) out.push_back(r);
  // Type index order carries no meaning, so sort: B at 5, C at -10, A at 5 gives C, A, B.
  std::sort(out.begin(), out.end(), [](const Registration& a, const Registration& b) {
    return a.order != b.order ? a.order < b.order : a.type < b.type;
  });
  return out;
}

std::uint64_t ExecutionOrder::Version() { return g_version; }

}  // namespace engine
