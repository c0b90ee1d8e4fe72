#pragma once
// A board on its own: the controller, a bare bubble template and a level record set up directly,
// with dyadic grid sizes (column pitch 0.5, row pitch 0.25) so positions and roundings are exact.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/platform/physics2d.h"
#include "engine/platform/random.h"
#include "engine/scene.h"
#include "game/board/bubble_board.h"
#include "game/controller/gameplay_controller.h"
#include "game/controller/mn_prefab.h"
#include "game/scene/bubble_templates.h"

namespace board_model {

constexpr float kR = 0.5f;        // column pitch
constexpr float kPitch = 0.25f;   // row pitch: kR + reduceY
constexpr float kOriginX = -1.75f;  // LeftWall + R/2: column 0 of an unshifted row touches the wall
constexpr float kRightWall = 4.0f;
constexpr float kOriginY = 4.0f;

// (cos a, sin a) / 4: the flight step of an angle in degrees.
inline engine::Vector2 Step(float degrees) {
  const double a = degrees * 3.14159265358979323846 / 180.0;
  return {static_cast<float>(std::cos(a) / 4), static_cast<float>(std::sin(a) / 4)};
}

class BoardFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Engine::Reset();
    engine::Random::InitState(7);
    saved_ = {Bubble::BUBBLE_RADIUS, Bubble::BUBBLE_COLLIDE_RADIUS, Bubble::BUBBLE_SCALE};
    Bubble::BUBBLE_RADIUS = kR;
    Bubble::BUBBLE_COLLIDE_RADIUS = 0.25f;
    Bubble::BUBBLE_SCALE = 1;
    // Twelve columns of 0.5 between the walls.
    GameplayController::LeftWall = -2;
    GameplayController::RightWall = kRightWall;
    GameplayController::DROP_DELAY_TIME = 0;
    BubbleBoard::needUpdateMoving = false;

    controller = engine::GameObject::Create("Controller")->AddComponent<GameplayController>();
    controller->gameStarted = true;
    bubbleTemplate = engine::GameObject::Create("BubbleTemplate");
    bubbleTemplate->AddComponent<Bubble>();
    bubbleTemplate->SetActive(false);
    board = engine::GameObject::Create("Board")->AddComponent<BubbleBoard>();
    board->BubblePrefab = bubbleTemplate;
    board->reduceY = kPitch - kR;
  }
  void TearDown() override {
    engine::Engine::Reset();
    Bubble::BUBBLE_RADIUS = saved_[0];
    Bubble::BUBBLE_COLLIDE_RADIUS = saved_[1];
    Bubble::BUBBLE_SCALE = saved_[2];
    GameplayController::LeftWall = -2;
    GameplayController::RightWall = 2;
    BubbleBoard::needUpdateMoving = false;
  }

  // The real bubble template and template registry, for tests of how kinds look.
  void UseTemplates() {
    engine::GameObject* holder = engine::GameObject::Create("Registry");
    BuildBubbleRegistry(*holder->AddComponent<MnPrefab>(), holder->transform());
    board->BubblePrefab = BuildBubbleTemplate(holder->transform());
  }

  // A level of `mapSizeY` with odd rows shifted; the origin then moves to exact coordinates.
  void Level(int mapSizeY, std::vector<std::array<int, 5>> bubbles = {}) {
    MapData m;
    m.isStartWithLeft = true;
    m.mapSizeY = mapSizeY;
    m.bubbleData = std::move(bubbles);
    m.randomlist = randomlist;
    m.canon = canon;
    m.gift = gift;
    board->SetUpLevel(m);
    board->transform()->position({kOriginX, kOriginY, 0});
    board->UpdateBoardedBubbles();
  }

  // A bubble of kind `id` at a cell, its ID set as the kind asks; the lowest bubble follows.
  Bubble* Put(int x, int y, int id = 0) {
    Bubble* b = board->CreateBubbleAt(x, y, id, 0, 0, -1);
    if (b) b->ID = id;
    board->UpdateBoardedBubbles();
    return b;
  }

  // World centre of a cell.
  engine::Vector3 World(int x, int y) const {
    const engine::Vector3 local = board->IndexToPosition(x, y);
    return board->transform()->TransformPoint({local.x, local.y, 0});
  }

  // A shot in flight at a world position; it carries its own collider, as launched shots do.
  Bubble* Shot(int id, engine::Vector3 at, engine::Vector2 velocity) {
    engine::GameObject* go = engine::Instantiate(bubbleTemplate);
    go->SetActive(true);
    go->transform()->position(at);
    go->AddComponent<engine::CircleCollider2D>()->radius(0.3f);
    Bubble* b = go->GetComponent<Bubble>();
    b->ID = id;
    b->velocity = velocity;
    b->isMoving = true;
    controller->_flyingBubbles.emplace_back(b);
    return b;
  }

  // A static collider (a wall, say) centred at a point.
  static void Wall(engine::Vector2 centre, engine::Vector2 size) {
    engine::GameObject* go = engine::GameObject::Create("Wall");
    go->transform()->position({centre.x, centre.y, 0});
    go->AddComponent<engine::BoxCollider2D>()->size(size);
  }

  bool InList(const std::vector<engine::Ref<Bubble>>& list, const Bubble* b) const {
    for (const auto& r : list)
      if (r.get() == b) return true;
    return false;
  }

  GameplayController* controller = nullptr;
  BubbleBoard* board = nullptr;
  engine::GameObject* bubbleTemplate = nullptr;
  std::vector<std::vector<int>> randomlist;
  std::vector<std::vector<int>> canon;
  std::string gift;

 private:
  std::array<float, 3> saved_{};
};

}  // namespace board_model
