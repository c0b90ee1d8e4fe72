/*
 * Sets up the field of one level and answers questions about its cells and colours.
 * InitBubbleBoard picks the level record, SetUpLevel copies it, places the board and sizes the
 * grid, and UpdateLoadingMap turns each record entry into a bubble through CreateBubbleAt. A
 * created bubble is held in both _bubbleList and _bubblesArray and is linked both ways with its
 * neighbours. Level rows are converted to array rows with mapData.mapSizeY, so mapData and lengthY
 * must be set before a cell is read or written. Colour draws and resets then work on the filled
 * list.
 */
#include "game/board/bubble_board.h"

#include <algorithm>

#include "core/ext.h"
#include "engine/platform/camera.h"
#include "engine/platform/random.h"
#include "game/board/grid.h"
#include "game/booster/booster_manager.h"
#include "game/cannon/cannon_bubble_manager.h"
#include "game/controller/gameplay_controller.h"
#include "game/controller/mn_project.h"
#include "game/level/global_data.h"
#include "game/level/level_check.h"
#include "game/level/level_text.h"
#include "game/ref_list.h"
#include "engine/platform/storage.h"

namespace {

using rEri::yDebug;

// May be null, so callers here test the result before using it.
GameplayController* Controller() { return GameplayController::ins.get(); }

// A grown grid never needs more than a few rows at a time; a row this far beyond it is a fault.
constexpr int kMaxGrowth = 64;

}  // namespace

void BubbleBoard::Awake() { tmpTransform = transform(); }

void BubbleBoard::Start() {
  needUpdateBoard = false;
  // This flag is static and outlives a single board, so a scroll request left by an earlier board
  // must be cleared here.
  needUpdateMoving = false;
}

// --- grid -------------------------------------------------------------------------------------

bool BubbleBoard::IsShiftedRow(int y) const { return BoardGrid::IsShifted(y, mapData.isStartWithLeft); }

// Null means either an empty cell or one outside the grid. Neighbour searches rely on this to
// probe past the edge; code that must tell the two apart checks the range itself, as
// IsValidPosition does.
Bubble* BubbleBoard::AtArray(int arrayRow, int x) const {
  if (x < 0 || x >= BoardGrid::kColumns || arrayRow < 0 || arrayRow >= lengthY) return nullptr;
  if (arrayRow >= static_cast<int>(_bubblesArray.size())) return nullptr;
  return _bubblesArray[arrayRow][x].get();
}

Bubble* BubbleBoard::At(int x, int y) const { return AtArray(BoardGrid::ArrayRow(mapData.mapSizeY, y), x); }

// Changes the grid cell only. Keeping _bubbleList and the neighbour links in step is up to the
// caller.
void BubbleBoard::SetAtArray(int arrayRow, int x, Bubble* b) {
  if (x < 0 || x >= BoardGrid::kColumns || arrayRow < 0 || arrayRow >= static_cast<int>(_bubblesArray.size())) {
    yDebug::LogExceptionFormat(this, "BubbleBoard:SetAtArray:OutsideGrid:{0}:{1}", x, arrayRow);
    return;
  }
  _bubblesArray[arrayRow][x] = b;
}

// New rows go at the end, so existing array row numbers stay valid. The resize may reallocate, so
// no reference into _bubblesArray may be kept across this call.
void BubbleBoard::GrowGrid() {
  lengthY += 2;
  _bubblesArray.resize(lengthY, std::vector<engine::Ref<Bubble>>(BoardGrid::kColumns));
}

bool BubbleBoard::EnsureArrayRow(int arrayRow) {
  // With lengthY 20, rows up to 83 are accepted and 84 is refused. Row 22 then takes two growths,
  // 20 to 22 to 24, because a row must be strictly below lengthY.
  if (arrayRow < 0 || arrayRow >= lengthY + kMaxGrowth) return false;
  while (arrayRow >= lengthY) GrowGrid();
  return true;
}

engine::Vector3 BubbleBoard::CellCentre(int x, int y, float z) const {
  const auto c = BoardGrid::CellCentre(x, y, mapData.mapSizeY, mapData.isStartWithLeft, Bubble::BUBBLE_RADIUS, Pitch());
  return {c.x, c.y, z};
}

