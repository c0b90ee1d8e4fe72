// Level set-up from the record, bad records, and the resets asked for by boosters and gifts.
#include "board_fixture.h"
#include "engine/platform/camera.h"

namespace board_test {
namespace {

using Load = BoardFixture;

TEST_F(Load, OriginAndCameraFollowTheLevelHeight) {
  struct Case {
    int mapSizeY;
    float top;
  } cases[] = {
      {10, 3.0f},   // 11 rows of 0.25 stay below TopLimit
      {20, 5.25f},  // 21 rows of 0.25
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mapSizeY);
    TearDown();
    SetUp();
    engine::GameObject* cam = engine::GameObject::Create("Camera");
    cam->tag("MainCamera");
    cam->AddComponent<engine::Camera>();
    cam->transform()->position({0.5f, 1, -10});
    board->transform()->position({0, 0, 2});
    MapData m;
    m.isStartWithLeft = true;
    m.mapSizeY = c.mapSizeY;
    board->SetUpLevel(m);
    EXPECT_FLOAT_EQ(board->TopDest, c.top);
    const engine::Vector3 origin = board->transform()->position();
    EXPECT_FLOAT_EQ(origin.x, GameplayController::LeftWall - 0.05f + kR / 2);
    EXPECT_FLOAT_EQ(origin.y, c.top);
    EXPECT_EQ(origin.z, 2);
    EXPECT_EQ(cam->transform()->position(), engine::Vector3(0.5f, c.top + GameplayController::TopLimit + 1.5f, -10));
    EXPECT_EQ(board->lengthY, c.mapSizeY + 5);
    EXPECT_TRUE(board->didFinishLoading);
    EXPECT_TRUE(board->isDoneLoading());
    EXPECT_TRUE(board->_bubbleList.empty());
  }
}

TEST_F(Load, RecordsOutsideTheGridAreReportedAndSkipped) {
  engine::LogSink sink;
  Level(10, {{{0, 10, 1, 0, -1}},
             {{12, 10, 1, 0, -1}},
             {{-1, 9, 1, 0, -1}},
             {{3, 11, 1, 0, -1}},
             {{4, -5, 1, 0, -1}},
             {{4, -4, 2, 0, -1}}});
  EXPECT_EQ(board->_bubbleList.size(), 2u);
  EXPECT_TRUE(board->At(0, 10));
  EXPECT_TRUE(board->At(4, -4));
  EXPECT_EQ(board->currentLoadState, 6);
  EXPECT_TRUE(board->didFinishLoading);
  EXPECT_EQ(sink.Count(engine::LogType::Exception), 4u);
  for (const char* cell : {"12:10", "-1:9", "3:11", "4:-5"}) {
    EXPECT_TRUE(sink.Contains(engine::LogType::Exception, std::string("BubbleBoard:UpdateLoadingMap:OutsideGrid:") + cell))
        << cell;
  }
}

TEST_F(Load, MissingGiftTablesAndEntriesAreReported) {
  struct Case {
    const char* gift;
    int id;
    const char* report;
  } cases[] = {
      {"1|-1|1", 66, "BubbleBoard:ResetGiftBubble:NoTable:1:1"},
      {"", 65, "BubbleBoard:GetRandomGiftBubble:NoEntry"},
      {"1|-1|0,2|3|0", 65, "BubbleBoard:GetRandomGiftBubble:NoEntry"},
      {"1|-1|1:x|3", 66, "BubbleBoard:GetRandomGiftBubble:gift-entry"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gift);
    TearDown();
    SetUp();
    gift = c.gift;
    Level(10);
    Bubble* b = Put(3, 10, c.id);
    engine::LogSink sink;
    board->ResetGiftBubble(b);
    EXPECT_TRUE(sink.Contains(engine::LogType::Exception, c.report));
    EXPECT_EQ(b->ID, c.id);  // unopened
  }
}

}  // namespace
}  // namespace board_test
