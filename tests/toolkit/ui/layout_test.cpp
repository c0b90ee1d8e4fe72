// Canvas layout in canvas units and screen pixels, and the scroll position that centres an
// element in its scroll view, checked by scrolling there.
#include "toolkit/ui/layout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/delegate.h"
#include "engine/log.h"
#include "engine/platform/device.h"
#include "engine/scene.h"
#include "toolkit/relay/relay_support.h"

namespace rEri {
namespace {

using engine::Vector2;
using engine::Vector3;

class LayoutTest : public rEri::testing::RelayTest {
 protected:
  void TearDown() override {
    engine::ResetDevice();
    rEri::testing::RelayTest::TearDown();
  }

  static engine::RectTransform* Rect(const char* name, engine::RectTransform* parent) {
    auto* go = engine::GameObject::Create(name);
    if (parent) go->transform()->SetParent(parent->transform(), false);
    return go->AddComponent<engine::RectTransform>();
  }
  // Stretched over its parent, so its corner offsets are its edges' distances from the parent's.
  static void Stretch(engine::RectTransform* r) {
    r->anchorMin({0, 0});
    r->anchorMax({1, 1});
    r->sizeDelta({0, 0});
    r->anchoredPosition({0, 0});
  }
};

// The default screen is 1080 x 1920 pixels; the canvas is 540 x 960 units, half a unit a pixel.
TEST_F(LayoutTest, BannerMovesEdgesInwardInCanvasUnitsOrScreenPixels) {
  struct Case {
    void (ToolUI::CanvasBanner::*setter)(float);
    float value;
    Vector2 offsetMin, offsetMax;  // stored and applied
  };
  using B = ToolUI::CanvasBanner;
  const Case cases[] = {
      {&B::SizeLeft, 20, {20, 0}, {0, 0}},     {&B::PixelLeft, 20, {10, 0}, {0, 0}},
      {&B::SizeRight, 20, {0, 0}, {-20, 0}},   {&B::PixelRight, 20, {0, 0}, {-10, 0}},
      {&B::SizeBottom, 40, {0, 40}, {0, 0}},   {&B::PixelBottom, 40, {0, 20}, {0, 0}},
      {&B::SizeTop, 40, {0, 0}, {0, -40}},     {&B::PixelTop, 40, {0, 0}, {0, -20}},
  };
  for (const Case& c : cases) {
    rEri::testing::ResetRelayWorld();
    auto* canvas = Rect("canvas", nullptr);
    canvas->sizeDelta({540, 960});
    auto* panel = Rect("panel", canvas);
    Stretch(panel);
    auto* banner = engine::GameObject::Create("banner")->AddComponent<ToolUI::CanvasBanner>();
    banner->rectCanvas = canvas;
    banner->rectTransform = panel;
    (banner->*c.setter)(c.value);
    EXPECT_EQ(banner->offsetMin, c.offsetMin);
    EXPECT_EQ(banner->offsetMax, c.offsetMax);
    EXPECT_EQ(panel->offsetMin(), c.offsetMin);
    EXPECT_EQ(panel->offsetMax(), c.offsetMax);
    EXPECT_EQ(panel->size(), Vector2(540, 960) - c.offsetMin + c.offsetMax);
  }
}

TEST_F(LayoutTest, BannerStoresButDoesNotApplyWhileOffAndPixelsNeedAScreen) {
  auto* canvas = Rect("canvas", nullptr);
  canvas->sizeDelta({540, 960});
  auto* panel = Rect("panel", canvas);
  Stretch(panel);
  auto* banner = engine::GameObject::Create("banner")->AddComponent<ToolUI::CanvasBanner>();
  banner->rectCanvas = canvas;
  banner->rectTransform = panel;
  banner->CanWork(false);
  banner->SizeRight(20);
  EXPECT_EQ(banner->offsetMax, Vector2(-20, 0));
  EXPECT_EQ(panel->offsetMax(), Vector2(0, 0));
  banner->CanWork(true);
  banner->Work();
  EXPECT_EQ(panel->offsetMax(), Vector2(-20, 0));  // the right edge 20 units inward

  engine::Device().screenWidth = 0;  // no pixels to convert from: the setter changes nothing
  banner->PixelLeft(20);
  EXPECT_EQ(banner->offsetMin, Vector2(0, 0));
  banner->rectCanvas = nullptr;
  engine::ResetDevice();
  banner->PixelLeft(20);
  EXPECT_EQ(banner->offsetMin, Vector2(0, 0));
  EXPECT_TRUE(std::isfinite(panel->offsetMin().x));
}

TEST_F(LayoutTest, ResolutionWidensTheCapturedReferenceByEdgesInEitherForm) {
  auto* scaler = engine::GameObject::Create("canvas")->AddComponent<engine::CanvasScaler>();
  scaler->referenceResolution = {1080, 1920};
  auto* go = engine::GameObject::Create("resolution");
  go->SetActive(false);
  auto* resolution = go->AddComponent<ToolUI::CanvasResolution>();
  resolution->canvasScaler = scaler;
  go->SetActive(true);  // creation takes the scaler's resolution; enabling applies nothing
  EXPECT_EQ(resolution->referenceResolution, Vector2(1080, 1920));
  scaler->referenceResolution = {1, 1};
  EXPECT_EQ(scaler->referenceResolution, Vector2(1, 1));

  resolution->PixelLeft(10);
  EXPECT_EQ(scaler->referenceResolution, Vector2(1090, 1920));
  resolution->SizeLeft(10);  // the same value in either form
  EXPECT_EQ(scaler->referenceResolution, Vector2(1090, 1920));
  resolution->SizeRight(30);
  resolution->PixelBottom(50);
  resolution->SizeTop(100);
  EXPECT_EQ(resolution->offsetMax, Vector2(-30, -100));
  EXPECT_EQ(scaler->referenceResolution, Vector2(1060, 1870));
  EXPECT_EQ(resolution->referenceResolution, Vector2(1080, 1920));  // the captured base stays

  resolution->CanWork(false);
  resolution->SizeTop(0);
  EXPECT_EQ(scaler->referenceResolution, Vector2(1060, 1870));
}

// A scroll view placed at (10, 20) and scaled 2, 4 x 4 units of its own, with a viewport over
// it, and a content of six 4 x 2 rows hanging from its top (row k's centre 2k + 1 below it).
class ScrollFocusTest : public LayoutTest {
 protected:
  void Build(Vector2 contentSize, Vector2 current, engine::ScrollMovementType movement, bool horizontal,
             bool vertical) {
    frame = Rect("scroll", nullptr);
    frame->sizeDelta({4, 4});
    frame->transform()->localPosition({10, 20, 0});
    frame->transform()->localScale({2, 2, 1});
    view = Rect("viewport", frame);
    Stretch(view);
    content = Rect("content", view);
    content->pivot({0.5f, 1});
    content->sizeDelta(contentSize);
    scroll = frame->gameObject()->AddComponent<engine::ScrollRect>();
    scroll->content = content;
    scroll->viewport = view;
    scroll->movementType = movement;
    scroll->horizontal = horizontal;
    scroll->vertical = vertical;
    scroll->normalizedPosition(current);
    rows.clear();
    raised.clear();
    for (int k = 0; k < 6; ++k) {
      auto* row = Rect("row", content);
      row->pivot({0, 1});
      row->sizeDelta({4, 2});
      row->transform()->localPosition({-contentSize.x / 2, -2.0f * static_cast<float>(k), 0});
      rows.push_back(row);
    }
  }
  // The focus on row k, created with the scroll view known, so it takes the rectangles itself.
  yNew::ScrollRectFocus* Focus(int k) {
    auto* go = rows[static_cast<std::size_t>(k)]->gameObject();
    go->SetActive(false);
    auto* focus = go->AddComponent<yNew::ScrollRectFocus>();
    focus->scrollRect = scroll;
    go->SetActive(true);
    focus->eventNormalizedPosition.eventVector2.AddListener(
        engine::Delegate<void(Vector2)>::Lambda(nullptr, this, [this](Vector2 v) { raised.push_back(v); }));
    return focus;
  }

