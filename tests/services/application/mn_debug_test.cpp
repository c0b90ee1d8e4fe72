// The log console: the filter by kind, stack traces only where there are some, the trim on
// whole code points, and one refresh of the shown text a frame.
#include "services/application/mn_debug.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/platform/ui.h"
#include "engine/scene.h"
#include "services/services_support.h"

namespace rEri::testing {
namespace {

using engine::LogType;

class MnDebugTest : public ServicesTest {
 protected:
  MnDebug* Console() {
    auto* go = engine::GameObject::Create("Console");
    go->SetActive(false);
    auto* d = go->AddComponent<MnDebug>();
    d->textDebug = go->AddComponent<engine::Text>();
    go->SetActive(true);
    return d;
  }
};

TEST_F(MnDebugTest, EachKindPassesOnlyItsOwnFlagAndTracesComeOnlyWhenThereAreSome) {
  MnDebug* d = Console();
  d->debugLevel.warning = true;
  d->debugLevel.exception = true;
  d->debugLevel.trace = true;
  struct Case {
    int type;
    const char* text;
    const char* trace;
    const char* shown;
  };
  const Case cases[] = {
      {0, "err", "", ""},   {1, "ass", "", ""},          {2, "warn", "", "\nwarn"},
      {3, "log", "", ""},   {4, "exc", "at f", "\nexc\nat f"}, {9, "odd", "", "\nodd"},
  };
  for (const Case& c : cases) {
    d->ClearLog();
    d->HandleLog(c.text, c.trace, static_cast<LogType>(c.type));
    EXPECT_EQ(d->stringDebug, c.shown) << "type " << c.type;
  }
}

TEST_F(MnDebugTest, TrimRemovesTheFirstUnitOfCodePointsOnceTheTextPassesTwoUnits) {
  struct Case {
    int length;
    std::string message;
    int appends;
    std::string left;
  };
  const std::string e = "\xC3\xA9";  // one code point, two bytes
  const Case cases[] = {
      {4, "ab", 2, "\nab\nab"},          // 6 code points: not past 8
      {4, "ab", 3, "ab\nab"},            // 9: the first 4 go
      {3, e + e, 3, "\n" + e + e + "\n" + e + e},  // 9 past 6: cut between code points
      {10, std::string(50, 'x'), 1, std::string(41, 'x')},  // one long message stays long
  };
  for (const Case& c : cases) {
    MnDebug* d = Console();
    d->length = c.length;
    d->debugLevel.log = true;
    for (int i = 0; i < c.appends; ++i) d->HandleLog(c.message, "", LogType::Log);
    EXPECT_EQ(d->stringDebug, c.left) << "length " << c.length;
  }
}

TEST_F(MnDebugTest, MessagesArriveThroughTheHookOnlyWhileRegisteredAndShowAtTheFrameEnd) {
  MnDebug* d = Console();
  d->debugLevel.warning = true;
  engine::Debug::LogWarning("before the first frame");  // registers on its first frame
  engine::Engine::Step(1.0f / 60);
  engine::Debug::LogWarning("first");
  EXPECT_EQ(d->stringDebug, "\nfirst");
  EXPECT_EQ(d->textDebug->text, "");
  engine::Engine::Step(1.0f / 60);
  EXPECT_EQ(d->textDebug->text, "\nfirst");
  EXPECT_TRUE(d->isClean);

  d->gameObject()->SetActive(false);
  engine::Debug::LogWarning("while away");
  d->gameObject()->SetActive(true);
  d->ClearLog();
  engine::Engine::Step(1.0f / 60);
  EXPECT_EQ(d->textDebug->text, "") << "a cleared log shows empty";
  engine::DestroyImmediate(d->gameObject());
  engine::Debug::LogWarning("after");  // the hook is gone with the console
}

}  // namespace
}  // namespace rEri::testing
