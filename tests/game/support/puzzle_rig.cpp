/*
 * Plays a level in the real game from rows of text: MakeRecord parses the rows into a level
 * record, and Init stores it in the global level table, builds the scene and steps the engine so
 * that the controller sets up the board. Shots go through Launch, which puts the bubble on the
 * controller's flying list, the list StepUntilLanded then watches. The accessors read the game's
 * global instances, and construction and destruction both reset that global state, so two rigs
 * must not be alive at once.
 */
#include "game/support/puzzle_rig.h"

#include <array>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/platform/device.h"
#include "engine/platform/random.h"
#include "engine/scene.h"
#include "game/aim/arrow_controller.h"
#include "game/board/bubble_board.h"
#include "game/booster/booster_manager.h"
#include "game/bubble/bubble.h"
#include "game/controller/gameplay_controller.h"
#include "game/controller/mn_project.h"
#include "game/lantern/bottle.h"
#include "game/level/global_data.h"
#include "game/map/select_level.h"
#include "game/scene/game_reset.h"
#include "game/scene/puzzle_scene.h"
#include "nodes/save.h"

namespace {

constexpr std::uint32_t kSeed = 7;

// Empty text gives no parts, and a separator at the very end adds no empty part: "a;b;" gives two.
std::vector<std::string> Split(const std::string& text, char sep) {
  std::vector<std::string> out;
  std::string part;
  std::istringstream in(text);
  while (std::getline(in, part, sep)) out.push_back(part);
  return out;
}

// "ID", "ID/sub", "ID:data" or "ID:data/sub" into a bubble record at (x, y).
std::array<int, 5> Cell(const std::string& token, int x, int y) {
  std::string kind = token;
  int sub = 0;
  int data = -1;
  // The sub part is cut off first, since cutting at the colon would drop it too: "19:2/51" gives
  // sub 51 and leaves "19:2", which then gives data 2 and kind 19.
  if (const auto slash = kind.find('/'); slash != std::string::npos) {
    sub = std::stoi(kind.substr(slash + 1));
    kind.resize(slash);
  }
  if (const auto colon = kind.find(':'); colon != std::string::npos) {
    data = std::stoi(kind.substr(colon + 1));
    kind.resize(colon);
  }
  return {x, y, std::stoi(kind), sub, data};
}

}  // namespace

struct PuzzleRig::Impl {
  PuzzleScene scene;
};

MapData PuzzleRig::MakeRecord(const std::vector<std::string>& rows, const RigOptions& options) {
  MapData m;
  m.isStartWithLeft = true;
  m.targets = {1000, 2000, 3000};
  m.moves = options.moves;
  m.mapSizeY = options.mapSizeY;
  m.forcedFirstBubble = options.forcedFirst;
  m.forcedSecondBubble = options.forcedSecond;
  m.gift = options.gift;
  int kids = 0;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // Rows count down from the top: with mapSizeY 10, the third row (i = 2) lands at y = 8.
    const int y = options.mapSizeY - static_cast<int>(i);
    std::istringstream in(rows[i]);
    std::string token;
    // x goes up for "." as well, so an empty cell still takes its column.
    for (int x = 0; in >> token; ++x) {
      if (token == ".") continue;
      const auto cell = Cell(token, x, y);
      if (cell[MapData::kSubID] == MapData::kKidSubID) ++kids;
      m.bubbleData.push_back(cell);
    }
  }
  // Zero is kept as a target; only a negative value falls back to the kids counted above.
  m.target = options.target >= 0 ? options.target : kids;
  m.cannonRange = "3,3,3,3,3,3";
  m.cannonFreq = "2,2,2,2,2,2";
  m.cannonBlueChance = m.cannonRedChance = m.cannonYellowChance = m.cannonGreenChance = "1,1,1,1,1,1";
  m.cannonPurpleChance = m.cannonPinkChance = "0,0,0,0,0,0";
  std::vector<std::string> random = Split(options.randomTexts, ';');
  // Empty randomTexts splits into no parts and so takes these defaults, as does a text with any
  // count other than six.
  if (random.size() != 6) random = {"1,1", "1,1", "1,1", "1,1", "0,0", "0,0"};
  m.randomRedChance = random[0];
  m.randomBlueChance = random[1];
  m.randomGreenChance = random[2];
  m.randomYellowChance = random[3];
  m.randomPurpleChance = random[4];
  m.randomPinkChance = random[5];
  // The lists are built from the texts set above, so these two calls come last.
  m.AnalysicCanonData();
  m.AnalysicRandomData();
  return m;
}