// The result is board-local, not world, and lies at depth -1, while placed bubbles sit at -0.5.
engine::Vector3 BubbleBoard::IndexToPosition(int x, int y) { return CellCentre(x, y, -1.0f); }

// True only for an empty cell that exists now. The last usable column depends on whether the row
// is shifted, and a row the grid would first have to grow for counts as invalid.
bool BubbleBoard::IsValidPosition(int x, int y) {
  if (x < 0 || x > BoardGrid::LastColumn(y, mapData.isStartWithLeft)) return false;
  const int r = BoardGrid::ArrayRow(mapData.mapSizeY, y);
  if (r < 0 || r >= lengthY) return false;
  return AtArray(r, x) == nullptr;
}

// --- level set-up -----------------------------------------------------------------------------

void BubbleBoard::InitBubbleBoard() {
  // Cleared before the lookup, so a missing level leaves the board reporting that it is not
  // loaded.
  didFinishLoading = false;
  GlobalData::LoadLevelData();
  MnProject* project = MnProject::ins.get();
  const int level = project && project->selectedLevel ? project->selectedLevel->Value() : 0;
  const auto found = GlobalData::PreloadedMapData.find(level);
  if (found == GlobalData::PreloadedMapData.end()) {
    yDebug::LogExceptionFormat(this, "BubbleBoard:InitBubbleBoard:NoLevel:{0}", level);
    return;
  }
  SetUpLevel(found->second);
}

void BubbleBoard::SetUpLevel(const MapData& record) {
  didFinishLoading = false;
  mapData = record;
  hasMapData = true;

  TopDest = static_cast<float>(mapData.mapSizeY + 1) * Pitch();
  // A short level would put the origin too low, so TopLimit is the minimum height.
  if (TopDest < GameplayController::TopLimit) TopDest = GameplayController::TopLimit;
  engine::Transform* origin = tmpTransform ? tmpTransform.get() : transform();
  // Stored back so that CreateBubbleAt parents bubbles to the same transform even if Awake has not
  // run yet.
  tmpTransform = origin;
  const float depth = origin->position().z;
  origin->position({GameplayController::LeftWall - 0.05f + Bubble::BUBBLE_RADIUS / 2, TopDest, depth});

  lengthY = mapData.mapSizeY + BoardGrid::kExtraRows;
  // A negative row count would turn into a huge unsigned size, hence the floor of zero.
  _bubblesArray.assign(std::max(lengthY, 0), std::vector<engine::Ref<Bubble>>(BoardGrid::kColumns));

  if (engine::Camera* camera = engine::Camera::main()) {
    engine::Vector3 at = camera->transform()->position();
    // Reads the origin's new height, so the board must be moved first. The camera keeps its x and
    // z and never goes below height 0.
    at.y = std::max(0.0f, origin->position().y + GameplayController::TopLimit + 1.5f);
    camera->transform()->position(at);
  }
  currentLoadState = 0;
  UpdateLoadingMap();
}

// currentLoadState counts entries handled, including skipped and failed ones, so it ends equal to
// the number of records.
void BubbleBoard::UpdateLoadingMap() {
  for (const auto& record : mapData.bubbleData) {
    const int x = record[MapData::kGridX];
    const int y = record[MapData::kGridY];
    int id = record[MapData::kTypeID];
    int data = record[MapData::kDataValue];
    const int r = BoardGrid::ArrayRow(mapData.mapSizeY, y);
    if (x < 0 || x >= BoardGrid::kColumns || r < 0 || r >= lengthY) {
      yDebug::LogExceptionFormat(this, "BubbleBoard:UpdateLoadingMap:OutsideGrid:{0}:{1}", x, y);
      ++currentLoadState;
      continue;
    }
    // Only one of the two is resolved: a random kind keeps a random data value as it is.
    if (isRandomID(id)) {
      // Resolved before creation, so both CreateBubbleAt and SetUpLoadedKind act on the drawn kind
      // and not on the placeholder.
      id = GetRandomNormalBubble(id);
    } else if (isRandomID(data)) {
      data = GetRandomNormalBubble(data);
    }
    Bubble* b = CreateBubbleAt(x, y, id, 0, record[MapData::kSubID], data);
    if (b) SetUpLoadedKind(b, id);
    ++currentLoadState;
  }
  didFinishLoading = true;
  UpdateBoardedBubbles();
}

