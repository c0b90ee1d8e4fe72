// The turn pass: the colour group of a landed shot, the pop of every listed bubble, the streaks,
// and the drop of whatever no longer hangs from the top row or a cloud.
#include <cstdlib>

#include "core/ext.h"
#include "game/board/bubble_board.h"
#include "game/board/grid.h"
#include "game/ref_list.h"
#include "game/cannon/cannon_bubble_manager.h"
#include "game/controller/gameplay_controller.h"

namespace {

constexpr int kQuestionData = 26;
constexpr int kMinusTwoSub = 14;
constexpr int kPlusTwoSub = 15;
constexpr int kKidSub = 51;
constexpr int kLanternFillSub = 62;
constexpr int kCloudID = 63;
constexpr int kMinGroup = 3;

GameplayController* Controller() { return GameplayController::ins.get(); }

CannonBubbleManager* CannonOf(const Bubble* b) {
  engine::GameObject* part = b->ShowingPart.get();
  return part ? part->GetComponent<CannonBubbleManager>() : nullptr;
}

// Takes a popped or dropped bubble out of the question, smoke or cannon list it is in; true when
// one of them held it.
bool LeaveKindList(GameplayController* ctrl, Bubble* b) {
  if (b->dataValue == kQuestionData) {
    ref_list::Remove(ctrl->lstQuestion, b);
    return true;
  }
  if (Bubble::IsSmokeID(b->ID)) {
    ctrl->RemoveToLstSmokeBubble(b);
    return true;
  }
  if (Bubble::IsCannonID(b->ID)) {
    ctrl->RemoveToListCannon(CannonOf(b));
    return true;
  }
  return false;
}

}  // namespace

bool BubbleBoard::CanRemovableID(int id) {
  if (id < 10) return true;
  switch (id) {
    case 12: case 13: case 26: case 63: case 64: case 69: case 70:
    case 72: case 73: case 76: case 77:
      return true;
    default:
      break;
  }
  return (id >= 19 && id <= 21) || (id >= 44 && id <= 49) || (id >= 78 && id <= 83);
}

bool BubbleBoard::CanRemovable(Bubble* b) {
  if (!b) return false;
  if (Bubble::IsLockID(b->ID)) b->Lock = Bubble::LockLevelOf(b->ID);
  return CanRemovableID(b->ID);
}

void BubbleBoard::ClearVisited(bool isReset) {
  for (auto it = _bubbleList.rbegin(); it != _bubbleList.rend(); ++it) {
    Bubble* b = it->get();
    if (!b) continue;
    b->isVisited = false;
    if (isReset) b->isAddedToContainer = false;
  }
}

void BubbleBoard::GetConnectedBubble(Bubble* bubble, std::vector<engine::Ref<Bubble>>& container,
                                     bool isCheckSecuredBubble, int /*times*/, int condition, int /*counter*/) {
  Flood(bubble, &container, isCheckSecuredBubble, condition);
}

void BubbleBoard::Flood(Bubble* bubble, std::vector<engine::Ref<Bubble>>* container, bool isCheckSecuredBubble,
                        int condition) {
  if (!bubble) return;
  std::vector<Bubble*>& queue = floodQueue_;
  queue.clear();
  queue.push_back(bubble);
  for (std::size_t i = 0; i < queue.size(); ++i) {
    Bubble* cur = queue[i];
    cur->isVisited = true;
    if (!cur->isAddedToContainer) {
      if (!isCheckSecuredBubble) {
        Bubble* ref = bubble->rootDelay ? bubble->rootDelay.get() : bubble;
        cur->dieDelayCount = std::abs(ref->_positionX - cur->_positionX) + std::abs(ref->_positionY - cur->_positionY);
        cur->rootDelay = ref;
      }
      if (container) container->emplace_back(cur);
      cur->isAddedToContainer = true;
    }
    for (const engine::Ref<Bubble>& link : cur->linkedBubbles) {
      Bubble* n = link.get();
      if (!n || n->isVisited) continue;
      bool joins = false;
      if (condition == 1) {
        joins = true;
      } else if (condition == 0) {
        const bool nIsLock = Bubble::IsLockID(n->ID);
        if (n->ID == cur->ID && n->effectID == 0) {
          if (nIsLock)
            n->Lock = Bubble::LockLevelOf(n->ID);
          else
            joins = true;
        }
        // A lock joins the group of its inner colour; nothing matches a lock ID, so the flood
        // stops there.
        if (!joins && nIsLock && n->dataValue == cur->ID) {
          n->Lock = Bubble::LockLevelOf(n->ID);
          joins = true;
        }
      }
      if (joins) {
        n->isVisited = true;
        queue.push_back(n);
      }
    }
  }
}

