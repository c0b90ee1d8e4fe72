/*
 * Drives the init state of scene nodes and the firing of event values. Call either sends the
 * firing through MnPhoton or runs the local listener list, and a pass that finishes may queue the
 * value in StAnalytics::arrayAnalytics until AnalyticsSend clears its flag. passDepth and retired
 * are shared by CallClient and CleanListener, so a listener may replace the list it is being run
 * from.
 */
#include "nodes/node_void.h"

#include <utility>

#include "core/player.h"
#include "engine/log.h"

namespace rEri::yNode::NodeObject {

void MonoInit::Init(bool value) {
  rEri::detail::Guarded(this, "Init", [&] {
    if (value == isInit) return;
    // Set before OnInit, so a nested Init with the same value returns at once; if OnInit throws,
    // the new state stays and SetDebug is skipped.
    isInit = value;
    OnInit(value);
    SetDebug();
  });
}

void MonoInit::ReInit() {
  // From isInit false the pair runs true, then false, so an uninitialised node ends uninitialised.
  Init(!isInit);
  Init(!isInit);
}

}  // namespace rEri::yNode::NodeObject

namespace rEri::yValueClass {

ValueVoid::ValueVoid() : actionSortedBase(std::make_unique<ActionSortedSingle<>>()) {}

ValueVoid::ValueVoid(const ValueVoid& other)
    : IAnalyticsSend(other),
      nodeSetting(other.nodeSetting),
      actionSortedBase(std::make_unique<ActionSortedSingle<>>()) {}

void ValueVoid::Init(bool init) {
  if (init == isInit) return;
  isInit = init;
  Init();
}

void ValueVoid::Init() {
  if (nodeSetting.canDebug) DebugLog(std::string(":Init:") + (isInit ? "True" : "False"));
  CleanListener();
}

void ValueVoid::CleanListener() {
  std::unique_ptr<ActionSortedBase<>> fresh;
  if (nodeSetting.isMulti)
    fresh = std::make_unique<ActionSortedMulti<>>();
  else
    fresh = std::make_unique<ActionSortedSingle<>>();
  // After the swap fresh holds the old list: destroyed on return, or kept in retired while an
  // Invoke may still be walking it.
  std::swap(fresh, actionSortedBase);
  if (passDepth > 0) retired.push_back(std::move(fresh));
}

void ValueVoid::Listener(bool register_, const Callback& call, bool onRegister) {
  actionSortedBase->Listener(register_, call);
  if (!(register_ && onRegister)) return;
  try {
    call();
  } catch (...) {
    rEri::detail::ReportCurrentException(nodeSetting.objDebug.get(), "Listener");
  }
}

void ValueVoid::Call() {
  // inRpc keeps a firing received from a peer local, so it is not sent out again.
  if (nodeSetting.UseRpc() && !MnRPC::inRpc && MnPlayer::IsMy())
    CallMulti();
  else
    CallClient();
}

void ValueVoid::CallMulti() {
  if (nodeSetting.canDebug) DebugLog(":CallMulti:" + MnPlayer::CurrentId());
  MnPhoton* transport = MnPhoton::ins.get();
  if (!transport) return;
  transport->RPC(nodeSetting.RpcTarget(), {nodeSetting.Key(), std::string()});
}

// The id is put back before the analytics check, so a listener that leaves another id current
// cannot decide whether this firing is queued.
void ValueVoid::CallClient() {
  if (nodeSetting.canDebug) DebugLog(":CallClient:" + MnPlayer::CurrentId());
  bool finished = false;
  {
    PlayerIdScope keepId(MnPlayer::CurrentId());
    ++passDepth;
    try {
      actionSortedBase->Invoke();
      finished = true;
    } catch (...) {
      rEri::detail::ReportCurrentException(nodeSetting.objDebug.get(), "CallClient");
    }
    // A nested firing goes from depth 2 to 1 and must leave retired alone, since the outer pass
    // may still use a list in it.
    if (--passDepth == 0) retired.clear();
  }
  if (finished) AnalyticsRegister();
}

void ValueVoid::AnalyticsRegister() {
  // The flag limits the queue to one entry per flush: three firings before AnalyticsSend push this
  // value once.
  if (analyticsRegister || nodeSetting.analytics == 0 || !MnPlayer::IsMy()) return;
  analyticsRegister = true;
  StAnalytics::arrayAnalytics.push_back(this);
}

void ValueVoid::AnalyticsSend() {
  if (nodeSetting.canDebug) DebugLog(":AnalyticsSend:" + MnPlayer::CurrentId());
  const std::string action = nodeSetting.analytics == 1 ? nodeSetting.Name() : nodeSetting.Key();
  StAnalytics::LogEvent("Void", action, "", "0");
  analyticsRegister = false;
}

void ValueVoid::DebugLog(const std::string& text) const {
  engine::Debug::Log(nodeSetting.Name() + text, nodeSetting.objDebug.get());
}

}  // namespace rEri::yValueClass