// The cover is the first child of ShowingPart and may be missing; a smoke bubble still joins the
// controller's list without it.
void BubbleBoard::SetUpLoadedKind(Bubble* b, int id) {
  engine::Transform* cover = nullptr;
  if (b->ShowingPart && b->ShowingPart->transform()->childCount() > 0) cover = b->ShowingPart->transform()->GetChild(0);
  if (id == 76 || id == 77) {
    // The small smoke kinds are the big ones with a smaller cover.
    if (cover) cover->localScale({0.65f, 0.65f, 0.0f});
    // Mapping 76 to 72 and 77 to 73 lets the next branch finish the job. Kind 77, for example,
    // gets a 0.65 cover, becomes 73, has that cover hidden and is listed as smoke.
    id = id == 76 ? 72 : 73;
  }
  if (id == 72 || id == 73) {
    if (cover) cover->gameObject()->SetActive(id == 72);
    if (GameplayController* c = Controller()) c->AddToLstSmokeBubble(b);
    return;
  }
  // Cannon kinds index mapData.canon from 78, so kind 80 uses record 2.
  if (Bubble::IsCannonID(id)) SetUpCannon(b, id - 78);
}

void BubbleBoard::SetUpCannon(Bubble* b, int k) {
  // The first two numbers are range and frequency and are required; the rest are colours. A record
  // {3, 5, 0, 2} gives range 3, freq 5 and colours 0 and 2.
  if (k < 0 || k >= static_cast<int>(mapData.canon.size()) || mapData.canon[k].size() < 2) {
    yDebug::LogExceptionFormat(this, "BubbleBoard:SetUpCannon:NoRecord:{0}:{1}", k, mapData.canon.size());
    return;
  }
  b->transform()->eulerAngles({0, 0, 180});
  CannonBubbleManager* cannon = b->ShowingPart ? b->ShowingPart->GetComponent<CannonBubbleManager>() : nullptr;
  if (!cannon) {
    yDebug::LogExceptionFormat(this, "BubbleBoard:SetUpCannon:NoManager:{0}", k);
    return;
  }
  const std::vector<int>& record = mapData.canon[k];
  // Relies on CreateBubbleAt having already stored the cell in the bubble.
  cannon->_OrgPositionX = b->_positionX;
  cannon->_OrgPositionY = b->_positionY;
  cannon->range = record[0];
  cannon->freq = record[1];
  cannon->randomrange.assign(record.begin() + 2, record.end());
  // Without a colour the cannon never fires.
  if (cannon->randomrange.empty()) yDebug::LogExceptionFormat(this, "BubbleBoard:SetUpCannon:NoColour:{0}", k);
  if (GameplayController* c = Controller()) c->AddToListCannon(cannon);
}