void BubbleBoard::GetLockedChainList(Bubble* bubble) {
  if (!bubble) return;
  BoardGrid::WalkChains(
      bubble->Lock, {bubble->_positionX, bubble->_positionY}, mapData.mapSizeY, mapData.isStartWithLeft,
      [this](GridCell c) {
        const Bubble* b = At(c.x, c.y);
        return b ? b->ID : -1;
      },
      [this, bubble](GridCell c) { ref_list::AppendOnce(bubble->ChainList, At(c.x, c.y)); });
}

void BubbleBoard::UpdateProcessList() {
  Bubble* last = _lastFlyingBubble.get();
  if (!last) return;
  GameplayController* ctrl = Controller();
  if (!ctrl) {
    // Without the controller nothing can take the pops; the turn waits as it is.
    rEri::yDebug::LogExceptionFormat(this, "BubbleBoard:UpdateProcessList:NoController");
    return;
  }

  if (Bubble::IsNormalID(last->ID) && last->effectID == 0) {
    _connectedList.clear();
    last->dieDelayCount = 0;
    last->rootDelay = last;
    ClearVisited(true);
    GetConnectedBubble(last, _connectedList, false, 0, 0, 0);
    if (_connectedList.size() >= kMinGroup) {
      float kidSum = 0;
      for (const engine::Ref<Bubble>& m : _connectedList) {
        if (ListForPop(m.get()) && m->subID == kKidSub) kidSum += 0.6f;
      }
      const float delay = kidSum + static_cast<float>(_nextProcessList.size()) * 0.02f;
      movingDelay += delay;
      GameplayController::DROP_DELAY_TIME = delay;
      if (Bubble* first = _connectedList.front().get()) ctrl->UpdateBottleStatus(first->ID, false);
    }
    _connectedList.clear();
    _lastFlyingBubble.reset();
  } else if (last->effectID == 16) {
    for (const engine::Ref<Bubble>& link : std::vector<engine::Ref<Bubble>>(last->linkedBubbles)) {
      Bubble* n = link.get();
      if (!n || IsListedForPop(n) || n->ID < 0 || n->ID > 4) continue;
      _connectedList.clear();
      n->dieDelayCount = 0;
      ClearVisited(true);
      GetConnectedBubble(n, _connectedList, false, 0, 0, 0);
      if (_connectedList.size() >= 2) {
        for (const engine::Ref<Bubble>& m : _connectedList) ListForPop(m.get());
      }
    }
    _connectedList.clear();
    last->dieDelayCount = 0;
    last->rootDelay = last;
    ListForPop(last);
    _lastFlyingBubble.reset();
    needUpdateBoard = true;
  }

  // Element and other shots are consumed too, so a later launch's first landings cannot resolve
  // the turn early through a stale shot.
  _lastFlyingBubble.reset();

  PopListed(ctrl);
  if (!ctrl->KillList.empty()) {
    ++ctrl->shootScoredCount;
  } else {
    ctrl->shootScoredCount = 0;
    ctrl->shootDropedCount = 0;
  }
  if (!_nextProcessList.empty()) needUpdateDrop = true;
  _nextProcessList.clear();
  if (needUpdateDrop) {
    needUpdateDrop = false;
    DropUnheld(ctrl);
  }

  needUpdateMoving = true;
  ctrl->needUpdateBullet = true;
  ctrl->NeedUpdateQuestionBubble = true;
  ctrl->NeedExecutingBubbleList = true;
}

void BubbleBoard::TakeOffGrid(Bubble* b) {
  ref_list::Remove(_bubbleList, b);
  if (At(b->_positionX, b->_positionY) == b)
    SetAtArray(BoardGrid::ArrayRow(mapData.mapSizeY, b->_positionY), b->_positionX, nullptr);
}

void BubbleBoard::TakeOffGridLater(Bubble* b) {
  if (!b->leavingList) {
    b->leavingList = true;
    leaving_.emplace_back(b);
  }
  if (At(b->_positionX, b->_positionY) == b)
    SetAtArray(BoardGrid::ArrayRow(mapData.mapSizeY, b->_positionY), b->_positionX, nullptr);
}

void BubbleBoard::FlushLeaving() {
  if (leaving_.empty()) return;
  // The first entry of each leaving bubble goes, as one erase each would take it.
  std::erase_if(_bubbleList, [](const engine::Ref<Bubble>& r) {
    Bubble* b = r.get();
    if (!b || !b->leavingList) return false;
    b->leavingList = false;
    return true;
  });
  for (const engine::Ref<Bubble>& r : leaving_)
    if (r) r->leavingList = false;
  leaving_.clear();
}

