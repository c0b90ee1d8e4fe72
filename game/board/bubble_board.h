#pragma once
// The puzzle board: the field of one level on the hexagonal grid (grid.h), its set-up from the
// level record, the flight contact and attach of shots, the turn pass (matching, pops, drops),
// the element processes, the scroll and the win and loss test. The controller reaches it only
// through IBubbleBoard.
#include <string>
#include <vector>

#include "core/base.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/scene.h"
#include "game/board/grid.h"
#include "game/bubble/bubble.h"
#include "game/level/map_data.h"

class GameplayController;

// The board base: every operation has a trivial default body.
class IBubbleBoard : public rEri::BaseM {
 public:
  const char* TypeName() const override { return "IBubbleBoard"; }

  virtual bool isDoneLoading() { return false; }
  virtual MapData* GetMapData() { return nullptr; }
  virtual std::vector<engine::Ref<Bubble>>* GetBubbleList() { return nullptr; }
  virtual void ClearBubbleList() {}
  virtual void InitBubbleBoard() {}
  virtual bool IsMoving() { return false; }
  virtual void SetNeedUpdateBoard(bool) {}
  virtual void increaseBubbleType() {}
  virtual void UpdateWinLose() {}
  virtual void AddFlyingBubble(Bubble*) {}
  virtual void AddFlyingBubble(Bubble*, Bubble*) {}
  virtual void AddFlyingBubble(Bubble*, int, int) {}
  virtual int GetRandomColor() { return 0; }
  virtual bool IsValidPosition(int, int) { return false; }
  virtual void AddCannonBubble(Bubble*, int, int) {}
  virtual void DropEveryThing() {}
  // The base answers a blank bubble; the board answers the bubble hit, or null.
  virtual Bubble* MeetAnyBubble(engine::Vector3, bool, Bubble*) { return nullptr; }
  virtual engine::Vector3 IndexToPosition(int, int) { return {}; }
  virtual void ResetBadBubbles(int, int) {}
  virtual void ResetGiftBubble(Bubble*) {}
};

class BubbleBoard : public IBubbleBoard {
 public:
  const char* TypeName() const override { return "BubbleBoard"; }

  bool needUpdateBoard = false;
  bool needUpdateDrop = false;
  engine::Ref<engine::GameObject> BubblePrefab;  // scene data
  MapData mapData;
  bool hasMapData = false;
  float TopDest = 0;
  bool didFinishLoading = false;
  int currentLoadState = 0;
  std::vector<engine::Ref<Bubble>> _bubbleList;
  float lowestBubblePos = 0;
  int lowestBubbleY = 0;
  // The grid, [array row][column]; lengthY rows.
  std::vector<std::vector<engine::Ref<Bubble>>> _bubblesArray;
  int lengthY = 0;
  std::vector<engine::Ref<Bubble>> _nextProcessList;
  std::vector<engine::Ref<Bubble>> _connectedList;
  engine::Ref<Bubble> _lastFlyingBubble;
  std::vector<engine::Ref<Bubble>> _CloudBubbles;
  float reduceY = -0.06f;
  float movingspeed = 0.03f;
  float movingDelay = 0;
  float distance = 0;
  static inline bool needUpdateMoving = false;
  engine::Ref<engine::Transform> tmpTransform;
  bool needMovingBack = false;
  int _indY = 0;
  int oldId = -1;
  int count = 0;
  std::vector<int> RandomRange{kRandomKindIds.begin(), kRandomKindIds.end()};
  float drop_time = 0;
  bool needDelay = true;
  bool isMoving = false;
  bool isMovingBack = false;

  // --- board interface -------------------------------------------------------------------
  bool isDoneLoading() override { return didFinishLoading; }
  MapData* GetMapData() override { return hasMapData ? &mapData : nullptr; }
  std::vector<engine::Ref<Bubble>>* GetBubbleList() override { return &_bubbleList; }
  void ClearBubbleList() override { _bubbleList.clear(); }
  void InitBubbleBoard() override;
  bool IsMoving() override { return isMoving; }
  void SetNeedUpdateBoard(bool updateBoard) override { needUpdateBoard = updateBoard; }
  void UpdateWinLose() override;
  void AddFlyingBubble(Bubble* root, Bubble* metBubble) override;
  void AddFlyingBubble(Bubble* root, int x, int y) override;
  int GetRandomColor() override;
  bool IsValidPosition(int x, int y) override;
  void AddCannonBubble(Bubble* b, int x, int y) override;
  void DropEveryThing() override;
  Bubble* MeetAnyBubble(engine::Vector3 pos, bool transparentCheck, Bubble* root) override;
  engine::Vector3 IndexToPosition(int x, int y) override;
  void ResetBadBubbles(int typeID, int ID) override;
  void ResetGiftBubble(Bubble* root) override;

