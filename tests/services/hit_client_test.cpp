/*
 * Checks the text of analytics hits without needing a server. The fixture gives a tracker a fixed
 * identity, and InitializeTracker turns that identity and the endpoint settings into a base URL.
 * Each Compose method appends its builder's parameters and then the tracker's sticky values, while
 * the logger refuses incomplete builders. Since the base URL is built once, a test must make its
 * changes to identity or endpoint before it calls InitializeTracker. The last test compares the
 * URL escaping with Python's.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/platform/encoding.h"
#include "runtime/kit/kit.h"
#include "services/analytics/google_analytics.h"
#include "analytics_support.h"

namespace rEri::yAnalyticsGoogle {
namespace {

using engine::GameObject;
using engine::LogType;

// The fixture's identity after escaping: a space becomes "+", so a real plus has to become "%2b",
// and the client id "c+1 x" turns into "c%2b1+x".
constexpr const char* kBase =
    "https://127.0.0.1:8443/collect?v=1&ul=en&sr=1080x1920&an=Tovrin+Game&tid=UA-1&aid=com.tovrin.game"
    "&cid=c%2b1+x&av=Tov-17-Android";

class HitClientTest : public testing::AnalyticsRigTest {
 protected:
  // The tracker is filled but not initialized, so a test can still change the identity or the
  // endpoint first.
  void SetUp() override {
    AnalyticsRigTest::SetUp();
    engine::Settings::Set("analytics.host", "127.0.0.1");
    engine::Settings::Set("analytics.port", "8443");
    GameObject* go = GameObject::Create("Tracker");
    tracker = go->AddComponent<GoogleAnalyticsPlatform>();
    tracker->bundleIdentifier = "com.tovrin.game";
    tracker->appName = "Tovrin Game";
    tracker->appVersion = "Tov-17-Android";
    tracker->clientId = "c+1 x";
    tracker->trackingCode = "UA-1";
    tracker->trackingCodeSet = true;
    logger = go->AddComponent<GoogleAnalyticsVy>();
    logger->tracker = tracker;
  }
  GoogleAnalyticsPlatform* tracker = nullptr;
  GoogleAnalyticsVy* logger = nullptr;
};

TEST_F(HitClientTest, TheBaseUrlCarriesTheIdentityInItsOrder) {
  tracker->InitializeTracker();
  EXPECT_EQ(tracker->m_url, kBase);

  // Identity changed after the start does not change it; the anonymous flag goes last.
  tracker->appName = "Other";
  // The flag follows the same rule as the name: it shows in the URL only after the next
  // InitializeTracker.
  tracker->anonymizeIP = true;
  EXPECT_EQ(tracker->m_url, kBase);
  tracker->InitializeTracker();
  // 11 is the length of "Tovrin+Game", the escaped form of the name that is being replaced.
  EXPECT_EQ(tracker->m_url, std::string(kBase).replace(std::string(kBase).find("Tovrin+Game"), 11, "Other") + "&aip=1");

  // Without a client id the device's unique id is taken.
  tracker->clientId.clear();
  engine::Device().deviceUniqueIdentifier = "dev-9";
  tracker->InitializeTracker();
  EXPECT_NE(tracker->m_url.find("&cid=dev-9&"), std::string::npos);
}

// Every hit type, composed byte for byte: base URL, type, own parameters, custom and campaign
// parts, sticky values.
TEST_F(HitClientTest, EveryHitTypeComposesItsParametersInOrder) {
  tracker->InitializeTracker();
  // No hit below has this key among its own, so the value survives from case to case and closes
  // every expected text.
  tracker->SetTrackerVal(Fields::DEVELOPER_ID, "tovrin");
  struct Case {
    const char* name;
    std::function<std::string()> compose;
    const char* expected;  // after the base URL
  };
  // An event whose value is never set sends "ev=0", while one set to nullopt leaves the parameter
  // out. A transaction without shipping sends "ts=0". An empty exception description is left out,
  // but the fatal flag is sent either way, as "True" or "False".
  const Case cases[] = {
      {"screen", [&] { return tracker->ComposeScreen(HitBuilderAppView().SetScreenName("Map: 1")); },
       "&t=appview&cd=Map%3a+1&did=tovrin"},
      {"event", [&] { return tracker->ComposeEvent(HitBuilderEvent().SetEventCategory("Finish").SetEventAction("Win").SetEventLabel("3").SetEventValue("12")); },
       "&t=event&ec=Finish&ea=Win&el=3&ev=12&did=tovrin"},
      {"event without label or value",
       [&] { return tracker->ComposeEvent(HitBuilderEvent().SetEventCategory("Ads").SetEventAction("Banner:OnLoad").SetEventValue(std::nullopt)); },
       "&t=event&ec=Ads&ea=Banner%3aOnLoad&did=tovrin"},
      {"event with custom and campaign parts",
       [&] {
         HitBuilderEvent b;
         b.SetEventCategory("c").SetEventAction("a");
         // The first value set for a dimension index stays, so the second call for index 3 changes
         // nothing. Campaign parts come out in a fixed order and not in call order: the name is
         // set after the source but is sent before it.
         b.SetCustomDimension(3, "a b").SetCustomDimension(3, "again").SetCustomMetric(1, "5").SetCampaignSource("src");
         b.SetCampaignName("n&m").SetGclid("g");
         return tracker->ComposeEvent(b);
       },
       "&t=event&ec=c&ea=a&ev=0&cd3=a+b&cm1=5&cn=n%26m&cs=src&gclid=g&did=tovrin"},
      {"transaction",
       [&] { return tracker->ComposeTransaction(HitBuilderTransaction().SetTransactionID("T1").SetAffiliation("Store").SetRevenue(1.5).SetTax(0.1).SetCurrencyCode("EUR")); },
       "&t=transaction&ti=T1&ta=Store&tr=1.5&ts=0&tt=0.1&cu=EUR&did=tovrin"},
      {"item",
       [&] { return tracker->ComposeItem(HitBuilderItem().SetTransactionID("T1").SetName("Coins").SetSKU("SKU-1").SetCategory("Pack").SetPrice(0.99).SetQuantity(3)); },
       "&t=item&ti=T1&in=Coins&ic=SKU-1&iv=Pack&ip=0.99&iq=3&did=tovrin"},
      {"exception", [&] { return tracker->ComposeException(HitBuilderException().SetExceptionDescription("boom!").SetFatal(true)); },
       "&t=exception&exd=boom%21&exf=True&did=tovrin"},
      {"exception, empty and not fatal", [&] { return tracker->ComposeException(HitBuilderException()); },
       "&t=exception&exf=False&did=tovrin"},
      {"social", [&] { return tracker->ComposeSocial(HitBuilderSocial().SetSocialNetwork("net").SetSocialAction("like").SetSocialTarget("http://x/y?q")); },
       "&t=social&sn=net&sa=like&st=http%3a%2f%2fx%2fy%3fq&did=tovrin"},
      {"timing", [&] { return tracker->ComposeTiming(HitBuilderTiming().SetTimingCategory("load").SetTimingInterval(250).SetTimingName("map").SetTimingLabel("first")); },
       "&t=timing&utc=load&utt=250&utl=first&utv=map&did=tovrin"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.compose(), std::string(kBase) + c.expected) << c.name;
}

TEST_F(HitClientTest, StickyValuesFollowTheirKeysByIdentity) {
  tracker->InitializeTracker();
  const std::string base = std::string(kBase) + "&t=appview&cd=s";
  // Composes a fixed screen hit and cuts off the known front, which leaves just the sticky part.
  // Composing has an effect of its own: it clears the sticky values of the keys a screen hit uses.
  auto screen = [&] { return tracker->ComposeScreen(HitBuilderAppView().SetScreenName("s")).substr(base.size()); };

  tracker->SetTrackerVal(Fields::USER_ID, "u1");
  tracker->SetTrackerVal(Fields::USER_ID, "u2");  // the same key object: replaced in place
  tracker->SetTrackerVal("&x", "1");
  tracker->SetTrackerVal("&x", "2");  // a name makes a new key each time
  tracker->SetTrackerVal(Fields::TITLE, std::nullopt);  // an entry that sends nothing
  // One entry for the user id, two for "&x" and one for the title, which counts although it sends
  // nothing.
  EXPECT_EQ(tracker->TrackerValCount(), 4u);
  EXPECT_EQ(screen(), "&uid=u2&x=1&x=2");

  // A hit clears the sticky values of its own keys for good.
  tracker->SetTrackerVal(Fields::EVENT_CATEGORY, "sticky");
  EXPECT_EQ(screen(), "&uid=u2&x=1&x=2&ec=sticky");
  // Called for its effect, so the result is dropped: the event uses the category key itself and
  // thereby removes the sticky one.
  tracker->ComposeEvent(HitBuilderEvent().SetEventCategory("c").SetEventAction("a"));
  EXPECT_EQ(screen(), "&uid=u2&x=1&x=2");
  // The screen key shares its text with the custom dimension, but not its identity.
  tracker->SetTrackerVal(Fields::CUSTOM_DIMENSION, "d");
  // The screen hit uses this key for its own name, so "n" is cleared and never sent. The custom
  // dimension stays and gives a second "cd" in the same hit.
  tracker->SetTrackerVal(Fields::SCREEN_NAME, "n");
  EXPECT_EQ(screen(), "&uid=u2&x=1&x=2&cd=d");
}

TEST_F(HitClientTest, ARefusedBuilderWarnsOfEachMissingFieldAndSendsNothing) {
  tracker->InitializeTracker();
  struct Case {
    std::function<void()> log;
    std::vector<std::string> warnings;
  };
  // An empty string and nullopt count as equally missing. One call warns of every missing field,
  // in a fixed order, and does not stop at the first. In the last case the builder's setter warns
  // by itself, with no logger involved.
  const Case cases[] = {
      {[&] { logger->LogScreen(std::string()); }, {"HitBuilderAppView:screenName:null"}},
      {[&] { logger->LogScreen(std::nullopt); }, {"HitBuilderAppView:screenName:null"}},
      {[&] { logger->LogEvent("", std::nullopt, "l", "0"); },
       {"HitBuilderEvent:eventCategory:null", "HitBuilderEvent:eventAction:null"}},
      {[&] { logger->LogTransaction("", "", 1, 2, 3, "EUR"); },
       {"HitBuilderTransaction:transactionID:null", "HitBuilderTransaction:affiliation:null"}},
      {[&] { logger->LogItem("T", "", "", "c", 1, 2, "EUR"); }, {"HitBuilderItem:name:null", "HitBuilderItem:SKU:null"}},
      {[&] { logger->LogSocial("n", "", "t"); }, {"HitBuilderSocial:socialAction:null"}},
      {[&] { logger->LogTiming("", 5, "n", "l"); }, {"HitBuilderTiming:timingCategory:null"}},
      {[&] { HitBuilderEvent().SetCampaignSource(std::nullopt); }, {"HitBuilder:campaignSource:null"}},
  };
  for (const Case& c : cases) {
    engine::LogSink sink;
    c.log();
    EXPECT_EQ(sink.Texts(LogType::Warning), c.warnings);
    // Counts entries of every type, so a refused builder must not cause an exception entry beside
    // its warnings.
    EXPECT_EQ(sink.Entries().size(), c.warnings.size());
    EXPECT_TRUE(tracker->startSessionOnNextHit);  // nothing left the client
  }
}

// No tracking id switches the client off: one line at start, then nothing composed or said.
TEST_F(HitClientTest, WithoutATrackingIdTheClientIsSilentlyOff) {
  tracker->trackingCode.clear();
  tracker->trackingCodeSet = false;
  engine::LogSink sink;
  tracker->InitializeTracker();
  // The second start is deliberate: the notice below is still expected exactly once.
  tracker->InitializeTracker();
  logger->LogScreen("start");
  logger->LogEvent("c", "a", "l", "0");
  // Composing yields an empty string and not a hit without its base URL.
  EXPECT_EQ(tracker->ComposeEvent(HitBuilderEvent().SetEventCategory("c").SetEventAction("a")), "");
  EXPECT_EQ(sink.Texts(LogType::Log), std::vector<std::string>{"Tracker:no tracking id: analytics hits are off"});
  EXPECT_EQ(sink.Entries().size(), 1u);
  EXPECT_EQ(tracker->m_url, "");
  EXPECT_TRUE(tracker->startSessionOnNextHit);
}

// A tracking id without a collect endpoint composes each hit and reports that it has nowhere to go.
TEST_F(HitClientTest, ATrackingIdWithoutAnEndpointReportsEachHit) {
  // Overrides the host from SetUp. It has to come before InitializeTracker, which builds the URL
  // from it.
  engine::Settings::Set("analytics.host", "");
  tracker->InitializeTracker();
  engine::LogSink sink;
  logger->LogScreen("start");
  logger->LogEvent("c", "a", "l", "0");
  // Two hits give two reports; the missing endpoint is not reported just once.
  EXPECT_EQ(sink.Count(LogType::Exception), 2u);
  EXPECT_TRUE(sink.Contains(LogType::Exception, "Tracker:tempUrl:null"));
}

// The escaping is the oracle's: Python's quote_plus(s, safe="()*") with lower-case hex digits.
TEST(HitEscapingTest, EscapingMatchesTheOracle) {
  // The text with a NUL inside is given its length, since a conversion from a plain literal would
  // end at the NUL.
  std::vector<std::string> inputs = {"", "plain", "a b", "100% (sure)*", "k=v&x;y:z", "\"'<>/\\?#!$,{}|^[]`~-._",
                                     "é日本", "\t\r\n", std::string("nul\0in", 6), "+"};
  std::string all;
  // The counter is an int because an unsigned char could never reach 256. The resulting bytes are
  // not valid UTF-8 as a whole, so the escaping has to work byte by byte.
  for (int c = 1; c < 256; ++c) all.push_back(static_cast<char>(c));
  inputs.push_back(all);
  std::string args;
  for (const std::string& s : inputs) {
    std::vector<std::uint8_t> bytes(s.begin(), s.end());
    // Hex digits need no shell quoting. The "x" in front keeps the empty input as an argument of
    // its own, which the shell would otherwise drop; the script removes it with a[1:].
    args += " x" + engine::encoding::ToHexLower(bytes);
  }
  // quote_plus writes upper-case hex, so the substitution lowers the escapes and leaves the
  // letters of the text alone. The script stands in single quotes for the shell and so must not
  // contain one.
  const std::string command =
      "/usr/bin/python3 -c 'import sys, re, urllib.parse as u\n"
      "for a in sys.argv[1:]:\n"
      "  s = u.quote_plus(bytes.fromhex(a[1:]), safe=\"()*\")\n"
      "  print(re.sub(\"%[0-9A-F]{2}\", lambda m: m.group(0).lower(), s))' " + args;
  FILE* p = ::popen(command.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string out;
  char buf[4096];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
  // The exit status is checked before the texts are compared, so a missing or failing Python shows
  // as itself and not as an escaping difference.
  ASSERT_EQ(::pclose(p), 0);
  std::string expected;
  // print ends each result with a line break. Line breaks inside an input are escaped, so each
  // input fills exactly one line of the output.
  for (const std::string& s : inputs) expected += engine::encoding::EscapeURL(s) + "\n";
  EXPECT_EQ(out, expected);
}

}  // namespace
}  // namespace rEri::yAnalyticsGoogle
