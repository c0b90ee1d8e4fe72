#pragma once
// A board filled by hand from rows of text, with a controller beside it, for the turn pass, the
// element processes and the scroll. Rows run from the top row (mapSizeY) down; tokens are "."
// (empty), "ID", "ID/sub" or "ID:data" ("19:2/51" all three), one per cell from column 0.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "game/bubble/bubble_support.h"
#include "game/board/bubble_board.h"
#include "game/board/grid.h"
#include "game/controller/gameplay_controller.h"
#include "game/map/select_level.h"

namespace board_test {

class BoardTest : public bubble_test::BubbleTest {
 protected:
  void SetUp() override {
    project = nullptr;
    BubbleTest::SetUp();
    GameplayController::DROP_DELAY_TIME = 0;
    GameplayController::WAIT_TO_KILL = false;
    BubbleBoard::needUpdateMoving = false;
    SelectLevel::autoNextLevel = false;
    SelectLevel(1);
    ctrl = engine::GameObject::Create("Controller")->AddComponent<GameplayController>();
  }
  void TearDown() override {
    GameplayController::DROP_DELAY_TIME = 0;
    GameplayController::WAIT_TO_KILL = false;
    BubbleBoard::needUpdateMoving = false;
    SelectLevel::autoNextLevel = false;
    BubbleTest::TearDown();
  }

  // An empty board of `mapSizeY`, then the rows placed and linked.
  BubbleBoard* MakeBoard(const std::vector<std::string>& rows, int mapSizeY = 10) {
    board = engine::GameObject::Create("Board")->AddComponent<BubbleBoard>();
    board->BubblePrefab = bubbleTemplate;
    board->mapData.mapSizeY = mapSizeY;
    board->mapData.isStartWithLeft = true;
    board->hasMapData = true;
    board->lengthY = mapSizeY + BoardGrid::kExtraRows;
    board->_bubblesArray.assign(board->lengthY, std::vector<engine::Ref<Bubble>>(BoardGrid::kColumns));
    for (std::size_t r = 0; r < rows.size(); ++r) {
      std::istringstream tokens(rows[r]);
      std::string token;
      for (int x = 0; tokens >> token; ++x) {
        if (token == ".") continue;
        Put(x, mapSizeY - static_cast<int>(r), token);
      }
    }
    return board;
  }

  // One bubble at (x, y) from a token as in the rows.
  Bubble* Put(int x, int y, const std::string& token) {
    int id = 0, data = -1, sub = 0;
    char sep = 0;
    std::istringstream in(token);
    in >> id;
    while (in >> sep) {
      if (sep == ':') in >> data;
      if (sep == '/') in >> sub;
    }
    return board->CreateBubbleAt(x, y, id, 0, sub, data);
  }

  // The shot of the turn: placed at (x, y) and given its element bits, as an attach leaves it.
  Bubble* Land(int x, int y, const std::string& token, int effectID = 0) {
    Bubble* shot = Put(x, y, token);
    if (shot && effectID != 0) shot->effectID = effectID;
    board->_lastFlyingBubble = shot;
    return shot;
  }

  bool OnBoard(const Bubble* b) const {
    for (const auto& r : board->_bubbleList)
      if (r.get() == b) return true;
    return false;
  }
  // Cells of the bubbles still on the board, as "x,y" in list order.
  std::vector<std::string> Remaining() const {
    std::vector<std::string> out;
    for (const auto& r : board->_bubbleList)
      if (r) out.push_back(std::to_string(r->_positionX) + "," + std::to_string(r->_positionY));
    return out;
  }
  static std::vector<std::string> CellsOf(const std::vector<engine::Ref<Bubble>>& list) {
    std::vector<std::string> out;
    for (const auto& r : list)
      if (r) out.push_back(std::to_string(r->_positionX) + "," + std::to_string(r->_positionY));
    return out;
  }

  GameplayController* ctrl = nullptr;
  BubbleBoard* board = nullptr;
};

}  // namespace board_test