  // --- model, geometry, loading ----------------------------------------------------------
  float Pitch() const { return Bubble::BUBBLE_RADIUS + reduceY; }
  bool IsShiftedRow(int y) const;
  // The bubble at cell (x, y), or null outside the grid or when the cell is empty.
  Bubble* At(int x, int y) const;
  Bubble* AtArray(int arrayRow, int x) const;
  void SetAtArray(int arrayRow, int x, Bubble* b);
  // Grows the grid by two rows, keeping every cell.
  void GrowGrid();
  // Grows the grid until it holds `arrayRow`; false for a row above the top or far beyond the
  // grid (the caller reports it).
  bool EnsureArrayRow(int arrayRow);
  // Cell centre in board-local coordinates at depth z.
  engine::Vector3 CellCentre(int x, int y, float z) const;
  // The set-up after the record is chosen: origin, grid, camera, every bubble.
  void SetUpLevel(const MapData& record);
  void UpdateLoadingMap();
  Bubble* CreateBubbleAt(int x, int y, int id, int special, int subID, int dataValue);
  void SetBubbleLinks(Bubble* bubble);
  void AddLinkedBubbles(Bubble* bubble, Bubble* temp);
  bool IsNormalID(int id) const { return Bubble::IsNormalID(id); }
  std::vector<engine::Ref<Bubble>> GetNormalList() const;
  // The colour of a forced queue bubble: itself when it is a normal colour, else (4 and -1 too)
  // a colour drawn from the board as GetRandomColor draws it.
  int GetForcedColor(int forced);
  bool isRandomID(int value) const;
  int GetRandomNormalBubble(int value);
  void GetRandomGiftBubble(Bubble* root, const std::string& giftDB);
  // Set-up of the kinds that need more than their look: smoke covers and cannons.
  void SetUpLoadedKind(Bubble* b, int id);
  void SetUpCannon(Bubble* b, int k);

  // --- flight, contact, attach -----------------------------------------------------------
  void UpdateFlyingBubble();
  void CalculateVelocity(Bubble* root, Bubble* b);
  void AppendFlyingBubble(Bubble* root, int x, int y, int indY);
  engine::Routine MoveTouchedBubble(engine::Ref<Bubble> root, engine::Ref<Bubble> touchedBubble);
  // The scroll request of the per-frame step.
  void StartRequestedScroll();
  // Leaves the flight list, stops and becomes a child of the board: the start of every attach.
  void PrepareLanding(Bubble* root);
  // The snap: the cell nearest to a board-local position, column bounded to the row.
  GridCell SnapCell(engine::Vector3 local) const;
  // A landing shot without a free cell pops as one that fell out below.
  void TreatAsFallen(Bubble* root);
  // The wall-corner rule of the angled bumpers; true when it attached the shot.
  bool AttachAtWallCorner(Bubble* root, Bubble* bumper);
  // A collider other than the shot's own within `radius` of its centre.
  static bool TouchesOtherCollider(Bubble* root, float radius);

  // --- turn pass: matching, pops, drops --------------------------------------------------
  void GetConnectedBubble(Bubble* bubble, std::vector<engine::Ref<Bubble>>& container, bool isCheckSecuredBubble,
                          int times, int condition, int counter);
  // The flood itself; a null container only marks what it reaches (the hold test's top rows).
  void Flood(Bubble* bubble, std::vector<engine::Ref<Bubble>>* container, bool isCheckSecuredBubble, int condition);
  void ClearVisited(bool isReset);
  void UpdateProcessList();
  void GetLockedChainList(Bubble* bubble);
  bool CanRemovable(Bubble* b);
  static bool CanRemovableID(int id);
  // Steps of the turn pass: the pop of every listed bubble, and the drop test.
  void PopListed(GameplayController* ctrl);
  void DropUnheld(GameplayController* ctrl);
  // Out of the bubble list and its grid cell.
  void TakeOffGrid(Bubble* b);

  // --- element processes -----------------------------------------------------------------
  void UpdateProccessListForSpecialBubble(Bubble* root, std::vector<engine::Ref<Bubble>>* container,
                                          std::vector<engine::Ref<Bubble>>* checkList);
  void FireProcess(Bubble* root, std::vector<engine::Ref<Bubble>>* checkList);
  void WaterProcess(Bubble* root, int fromRow, int toRow);
  void VineBubbleProcess(Bubble* root, int fromCol, int toCol, int fromRow, int toRow);
  void SunBubbleProcess(Bubble* root);
  void FVSBubbleProcess(Bubble* root);
  void WVSBubbleProcess(Bubble* root);
  engine::Routine WaitBoardMoving(float waitBoardMoving, engine::Ref<Bubble> root);
  // Cell (x, y) lies on the array: column 0..11, array row 0..lengthY - 1.
  bool InArray(int x, int y) const;
  // Appends to the turn's pop list unless listed; true when added.
  bool ListForPop(Bubble* b);
  bool IsListedForPop(const Bubble* b) const;
  // The fire-vine-sun and water-vine-sun sweeps: rows y - 3 .. y + 3, column by column.
  void Sweep(Bubble* root, bool leftToRight, int perColumn);

  // --- scroll, win and loss --------------------------------------------------------------
  void UpdateBoardedBubbles();
  engine::Routine UpdateMoving(float d);
  void MovingBack(float d);
  // The board object's world height (tmpTransform, else the component's own transform).
  engine::Transform* BoardTransform() const;
  float BoardHeight() const;
  void SetBoardHeight(float y);
  // One frame of a glide toward `destination`: a step of movingspeed, or the snap onto it when
  // it is that close; true once there.
  bool GlideStep(float destination);
  void EndScroll();
  // Where the fit scroll puts the board for the current lowest row.
  float FitDestination() const;

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  std::vector<Bubble*> floodQueue_;  // reused by every flood: a full board costs no allocation
};
