// What AddComponent checks at compile time, and the type names a class gets without naming itself.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "core/base.h"
#include "core/core_support.h"
#include "engine/log.h"
#include "engine/scene.h"

namespace rEri {
namespace {

class Unnamed : public BaseM {
 protected:
  void Start() override { throw std::runtime_error("late"); }
};

namespace inner {
template <class T>
class Holder : public engine::Component {};
}  // namespace inner

// Inherits Note's own override.
class InheritsName : public Note {};
class NamesItself : public Note {
 public:
  const char* TypeName() const override { return "NamesItself"; }
};

class HoldsUnique : public engine::Component {
 public:
  std::unique_ptr<int> owned;
};
class OptsOut : public engine::Component {
 public:
  static constexpr bool kCopyable = false;
  std::unique_ptr<int> owned;
};
// Could be copied, but says it must not be.
class StaysSingle : public engine::Component {
 public:
  static constexpr bool kCopyable = false;
};

static_assert(engine::OwnTypeName<Unnamed>);
static_assert(engine::OwnTypeName<NamesItself>);
static_assert(!engine::OwnTypeName<InheritsName>);
static_assert(engine::CopyableComponent<Unnamed>);
static_assert(!engine::CopyableComponent<HoldsUnique>);
static_assert(engine::CopyableComponent<OptsOut>);

using ComponentChecksTest = testing::CoreTest;

TEST_F(ComponentChecksTest, AClassWithoutItsOwnNameReportsItsClassNameNotItsBases) {
  engine::GameObject* go = engine::GameObject::Create("Probe");
  EXPECT_STREQ(go->AddComponent<Unnamed>()->TypeName(), "Unnamed");
  EXPECT_STREQ(go->AddComponent<inner::Holder<Unnamed>>()->TypeName(), "Holder<Unnamed>");
  EXPECT_STREQ(go->AddComponent<NamesItself>()->TypeName(), "NamesItself");
  EXPECT_STREQ(go->transform()->TypeName(), "Transform");
  EXPECT_STREQ(engine::TypeNameOf<Unnamed>(), "Unnamed");
  // The name reaches the context of a logged failure.
  engine::LogSink sink;
  engine::Engine::Step(0.1f);
  ASSERT_EQ(sink.Count(engine::LogType::Exception), 1u);
  EXPECT_NE(sink.Entries().back().contextName.find("(Unnamed)"), std::string::npos);
}

TEST_F(ComponentChecksTest, AnOptedOutComponentIsAddedButItsObjectIsNotCopied) {
  engine::GameObject* a = engine::GameObject::Create("A");
  ASSERT_NE(a->AddComponent<OptsOut>(), nullptr);
  engine::GameObject* b = engine::GameObject::Create("B");
  ASSERT_NE(b->AddComponent<StaysSingle>(), nullptr);
  engine::LogSink sink;
  EXPECT_EQ(engine::Instantiate(a), nullptr);
  EXPECT_EQ(engine::Instantiate(b), nullptr);
  EXPECT_EQ(sink.Count(engine::LogType::Error), 2u);
  // The refusal names the class as its TypeName does.
  EXPECT_TRUE(sink.Contains(engine::LogType::Error, "a component of type OptsOut cannot be copied"));
}

}  // namespace
}  // namespace rEri