// Returns null on failure, with nothing added to the list or grid. On success the bubble is
// placed, listed and linked.
Bubble* BubbleBoard::CreateBubbleAt(int x, int y, int id, int special, int subID, int dataValue) {
  const int r = BoardGrid::ArrayRow(mapData.mapSizeY, y);
  if (x < 0 || x >= BoardGrid::kColumns || r < 0 || r >= lengthY) {
    yDebug::LogExceptionFormat(this, "BubbleBoard:CreateBubbleAt:OutsideGrid:{0}:{1}", x, y);
    return nullptr;
  }
  engine::GameObject* prefab = BubblePrefab.get();
  engine::Transform* origin = tmpTransform ? tmpTransform.get() : transform();
  if (!prefab) {
    yDebug::LogExceptionFormat(this, "BubbleBoard:CreateBubbleAt:NoTemplate:{0}", id);
    return nullptr;
  }
  engine::GameObject* go = engine::Instantiate(prefab, origin->position(), prefab->transform()->rotation());
  Bubble* b = go ? go->GetComponent<Bubble>() : nullptr;
  if (!b) {
    // Without this, a copy lacking a Bubble component would stay in the scene with nothing on the
    // board referring to it.
    if (go) engine::DestroyImmediate(go);
    yDebug::LogExceptionFormat(this, "BubbleBoard:CreateBubbleAt:NoBubble:{0}", id);
    return nullptr;
  }
  // The parent comes first because the position and scale that follow are relative to the board.
  go->transform()->SetParent(origin, false);
  go->transform()->localPosition(CellCentre(x, y, -0.5f));
  // Kinds 5 to 8 are shown at full scale, the others at BUBBLE_SCALE. GetRandomGiftBubble applies
  // the same full scale when a gift becomes one of them.
  const bool element = id >= 5 && id <= 8;
  const float s = Bubble::BUBBLE_SCALE;
  go->transform()->localScale(element ? engine::Vector3{1, 1, 1} : engine::Vector3{s, s, 1});
  if (!go->activeSelf()) go->SetActive(true);

  b->SetBubbleColor(id, special, false, subID, dataValue);
  b->UpdateEffectID(id);
  // The cell must be stored before SetBubbleLinks, which finds neighbours from it.
  b->_positionX = x;
  b->_positionY = y;
  _bubbleList.emplace_back(b);
  SetAtArray(r, x, b);
  SetBubbleLinks(b);

  // The kind asked for decides: a question bubble already shows its random colour as its ID.
  if (id == 63) {
    _CloudBubbles.emplace_back(b);
  } else if (id == 26) {
    if (GameplayController* c = Controller()) c->lstQuestion.emplace_back(b);
  } else if (subID == 14) {
    BoosterManager::SetActiveAntiBooster(14);
  } else if (id == 64 || id == 13) {
    BoosterManager::SetActiveAntiBooster(id);
  }
  return b;
}

// Links only to neighbours already on the grid. During loading that is enough: a bubble placed
// later makes the link for both sides.
void BubbleBoard::SetBubbleLinks(Bubble* bubble) {
  if (!bubble) return;
  const int x = bubble->_positionX;
  const int y = bubble->_positionY;
  // At() treats every cell outside the columns and array rows as empty.
  for (const GridCell& cell : BoardGrid::LinkOrder(x, y, mapData.isStartWithLeft)) {
    if (Bubble* n = At(cell.x, cell.y)) AddLinkedBubbles(bubble, n);
  }
}

void BubbleBoard::AddLinkedBubbles(Bubble* bubble, Bubble* temp) {
  if (!bubble || !temp) return;
  // This side is appended without a duplicate check, so SetBubbleLinks expects a bubble that has
  // no links yet.
  bubble->linkedBubbles.emplace_back(temp);
  ref_list::AppendOnce(temp->linkedBubbles, bubble);
}

// --- colours and kinds ------------------------------------------------------------------------

std::vector<engine::Ref<Bubble>> BubbleBoard::GetNormalList() const {
  std::vector<engine::Ref<Bubble>> list;
  for (const auto& ref : _bubbleList) {
    if (Bubble* b = ref.get(); b && Bubble::IsNormalID(b->ID)) list.push_back(ref);
  }
  return list;
}

// Draws from the bubbles on the board, so a colour held by more bubbles comes up more often.
// Returns 0 when no normal bubble is left.
int BubbleBoard::GetRandomColor() {
  const auto list = GetNormalList();
  int drawn = -1;
  if (!list.empty()) {
    const int n = static_cast<int>(list.size());
    for (int draw = 1;; ++draw) {
      drawn = list[engine::Random::Range(0, n)]->ID;
      // count holds the repeats after a colour's first draw. Colour 2 drawn three times running
      // leaves count at 2, and a fourth 2 is then redrawn. The limit of ten draws ends the loop
      // when the board holds a single colour.
      if (draw >= 10 || count < 2 || drawn != oldId) break;
    }
  }
  if (drawn == oldId) {
    ++count;
  } else {
    oldId = drawn;
    count = 0;
  }
  return drawn == -1 ? 0 : drawn;
}

