#include "runtime/kit/tick_rig.h"

#include "runtime/kit/build_scope.h"

namespace rEri::kit {

NodeFloat* DefineTickNode(const NodeKey<NodeFloat>& key) { return key.Define({.isCompare = false}); }

MnTime* AddTime(engine::GameObject* go) {
  if (!go) return nullptr;
  BuildScope build;
  auto* t = go->AddComponent<MnTime>();
  t->timeScale = kTimeScale.Define({.value = 1});
  t->timeScaleCache = kTimeScaleCache.Define({.value = 1});
  t->timePause = kTimePause.Define();
  return t;
}

void WireTickSource(yTick::TickSource& s) {
  s.isAppPause = kIsAppPause.Define();
  s.tickUpdate = DefineTickNode(kTickUpdate);
  s.tickUnscaledUpdate = DefineTickNode(kTickUnscaledUpdate);
  s.tickSmooth = DefineTickNode(kTickSmooth);
  s.tickUnscaledSmooth = DefineTickNode(kTickUnscaledSmooth);
  s.tickLate = DefineTickNode(kTickLate);
  s.tickUnscaledLate = DefineTickNode(kTickUnscaledLate);
  s.tickFixed = DefineTickNode(kTickFixed);
  s.tickUnscaledFixed = DefineTickNode(kTickUnscaledFixed);
  s.tickStart = DefineTickNode(kTickStart);
  s.tickUnscaledStart = DefineTickNode(kTickUnscaledStart);
  s.tickLevel = DefineTickNode(kTickLevel);
  s.tickUnscaledLevel = DefineTickNode(kTickUnscaledLevel);
}

TickRig BuildTickRig() {
  BuildScope build;
  TickRig rig;
  rig.time = AddTime(engine::GameObject::Create("MnTime"));
  rig.tick = AddTickSource(engine::GameObject::Create("Tick"));
  return rig;
}

}  // namespace rEri::kit