  engine::RectTransform* frame = nullptr;
  engine::RectTransform* view = nullptr;
  engine::RectTransform* content = nullptr;
  engine::ScrollRect* scroll = nullptr;
  std::vector<engine::RectTransform*> rows;
  std::vector<Vector2> raised;
};

TEST_F(ScrollFocusTest, RaisesThePositionThatCentresTheElement) {
  using M = engine::ScrollMovementType;
  struct Case {
    Vector2 contentSize;
    Vector2 current;
    M movement;
    bool horizontal, vertical;
    int row;
    Vector2 expected;
  };
  const Case cases[] = {
      // Scrolling 8 units high: row k needs 1 - (2k - 1) / 8.
      {{4, 12}, {0.3f, 1}, M::Clamped, true, true, 2, {0.3f, 0.625f}},
      {{4, 12}, {0.3f, 0.625f}, M::Elastic, true, true, 2, {0.3f, 0.625f}},  // already centred
      {{4, 12}, {0.3f, 1}, M::Clamped, true, true, 0, {0.3f, 1}},
      {{4, 12}, {0.3f, 1}, M::Unrestricted, true, true, 0, {0.3f, 1.125f}},
      {{4, 12}, {0.3f, 0}, M::Elastic, true, true, 5, {0.3f, 0}},
      {{4, 12}, {0.3f, 0}, M::Unrestricted, true, true, 5, {0.3f, -0.125f}},
      // Wider content, 2 units to scroll across: row 2 sits at its left edge.
      {{6, 12}, {0.3f, 0.625f}, M::Clamped, true, true, 2, {0, 0.625f}},
      {{6, 12}, {1.4f, 1}, M::Clamped, false, true, 2, {1, 0.625f}},  // vertical only: x kept
      {{6, 12}, {1.4f, 1}, M::Unrestricted, false, true, 2, {1.4f, 0.625f}},
      {{6, 12}, {0.3f, 1}, M::Clamped, true, false, 2, {0, 1}},
      // Content exactly as long as the view: that axis keeps its position.
      {{4, 4}, {0.3f, 0.7f}, M::Clamped, true, true, 0, {0.3f, 0.7f}},
      {{4, 4}, {1.5f, -1}, M::Unrestricted, true, true, 1, {1.5f, -1}},
      {{4, 4}, {1.5f, -1}, M::Elastic, true, true, 1, {1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "row " << c.row << " current " << c.current.x << "," << c.current.y);
    rEri::testing::ResetRelayWorld();
    Build(c.contentSize, c.current, c.movement, c.horizontal, c.vertical);
    yNew::ScrollRectFocus* focus = Focus(c.row);
    EXPECT_EQ(scroll->normalizedPosition(), c.current);  // the focus moves nothing itself
    focus->Call();
    ASSERT_EQ(raised.size(), 1u);
    EXPECT_TRUE(std::isfinite(raised[0].x) && std::isfinite(raised[0].y));
    EXPECT_NEAR(raised[0].x, c.expected.x, 1e-5f);
    EXPECT_NEAR(raised[0].y, c.expected.y, 1e-5f);
    EXPECT_EQ(scroll->normalizedPosition(), c.current);
  }
}

TEST_F(ScrollFocusTest, ScrollingToTheRaisedPositionPutsTheElementAtTheViewportCentre) {
  for (int row : {1, 2, 3, 4}) {
    rEri::testing::ResetRelayWorld();
    Build({6, 12}, {0.8f, 0.1f}, engine::ScrollMovementType::Clamped, true, true);
    Focus(row)->Call();
    ASSERT_EQ(raised.size(), 1u);
    scroll->normalizedPosition(raised[0]);
    const Vector3 centre = yNew::ScrollRectFocus::GetWidgetWorldPoint(*view);
    EXPECT_EQ(centre, Vector3(10, 20, 0));
    EXPECT_EQ(yNew::ScrollRectFocus::GetWidgetWorldPoint(*rows[static_cast<std::size_t>(row)]), centre)
        << "row " << row;
  }
}

TEST_F(ScrollFocusTest, MissingViewportIsReportedOnceAndRaisesNothing) {
  Build({4, 12}, {0, 1}, engine::ScrollMovementType::Clamped, true, true);
  scroll->viewport = nullptr;
  yNew::ScrollRectFocus* focus = Focus(2);
  engine::LogSink sink;
  focus->Call();
  focus->Call();
  EXPECT_TRUE(raised.empty());
  ASSERT_EQ(sink.Count(engine::LogType::Warning), 1u);
  EXPECT_TRUE(sink.Contains(engine::LogType::Warning, "no transViewport"));

  focus->transViewport = view;  // wired later: it works
  focus->CanWork(false);
  focus->Call();
  EXPECT_TRUE(raised.empty());
  focus->CanWork(true);
  focus->Call();
  EXPECT_EQ(raised.size(), 1u);
}

}  // namespace
}  // namespace rEri