// A forced normal colour leaves oldId and count untouched, so it does not affect the repeat limit.
int BubbleBoard::GetForcedColor(int forced) { return Bubble::IsNormalID(forced) ? forced : GetRandomColor(); }

bool BubbleBoard::isRandomID(int value) const {
  return std::find(RandomRange.begin(), RandomRange.end(), value) != RandomRange.end();
}

int BubbleBoard::GetRandomNormalBubble(int value) {
  const auto at = std::find(RandomRange.begin(), RandomRange.end(), value);
  // The position in RandomRange selects the list: the second random kind draws from randomlist[1].
  // A value repeated in that list is more likely to be drawn.
  const auto k = static_cast<std::size_t>(at - RandomRange.begin());
  if (at == RandomRange.end() || k >= mapData.randomlist.size() || mapData.randomlist[k].empty()) {
    // Unresolved, the kind shows a random colour of its own.
    yDebug::LogExceptionFormat(this, "BubbleBoard:GetRandomNormalBubble:EmptyList:{0}:{1}", value, k);
    return value;
  }
  const auto& list = mapData.randomlist[k];
  return list[engine::Random::Range(0, static_cast<int>(list.size()))];
}

// --- resets -----------------------------------------------------------------------------------

void BubbleBoard::ResetBadBubbles(int typeID, int ID) {
  if (typeID != 0 && typeID != 1) return;
  // The loop holds an iterator into _bubbleList, so ResetBadBubble must not add or remove entries
  // there.
  for (auto it = _bubbleList.rbegin(); it != _bubbleList.rend(); ++it) {
    Bubble* b = it->get();
    if (!b) continue;
    // typeID 1 compares the subID and 0 the ID; other values were turned away above.
    if ((typeID == 1 ? b->subID : b->ID) == ID) b->ResetBadBubble();
  }
}

void BubbleBoard::ResetGiftBubble(Bubble* root) {
  if (!root || root->ID < 65 || root->ID > 68) return;
  // Kinds 65 to 68 select the tables 0 to 3 in the colon-separated gift text, so kind 66 uses the
  // second.
  const std::size_t table = static_cast<std::size_t>(root->ID - 65);
  const auto tables = SplitText(mapData.gift, ':');
  if (table >= tables.size()) {
    yDebug::LogExceptionFormat(this, "BubbleBoard:ResetGiftBubble:NoTable:{0}:{1}", table, tables.size());
    return;
  }
  GetRandomGiftBubble(root, std::string(tables[table]));
}

void BubbleBoard::GetRandomGiftBubble(Bubble* root, const std::string& giftDB) {
  if (!root) return;
  std::vector<LevelProblem> problems;
  // Problems found while parsing are only logged; entries that were still read remain in use.
  // Empty text skips the parser and ends at the NoEntry report.
  const auto tables = giftDB.empty() ? std::vector<std::vector<GiftEntry>>{} : ParseGiftTables(giftDB, &problems);
  for (const LevelProblem& p : problems) {
    yDebug::LogExceptionFormat(this, "BubbleBoard:GetRandomGiftBubble:{0}:{1}", p.rule, p.detail);
  }
  if (tables.empty() || tables[0].empty()) {
    yDebug::LogExceptionFormat(this, "BubbleBoard:GetRandomGiftBubble:NoEntry:{0}", engine::ReportText(giftDB));
    return;
  }
  const auto& entries = tables[0];
  const GiftEntry& e = entries[engine::Random::Range(0, static_cast<int>(entries.size()))];
  // With b at -1, a is the new kind itself; otherwise b is the kind and a its subID. Entry a 6, b
  // -1 gives kind 6 at full scale, while a 14, b 2 gives kind 2 with subID 14.
  if (e.b == -1) {
    if (e.a >= 5 && e.a <= 8) root->transform()->localScale({1, 1, 1});
    root->SetBubbleColor(e.a, 0, false, 0, -1);
    root->UpdateEffectID(e.a);
  } else {
    root->SetBubbleColor(e.b, 0, false, e.a, -1);
  }
}
