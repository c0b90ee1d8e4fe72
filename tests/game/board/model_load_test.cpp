// Level set-up from the record, bad records, and the resets asked for by boosters and gifts.
#include "board_fixture.h"
#include "engine/platform/camera.h"
#include "game/cannon/cannon_bubble_manager.h"
#include "game/controller/mn_project.h"
#include "game/level/global_data.h"

namespace board_model {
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
    // Closes the SetUp that is still open, the framework's or the last case's, so the calls stay
    // paired and each case gets a new board.
    TearDown();
    SetUp();
    // The tagged camera must exist before SetUpLevel, which moves it. Its odd x and z, and the
    // board's z of 2, show that the set-up leaves those coordinates alone.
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
    // Five rows more than mapSizeY: for 10 that is 15, from y = 10 down to y = -4.
    EXPECT_EQ(board->lengthY, c.mapSizeY + 5);
    EXPECT_TRUE(board->didFinishLoading);
    EXPECT_TRUE(board->isDoneLoading());
    EXPECT_TRUE(board->_bubbleList.empty());
  }
}

TEST_F(Load, RecordsOutsideTheGridAreReportedAndSkipped) {
  engine::LogSink sink;
  // A record holds x, y, kind, accessory and data value. With 15 rows from y = 10 to -4 and x from
  // 0 to 11, the first and last records fit, while the four between them each miss by one cell.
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
  // A bad record costs only its own bubble; the load still runs to its end.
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
    // Opened after the level and the bubble are made, so it catches only what ResetGiftBubble
    // reports.
    engine::LogSink sink;
    board->ResetGiftBubble(b);
    EXPECT_TRUE(sink.Contains(engine::LogType::Exception, c.report));
    EXPECT_EQ(b->ID, c.id);  // unopened
  }
}

}  // namespace
}  // namespace board_model