void PuzzleRig::ResetGameState() {
  ResetGameRun();
  rEri::yPersistentData::DeleteAll();  // no saved progress reaches the next test
  engine::Random::InitState(kSeed);
}

PuzzleRig::PuzzleRig(const std::vector<std::string>& rows, RigOptions options) {
  Init(MakeRecord(rows, options), options);
}

void PuzzleRig::Init(const MapData& record, const RigOptions& options) {
  impl_ = new Impl;
  // The reset also empties the level table, so it has to run before the record is stored.
  ResetGameState();
  GlobalData::PreloadedMapData[options.level] = record;
  GlobalData::DataLoaded = true;
  // A tutorial list that is already loaded, so no asset is read.
  GlobalData::lstTutorial.emplace_back();
  if (options.screenWidth > 0) engine::Device().screenWidth = options.screenWidth;
  if (options.screenHeight > 0) engine::Device().screenHeight = options.screenHeight;
  impl_->scene = BuildPuzzleScene();
  if (BoosterManager* boosters = BoosterManager::ins.get()) boosters->isBubbleQueue = options.bubbleQueue;
  // Must be the key the record was stored under, and set before the first Step, in which the
  // controller looks for its level.
  if (MnProject* p = impl_->scene.project; p && p->selectedLevel) p->selectedLevel->Value(options.level);
  // The first frame starts the controller, which builds the level.
  Step();
  if (options.play) StepUntilPlaying();
}

PuzzleRig::~PuzzleRig() {
  delete impl_;
  ResetGameState();
}

GameplayController* PuzzleRig::controller() const { return GameplayController::ins.get(); }
MnProject* PuzzleRig::project() const { return MnProject::ins.get(); }

BubbleBoard* PuzzleRig::board() const {
  const GameplayController* c = controller();
  return c ? c->bubbleBoard.get() : nullptr;
}

Bubble* PuzzleRig::At(int x, int y) const {
  const BubbleBoard* b = board();
  return b ? b->At(x, y) : nullptr;
}

void PuzzleRig::Step(int frames, float dt) {
  for (int i = 0; i < frames; ++i) engine::Engine::Step(dt);
}

void PuzzleRig::StepSeconds(float seconds, float dt) {
  const float end = engine::Time::time() + seconds;
  // Bounded, so a stopped clock cannot hang a test.
  for (int i = 0; i < 100000 && engine::Time::time() < end; ++i) engine::Engine::Step(dt);
}

// Spawns a bubble of its own at the launcher's position instead of firing the one loaded there;
// null when there is no controller or launcher position.
Bubble* PuzzleRig::Shoot(int id, float angle, int effectID) {
  GameplayController* c = controller();
  if (!c || !c->LoadedPosition) return nullptr;
  return Launch(id, c->LoadedPosition->position(), GameplayController::GetVelocity(angle), effectID);
}

Bubble* PuzzleRig::Launch(int id, engine::Vector3 worldPosition, engine::Vector2 velocity, int effectID) {
  GameplayController* c = controller();
  if (!c || !c->BubblePrefab) return nullptr;
  engine::GameObject* go = engine::Instantiate(c->BubblePrefab.get());
  go->transform()->position(worldPosition);
  go->SetActive(true);
  Bubble* b = go->GetComponent<Bubble>();
  if (!b) return nullptr;
  b->SetBubbleColor(id, 0, false, 0, -1);
  b->effectID = effectID;
  b->velocity = velocity;
  c->GiveLauncherCallback(*b);
  b->isMoving = true;
  c->isShooting = true;
  // This entry keeps StepUntilLanded stepping; it is in place, with both flags set, before the
  // flight coroutine starts.
  c->_flyingBubbles.emplace_back(b);
  c->StartCoroutine(b->Move());
  return b;
}

// The state is tested before each step, so the check after the loop is what counts the last frame.
// A missing controller ends the wait with false.
bool PuzzleRig::StepUntilPlaying(int maxFrames) {
  for (int i = 0; i < maxFrames; ++i) {
    const GameplayController* c = controller();
    if (!c || c->gameStarted) break;
    Step();
  }
  const GameplayController* c = controller();
  return c && c->gameStarted;
}

// An empty list returns true without stepping a frame, and a missing controller counts as landed.
bool PuzzleRig::StepUntilLanded(int maxFrames) {
  for (int i = 0; i < maxFrames; ++i) {
    const GameplayController* c = controller();
    if (!c || c->_flyingBubbles.empty()) return true;
    Step();
  }
  const GameplayController* c = controller();
  return !c || c->_flyingBubbles.empty();
}
