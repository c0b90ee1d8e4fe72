// The picture holder cuts the real-size rectangle from a delivered texture and shows it at the
// set size; what cannot be cut changes nothing.
#include "toolkit/base/photo.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/platform/rect_transform.h"
#include "engine/scene.h"

namespace rEri {
namespace {

// Image and holder sit on one object. The quarter-opaque red is a colour the holder would not set
// itself, so a test can tell whether the image was touched; announced collects what onPhotoLoaded
// delivers.
class PhotoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Engine::Reset();
    engine::GameObject* go = engine::GameObject::Create("Avatar");
    image = go->AddComponent<engine::Image>();
    image->color = engine::Color(1, 0, 0, 0.25f);
    holder = go->AddComponent<yPhoto>();
    holder->photo = image;
    holder->onPhotoLoaded = engine::Delegate<void(engine::Sprite*)>::Lambda(
        nullptr, this, [this](engine::Sprite* s) { announced.push_back(s); });
  }
  void TearDown() override { engine::Engine::Reset(); }

  // (-1, -1) stands for an object without a RectTransform, which cannot be confused with a real
  // size.
  engine::Vector2 ShownSize() const {
    auto* rect = image->gameObject()->GetComponent<engine::RectTransform>();
    return rect ? rect->size() : engine::Vector2(-1, -1);
  }

  engine::Image* image = nullptr;
  yPhoto* holder = nullptr;
  std::vector<engine::Sprite*> announced;
};

TEST_F(PhotoTest, ShowsTheLowerLeftRealSizeAtTheDisplaySize) {
  auto* texture = engine::New<engine::Texture2D>(128, 128);
  // The shown size (90) and the cut size (99) differ, and both differ from the texture's 128, so
  // mixing them up fails a check below.
  holder->SetSize(90, 90);
  holder->SetRealSize(99, 99);
  holder->MyPictureCallback(texture);
  engine::Sprite* s = image->sprite.get();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->texture(), texture);
  EXPECT_EQ(s->rect().x, 0);
  EXPECT_EQ(s->rect().y, 0);
  EXPECT_EQ(s->rect().width, 99);
  EXPECT_EQ(s->rect().height, 99);
  EXPECT_EQ(s->pivot(), engine::Vector2(0.5f, 0.5f));
  EXPECT_EQ(s->pixelsPerUnit(), 100);
  EXPECT_EQ(image->color, engine::Color::white);
  EXPECT_EQ(ShownSize(), engine::Vector2(90, 90));
  EXPECT_EQ(holder->sprite.get(), s);
  EXPECT_EQ(announced, std::vector<engine::Sprite*>{s});

  // No texture: the stored picture is shown again, and nothing is announced.
  image->sprite = nullptr;
  holder->MyPictureCallback(nullptr);
  EXPECT_EQ(image->sprite.get(), s);
  EXPECT_EQ(announced.size(), 1u);
}

TEST_F(PhotoTest, WhatCannotBeCutChangesNothing) {
  struct Case {
    int texW, texH, realW, realH;
  };
  // Too small on both sides, one row too short (98 of 99), zero width, negative height.
  const Case cases[] = {{64, 64, 99, 99}, {128, 98, 99, 99}, {128, 128, 0, 99}, {128, 128, 99, -1}};
  for (const Case& c : cases) {
    auto* texture = engine::New<engine::Texture2D>(c.texW, c.texH);
    holder->SetSize(90, 90);
    holder->SetRealSize(c.realW, c.realH);
    // A new sink for each case keeps the warning count at exactly 1 per refusal.
    engine::LogSink sink;
    holder->MyPictureCallback(texture);
    EXPECT_EQ(image->sprite.get(), nullptr) << c.texW << "x" << c.texH;
    EXPECT_EQ(image->color, engine::Color(1, 0, 0, 0.25f));
    EXPECT_TRUE(announced.empty());
    EXPECT_EQ(sink.Count(engine::LogType::Warning), 1u);
    EXPECT_EQ(sink.Count(engine::LogType::Error), 0u);
  }
  // With no texture and no stored picture: nothing at all.
  holder->MyPictureCallback(nullptr);
  EXPECT_EQ(image->sprite.get(), nullptr);
  // SetSize ran in each case, yet no RectTransform appeared: the size is applied together with a
  // picture, not when it is set.
  EXPECT_EQ(ShownSize(), engine::Vector2(-1, -1));
}

TEST_F(PhotoTest, SettingNoPictureKeepsTheShownOneAtItsNativeSize) {
  auto* texture = engine::New<engine::Texture2D>(200, 100);
  // 200x100 pixels at 100 pixels per unit make 2x1 units, the native size expected below.
  image->sprite = engine::Sprite::Create(texture, engine::Rect(0, 0, 200, 100), {0.5f, 0.5f}, 100.0f);
  // Storing null empties the holder but leaves the image's own sprite, whose native size is then
  // applied.
  holder->SetPhoto(nullptr);
  EXPECT_EQ(holder->sprite.get(), nullptr);
  EXPECT_EQ(ShownSize(), engine::Vector2(2, 1));
  holder->Load();  // nothing stored: nothing happens
  EXPECT_EQ(ShownSize(), engine::Vector2(2, 1));
}

}  // namespace
}  // namespace rEri
