// The map's feedback button: the mailto: form by default, the mail sent from the game when the
// deployment names a mail server.
#include <gtest/gtest.h>

#include <string>

#include "engine/platform/settings.h"
#include "engine/platform/ui.h"
#include "engine/platform/url_open.h"
#include "game/controller/mn_project.h"
#include "services/mail/send_email.h"
#include "tests/game/map/map_support.h"

namespace {

class FeedbackButtonTest : public MapTest {};

TEST_F(FeedbackButtonTest, PressingItOpensTheMailtoLinkWithTheProgress) {
  Build();
  project()->playerCoin->Value(25);
  ASSERT_NE(map.feedback, nullptr);
  EXPECT_NE(map.feedback->GetComponent<rEri::yNew::SendEmailExternal>(), nullptr);
  EXPECT_EQ(map.feedback->GetComponent<rEri::yNew::SendEmail>(), nullptr);
  // It rides with the camera, drawn by its own picture.
  EXPECT_EQ(map.feedback->transform()->parent()->gameObject()->name(), "Main Camera");
  auto* image = map.feedback->GetComponent<engine::Image>();
  ASSERT_NE(image, nullptr);
  ASSERT_NE(image->sprite.get(), nullptr);
  EXPECT_EQ(image->sprite->name(), "FeedbackButton");

  map.feedback->Click();
  ASSERT_EQ(engine::UrlOpener::Recorded().size(), 1u);
  const std::string& url = engine::UrlOpener::Recorded()[0];
  EXPECT_EQ(url.rfind("mailto:support@tovrin.invalid?subject=Tovrin%20feedback&body=Please%20Enter", 0), 0u) << url;
  EXPECT_NE(url.find("%22playerCoin%22%3a%2025"), std::string::npos) << url;
  EXPECT_NE(url.find("%22maxLevel%22%3a%20"), std::string::npos) << url;
}

TEST_F(FeedbackButtonTest, AConfiguredMailServerSendsFromTheGame) {
  engine::Settings::Set("smtp.host", "127.0.0.1");
  engine::Settings::Set("smtp.user", "player@tovrin.test");
  engine::Settings::Set("feedback.to", "help@tovrin.test");
  Build();
  ASSERT_NE(map.feedback, nullptr);
  auto* email = map.feedback->GetComponent<rEri::yNew::SendEmail>();
  ASSERT_NE(email, nullptr);
  EXPECT_EQ(map.feedback->GetComponent<rEri::yNew::SendEmailExternal>(), nullptr);
  EXPECT_EQ(email->from, "player@tovrin.test");
  EXPECT_EQ(email->to, "help@tovrin.test");
  EXPECT_TRUE(email->pass.empty());  // the password stays in the settings
}

}  // namespace
