/*
 * Creates the time component and the tick source and points their fields at nodes defined from the
 * shared keys. Each component is added and wired within a BuildScope, so its entries find the
 * nodes in place. The wiring of the tick source is driven by a table that pairs each tick field
 * with its key.
 */
#include "runtime/kit/tick_rig.h"

#include "runtime/kit/build_scope.h"

namespace rEri::kit {

NodeFloat* DefineTickNode(const NodeKey<NodeFloat>& key) { return key.Define({.isCompare = false}); }

MnTime* AddTime(engine::GameObject* go) {
  if (!go) return nullptr;
  // Holds back the component's entries until the function returns, when all three nodes below are
  // set.
  BuildScope build;
  auto* t = go->AddComponent<MnTime>();
  t->timeScale = kTimeScale.Define({.value = 1});
  t->timeScaleCache = kTimeScaleCache.Define({.value = 1});
  t->timePause = kTimePause.Define();
  return t;
}

namespace {
// The pointer to member lets one loop assign different fields of whichever source it is given.
struct TickWire {
  engine::Ref<NodeFloat> yTick::TickSource::*field;
  NodeKey<NodeFloat> key;
};
// A tick field gets its node only through a row here, so a new one needs both a key and a row.
constexpr TickWire kTickWires[] = {
    {&yTick::TickSource::tickUpdate, kTickUpdate},
    {&yTick::TickSource::tickUnscaledUpdate, kTickUnscaledUpdate},
    {&yTick::TickSource::tickSmooth, kTickSmooth},
    {&yTick::TickSource::tickUnscaledSmooth, kTickUnscaledSmooth},
    {&yTick::TickSource::tickLate, kTickLate},
    {&yTick::TickSource::tickUnscaledLate, kTickUnscaledLate},
    {&yTick::TickSource::tickFixed, kTickFixed},
    {&yTick::TickSource::tickUnscaledFixed, kTickUnscaledFixed},
    {&yTick::TickSource::tickStart, kTickStart},
    {&yTick::TickSource::tickUnscaledStart, kTickUnscaledStart},
    {&yTick::TickSource::tickLevel, kTickLevel},
    {&yTick::TickSource::tickUnscaledLevel, kTickUnscaledLevel},
};
}  // namespace

void WireTickSource(yTick::TickSource& s) {
  s.isAppPause = kIsAppPause.Define();
  // Every tick node goes through DefineTickNode, so none of them misses the setting that lets
  // equal values through.
  for (const TickWire& w : kTickWires) s.*w.field = DefineTickNode(w.key);
}

TickRig BuildTickRig() {
  // The helpers open scopes of their own inside this one, so entries of both components wait until
  // the time nodes and the tick nodes are all wired.
  BuildScope build;
  TickRig rig;
  rig.time = AddTime(engine::GameObject::Create("MnTime"));
  rig.tick = AddTickSource(engine::GameObject::Create("Tick"));
  return rig;
}

}  // namespace rEri::kit
