#pragma once
// One level's record, the tutorial records and the problems a level file can have.
#include <array>
#include <string>
#include <string_view>
#include <vector>

enum class TutorialAppear : int {
  afterReadyGo = 0,
  afterFirstThrow = 1,
  levelIsSelected = 2,
  laternFill = 3,
  onWinEvent = 4,
  onLoseEvent = 5,
  laternIsFull = 6,
  firstCoinAward = 7,
  coinStoreOpen = 8,
};

enum class DismissMethod : int {
  afterFiveSecond = 0,
  afterClick = 1,
  eitherFiveSecondOrClick = 2,
  swapClick = 11,
  laternToFill = 12,
  buySomething = 13,
};

enum class Direction : int { up = 0, down = 1, left = 2, right = 3 };

struct TutorialArrowItem {
  std::string hudAnchor;
  std::string hudSUIButtonOverride;
  Direction direction = Direction::up;
  float xloc = 0;
  float yloc = 0;
};

struct TutorialItem {
  TutorialAppear tutorialAppear = TutorialAppear::afterReadyGo;
  DismissMethod dismissMethod = DismissMethod::afterFiveSecond;
  int world = 0;
  int level = 0;
  float xloc = 0;
  float yloc = 0;
  bool disableGameInput = false;
  bool fillSnake = false;
  bool fillHorz = false;
  bool fillBomb = false;
  bool fillFirework = false;
  std::string text;
  std::string useArtPrefab;
  std::vector<TutorialArrowItem> tutorialArrows;
  std::string sui;

  TutorialItem() = default;
  TutorialItem(int world, int level, TutorialAppear tutorialAppear, DismissMethod dismissMethod, float xloc,
               float yloc, bool disableGameInput, bool fillSnake, bool fillHorz, bool fillBomb, bool fillFirework,
               std::string text, std::string useArtPrefab, std::vector<TutorialArrowItem> tutorialArrows,
               std::string sui);
};

// A fault of a level file: the rule it breaks (a short stable name) and what was found.
struct LevelProblem {
  std::string rule;
  std::string where;   // the attribute, or "Bubble[i]" with its attribute
  std::string detail;  // bounded; quotes input only through engine::ReportText
};

class MapData {
 public:
  // Entries of one bubble record.
  enum BubbleField : int { kGridX = 0, kGridY = 1, kTypeID = 2, kSubID = 3, kDataValue = 4 };
  static constexpr int kCannonRecords = 6;
  static constexpr int kKidSubID = 51;
  static constexpr int kLanternFillSubID = 62;

  bool isStartWithLeft = false;
  std::array<int, 3> targets{};
  int moves = 0;
  int mapSizeY = 0;
  float bombFill = 0;
  float horzFill = 0;
  float snakeFill = 0;
  float fireFill = 0;
  int forcedFirstBubble = 0;
  int forcedSecondBubble = 0;
  int target = 0;
  std::vector<std::array<int, 5>> bubbleData;
  std::vector<std::vector<int>> canon;
  std::vector<std::vector<int>> randomlist;
  std::vector<int> listY;
  std::string gift;
  std::string cannonRange, cannonFreq;
  std::string cannonPinkChance, cannonPurpleChance, cannonGreenChance, cannonYellowChance, cannonBlueChance,
      cannonRedChance;
  std::string randomRedChance, randomBlueChance, randomGreenChance, randomYellowChance, randomPurpleChance,
      randomPinkChance;
  TutorialItem tutorial;

  // "levels/json/Level_<world>_<number>" of level 1..560.
  static std::string ResourcePath(int level);

  // Fills this record from the level's file. Every problem is reported with the file and the
  // attribute; false when the record is unusable (missing file, not JSON, an attribute missing or
  // not parsing). A second bubble on a cell is reported and left out; the level stays usable.
  bool LoadData(int level);

  // Reads level text into this record, listing every problem instead of reporting it. True when
  // nothing but left-out duplicates was found.
  bool Read(std::string_view text, std::vector<LevelProblem>& problems);

  // Build `canon` and `randomlist` from the raw texts; a short text is listed in *problems and
  // leaves the record without that part.
  bool AnalysicCanonData(std::vector<LevelProblem>* problems = nullptr);
  bool AnalysicRandomData(std::vector<LevelProblem>* problems = nullptr);
};