void BubbleBoard::PopListed(GameplayController* ctrl) {
  bool lanternFillSeen = false;
  // Popping lets neighbours react; work on a copy so nothing they do shifts this walk.
  const std::vector<engine::Ref<Bubble>> listed = _nextProcessList;
  for (const engine::Ref<Bubble>& entry : listed) {
    Bubble* b = entry.get();
    if (!b) continue;
    if (Bubble::IsLockID(b->ID)) {
      b->Lock = Bubble::LockLevelOf(b->ID);
      GetLockedChainList(b);
    }
    b->markedToKill = true;
    TakeOffGridLater(b);
    // A kid counts whatever else the bubble is.
    if (b->subID == kKidSub) ctrl->AddRescuedKidBubble();
    if (!LeaveKindList(ctrl, b)) {
      if (b->subID == kMinusTwoSub) {
        ++ctrl->ReduedShootBubble;
      } else if (b->subID == kPlusTwoSub) {
        ++ctrl->AddedShootBubble;
      } else if (b->subID == kLanternFillSub) {
        if (!lanternFillSeen) movingDelay += 1.0f;
        lanternFillSeen = true;
      } else if (b->ID == kCloudID) {
        ref_list::Remove(_CloudBubbles, b);
      }
    }
    b->DisconnectBubble(true);
    ctrl->AddBubbleToKillList(b);
  }
  FlushLeaving();
}

void BubbleBoard::DropUnheld(GameplayController* ctrl) {
  ClearVisited(true);
  // Only the marks of the top-row floods matter, so they collect nothing.
  for (int x = 0; x < BoardGrid::kColumns; ++x) {
    if (Bubble* top = AtArray(0, x)) Flood(top, nullptr, true, 1);
  }
  std::vector<engine::Ref<Bubble>> cloudPops;
  for (const engine::Ref<Bubble>& entry : std::vector<engine::Ref<Bubble>>(_CloudBubbles)) {
    Bubble* cloud = entry.get();
    if (!cloud) continue;
    std::vector<engine::Ref<Bubble>> group;
    GetConnectedBubble(cloud, group, true, 0, 1, 0);
    bool onlyClouds = true;
    for (const engine::Ref<Bubble>& m : group) onlyClouds = onlyClouds && m && m->ID == kCloudID;
    if (onlyClouds) cloudPops.insert(cloudPops.end(), group.begin(), group.end());
  }

  std::vector<engine::Ref<Bubble>> loose;
  for (std::size_t i = _bubbleList.size(); i-- > 0;) {
    Bubble* b = _bubbleList[i].get();
    if (b && !b->isVisited) loose.emplace_back(b);
  }
  if (!loose.empty()) {
    drop_time = static_cast<float>(loose.size()) * 0.04f;
    for (const engine::Ref<Bubble>& entry : loose) {
      Bubble* b = entry.get();
      if (!b) continue;
      b->markedToKill = true;
      TakeOffGridLater(b);
      LeaveKindList(ctrl, b);
      b->DisconnectBubble(false);
      if (b->subID == kKidSub) ctrl->AddRescuedKidBubble();
      ctrl->AddBubbleToDropList(b);
    }
    ++ctrl->shootDropedCount;
  }

  for (const engine::Ref<Bubble>& entry : cloudPops) {
    Bubble* cloud = entry.get();
    if (!cloud) continue;
    cloud->dieDelayCount += 10;
    ctrl->AddBubbleToKillList(cloud);
    TakeOffGridLater(cloud);
    ref_list::Remove(_CloudBubbles, cloud);
  }
  FlushLeaving();
}

void BubbleBoard::DropEveryThing() {
  GameplayController* ctrl = Controller();
  if (!ctrl) {
    rEri::yDebug::LogExceptionFormat(this, "BubbleBoard:DropEveryThing:NoController");
    return;
  }
  std::vector<engine::Ref<Bubble>> all;
  for (std::size_t i = _bubbleList.size(); i-- > 0;) {
    Bubble* b = _bubbleList[i].get();
    if (b && !b->markedToKill) all.emplace_back(b);
  }
  for (const engine::Ref<Bubble>& entry : all) {
    Bubble* b = entry.get();
    if (!b) continue;
    TakeOffGridLater(b);
    b->DisconnectBubble(false);
    ctrl->AddBubbleToDropList(b);
  }
  FlushLeaving();
}
