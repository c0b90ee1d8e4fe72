#pragma once
// The standard tick rig: MnTime with its scale and pause nodes, and a tick source writing the
// twelve tick nodes. The program's game scene, the tick tests and the tick benchmark all build it
// here, so they run the same wiring.
#include "nodes/node_key.h"
#include "nodes/node_value.h"
#include "runtime/kit/build_scope.h"
#include "runtime/tick.h"
#include "engine/scene.h"

namespace rEri::kit {

using yNode::NodeKey;
using yNode::NodeObject::NodeBool;
using yNode::NodeObject::NodeFloat;

inline constexpr NodeKey<NodeFloat> kTimeScale{"timeScale"};  // defined as 1
inline constexpr NodeKey<NodeFloat> kTimeScaleCache{"timeScaleCache"};  // defined as 1
inline constexpr NodeKey<NodeBool> kTimePause{"timePause"};
inline constexpr NodeKey<NodeBool> kIsAppPause{"isAppPause"};

inline constexpr NodeKey<NodeFloat> kTickUpdate{"tickUpdate"};
inline constexpr NodeKey<NodeFloat> kTickUnscaledUpdate{"tickUnscaledUpdate"};
inline constexpr NodeKey<NodeFloat> kTickSmooth{"tickSmooth"};
inline constexpr NodeKey<NodeFloat> kTickUnscaledSmooth{"tickUnscaledSmooth"};
inline constexpr NodeKey<NodeFloat> kTickLate{"tickLate"};
inline constexpr NodeKey<NodeFloat> kTickUnscaledLate{"tickUnscaledLate"};
inline constexpr NodeKey<NodeFloat> kTickFixed{"tickFixed"};
inline constexpr NodeKey<NodeFloat> kTickUnscaledFixed{"tickUnscaledFixed"};
inline constexpr NodeKey<NodeFloat> kTickStart{"tickStart"};
inline constexpr NodeKey<NodeFloat> kTickUnscaledStart{"tickUnscaledStart"};
inline constexpr NodeKey<NodeFloat> kTickLevel{"tickLevel"};
inline constexpr NodeKey<NodeFloat> kTickUnscaledLevel{"tickUnscaledLevel"};

// A tick node: its values repeat (fixed steps, intervals), so its equality gate is off.
NodeFloat* DefineTickNode(const NodeKey<NodeFloat>& key);

// MnTime on `go`, wired to the scale, scale-cache and pause nodes.
MnTime* AddTime(engine::GameObject* go);

// Wires a tick source to the twelve tick nodes and the application-pause flag.
void WireTickSource(yTick::TickSource& source);

// A tick source of class S on `go`, wired. Its entries run once it is wired (also outside a
// scene build).
template <class S = yTick::Tick>
S* AddTickSource(engine::GameObject* go) {
  if (!go) return nullptr;
  BuildScope build;
  S* s = go->template AddComponent<S>();
  if (s) WireTickSource(*s);
  return s;
}

struct TickRig {
  MnTime* time = nullptr;
  yTick::Tick* tick = nullptr;
};

// Objects "MnTime" and "Tick" at the root of the active scene.
TickRig BuildTickRig();

}  // namespace rEri::kit