namespace board_model {
namespace {

using Kinds = BoardFixture;

// Small smoke is big smoke with a cover of 0.65; 72 and 76 show their cover, 73 and 77 hide it.
TEST_F(Kinds, SmokeBubblesGetTheirCoverAndJoinTheSmokeList) {
  UseTemplates();
  Level(10, {{{0, 10, 76, 0, -1}}, {{1, 10, 77, 0, -1}}, {{2, 10, 72, 0, -1}}, {{3, 10, 73, 0, -1}}});
  struct Case {
    int x;
    bool small, shown;
  } cases[] = {{0, true, true}, {1, true, false}, {2, false, true}, {3, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    Bubble* b = board->At(c.x, 10);
    ASSERT_TRUE(b && b->ShowingPart);
    ASSERT_GT(b->ShowingPart->transform()->childCount(), 0);
    engine::Transform* cover = b->ShowingPart->transform()->GetChild(0);
    if (c.small) {
      EXPECT_EQ(cover->localScale(), engine::Vector3(0.65f, 0.65f, 0));
    } else {
      EXPECT_NE(cover->localScale(), engine::Vector3(0.65f, 0.65f, 0));
    }
    EXPECT_EQ(cover->gameObject()->activeSelf(), c.shown);
    EXPECT_TRUE(InList(controller->lstSmokeBubble, b));
  }
}

TEST_F(Kinds, CannonsAreSetUpFromTheirRecord) {
  UseTemplates();
  // Filled before Level, which sets up the cannons as it creates them. Kind 79 takes the record at
  // index 1: range 4, frequency 5, and the rest as randomrange. Kind 83 asks for index 5 of 2
  // records.
  canon = {{3, 2, 0, 1}, {4, 5, 2}};
  engine::LogSink sink;
  Level(10, {{{5, 8, 79, 0, -1}}, {{7, 8, 83, 0, -1}}});
  Bubble* b = board->At(5, 8);
  ASSERT_TRUE(b && b->ShowingPart);
  auto* cannon = b->ShowingPart->GetComponent<CannonBubbleManager>();
  ASSERT_TRUE(cannon);
  EXPECT_NEAR(b->transform()->eulerAngles().z, 180, 1e-3);
  EXPECT_EQ(cannon->_OrgPositionX, 5);
  EXPECT_EQ(cannon->_OrgPositionY, 8);
  EXPECT_EQ(cannon->range, 4);
  EXPECT_EQ(cannon->freq, 5);
  EXPECT_EQ(cannon->randomrange, std::vector<int>{2});
  ASSERT_EQ(controller->lstCannon.size(), 1u);
  EXPECT_EQ(controller->lstCannon[0].get(), cannon);
  // Kind 83 needs a sixth record.
  EXPECT_TRUE(sink.Contains(engine::LogType::Exception, "BubbleBoard:SetUpCannon:NoRecord:5:2"));
  // The bubble stays on the board although its cannon found no record and did not join lstCannon.
  EXPECT_TRUE(board->At(7, 8));
}

TEST_F(Kinds, CreatedKindsJoinTheirLists) {
  UseTemplates();
  // The third bubble, a plain one with accessory 14, is there to show that neither list picks it
  // up.
  Level(10, {{{0, 10, 63, 0, -1}}, {{1, 10, 26, 0, -1}}, {{2, 10, 1, 14, -1}}});
  ASSERT_EQ(board->_CloudBubbles.size(), 1u);
  EXPECT_EQ(board->_CloudBubbles[0].get(), board->At(0, 10));
  ASSERT_EQ(controller->lstQuestion.size(), 1u);
  Bubble* question = board->At(1, 10);
  EXPECT_EQ(controller->lstQuestion[0].get(), question);
  // The record gave -1; a question bubble ends up with its own kind as data value.
  EXPECT_EQ(question->dataValue, 26);
}

TEST_F(Kinds, GiftOpensIntoADrawnEntry) {
  UseTemplates();
  // Each table has one entry, so the draw is certain. For 65 the first number becomes the ID; for
  // 66 the first becomes the subID and the second the ID.
  gift = "7|-1|1:51|2|1";
  Level(10, {{{3, 10, 65, 0, -1}}, {{4, 10, 66, 0, -1}}});
  Bubble* element = board->At(3, 10);
  Bubble* kid = board->At(4, 10);
  board->ResetGiftBubble(element);
  board->ResetGiftBubble(kid);
  EXPECT_EQ(element->ID, 7);
  EXPECT_EQ(element->effectID, 4);
  EXPECT_EQ(element->transform()->localScale(), engine::Vector3(1, 1, 1));
  EXPECT_EQ(kid->ID, 2);
  EXPECT_EQ(kid->subID, 51);
}

TEST_F(Kinds, ResetsTurnTheChosenKindOrAccessoryIntoBadBubbles) {
  UseTemplates();
  Level(10, {{{0, 10, 13, 0, -1}}, {{1, 10, 2, 14, -1}}, {{2, 10, 64, 0, -1}}, {{3, 10, 13, 0, -1}}});
  // The first argument picks what is compared, 0 the kind and 1 the accessory. The unknown 2 runs
  // first, while there are still bubbles of kind 13 it could wrongly change.
  board->ResetBadBubbles(2, 13);  // no such kind of reset
  EXPECT_EQ(board->At(0, 10)->ID, 13);
  board->ResetBadBubbles(0, 13);
  board->ResetBadBubbles(1, 14);
  EXPECT_EQ(board->At(0, 10)->ID, 999);
  EXPECT_EQ(board->At(3, 10)->ID, 999);
  EXPECT_EQ(board->At(1, 10)->ID, 999);
  EXPECT_EQ(board->At(2, 10)->ID, 64);
}

}  // namespace
}  // namespace board_model

namespace board_model {
namespace {

class Init : public BoardFixture {
 protected:
  // GlobalData is static and would carry its records and DataLoaded into the next test without
  // this reset.
  void TearDown() override {
    GlobalData::Reset();
    BoardFixture::TearDown();
  }
  void Select(int level) {
    auto* node = engine::Assets::Load<MnProject::NodeInt>("selectedLevel", [](MnProject::NodeInt& n) {
      n.nodeValue.nodeSetting.key = "selectedLevel";
    });
    auto* project = engine::GameObject::Create("Project")->AddComponent<MnProject>();
    project->selectedLevel = node;
    node->Value(level);
  }
};

TEST_F(Init, SetUpTakesTheSelectedLevelsRecord) {
  GlobalData::DataLoaded = true;  // no files: the records below are the level store
  MapData m;
  m.isStartWithLeft = true;
  m.mapSizeY = 6;
  m.moves = 17;
  m.bubbleData = {{{2, 6, 1, 0, -1}}};
  GlobalData::PreloadedMapData[12] = m;
  Select(12);
  // The record is found through the selected level number, so both the store and the selection
  // must be ready before this call.
  board->InitBubbleBoard();
  ASSERT_TRUE(board->GetMapData());
  EXPECT_EQ(board->GetMapData()->moves, 17);
  EXPECT_EQ(board->lengthY, 11);
  EXPECT_TRUE(board->isDoneLoading());
  EXPECT_TRUE(board->At(2, 6));
}

// Level 13 is in no store here, so there is no record to fall back on: the board reports the
// number and stays unloaded.
TEST_F(Init, MissingLevelIsReportedAndLoadsNothing) {
  GlobalData::DataLoaded = true;
  Select(13);
  engine::LogSink sink;
  board->InitBubbleBoard();
  EXPECT_TRUE(sink.Contains(engine::LogType::Exception, "BubbleBoard:InitBubbleBoard:NoLevel:13"));
  EXPECT_EQ(board->GetMapData(), nullptr);
  EXPECT_FALSE(board->isDoneLoading());
  EXPECT_TRUE(board->_bubbleList.empty());
}

}  // namespace
}  // namespace board_model
