// The kind tests, the registry's lookup and the look SetBubbleColor builds.
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/platform/animation.h"
#include "engine/platform/physics2d.h"
#include "engine/platform/renderer.h"
#include "game/cannon/cannon_bubble_manager.h"
#include "game/controller/moving_queue.h"
#include "game/kid/kid.h"
#include "game/bubble/bubble_support.h"

namespace bubble_test {
namespace {

// Sets on both sides, so the expected lists compare without regard to the order they are written
// in.
std::set<int> Ids(std::initializer_list<int> ids) { return std::set<int>(ids); }

// Every ID from -5 to 320 for which the test holds.
template <class F>
std::set<int> Where(F test) {
  std::set<int> out;
  // The range starts below zero and ends past 300, so a kind test that accepts one ID too many
  // fails here just like one that misses an ID.
  for (int id = -5; id <= 320; ++id)
    if (test(id)) out.insert(id);
  return out;
}

TEST(BubbleKinds, EachTestHoldsForExactlyItsIds) {
  // 4 is left out although it has a colour template: the registry gives entry 4 of
  // NormalBubblePrefabs for both 4 and 69, and only 69 counts as a normal colour.
  EXPECT_EQ(Where([](int id) { return Bubble::IsNormalID(id); }), Ids({0, 1, 2, 3, 69, 70}));
  EXPECT_EQ(Where([](int id) { return Bubble::IsChainID(id); }), Ids({16, 17, 18, 35, 36, 37, 38, 39, 40}));
  EXPECT_EQ(Where([](int id) { return Bubble::IsLockID(id); }), Ids({19, 20, 21, 44, 45, 46, 47, 48, 49}));
  // These group by template rather than by number: 22, 29 and 30 share BumperPrefabs[0], while 23,
  // 33 and 34 share BumperPrefabs[1].
  EXPECT_EQ(Where([](int id) { return Bubble::IsBounceID(id); }), Ids({22, 23, 29, 30, 33, 34, 41, 42, 43}));
  EXPECT_EQ(Where([](int id) { return Bubble::IsSmokeID(id); }), Ids({72, 73, 76, 77}));
  EXPECT_EQ(Where([](int id) { return Bubble::IsCannonID(id); }), Ids({78, 79, 80, 81, 82, 83}));
}

// IsChain and IsLock are not pure questions: on a match they also write the bubble's Lock. A
// caller that asks only to learn the kind resets a lock level that play may have lowered.
TEST_F(BubbleTest, ChainAndLockTestsSetTheLockLevelOnlyForTheirIds) {
  struct Case {
    int id;
    bool chain, lock;
    int lockAfter;  // starting from 9
  };
  // Within each triple the levels run 1, 3, 2 in ID order, so 16 gives 1, 17 gives 3 and 18 gives
  // 2. The last two rows are neither chain nor lock and must leave the field alone.
  const Case cases[] = {
      {16, true, false, 1}, {17, true, false, 3}, {18, true, false, 2}, {35, true, false, 1},
      {36, true, false, 3}, {37, true, false, 2}, {38, true, false, 1}, {39, true, false, 3},
      {40, true, false, 2}, {19, false, true, 1}, {20, false, true, 3}, {21, false, true, 2},
      {44, false, true, 1}, {45, false, true, 3}, {46, false, true, 2}, {47, false, true, 1},
      {48, false, true, 3}, {49, false, true, 2}, {0, false, false, 9},  {22, false, false, 9},
  };
  Bubble* b = NewBubble();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    b->ID = c.id;
    // 9 is a level that no kind sets, so an untouched field can be told from one that was written.
    b->Lock = 9;
    EXPECT_EQ(b->IsChain(), c.chain);
    EXPECT_EQ(b->Lock, c.chain ? c.lockAfter : 9);
    // Set back before the second question, because IsChain may just have changed it.
    b->Lock = 9;
    EXPECT_EQ(b->IsLock(), c.lock);
    EXPECT_EQ(b->Lock, c.lock ? c.lockAfter : 9);
  }
}

// ---------------------------------------------------------------------------------------------
// The registry

TEST_F(BubbleTest, RegistryReturnsTheTemplateOfEveryKnownId) {
  MnPrefab& p = *prefab;
  struct Case {
    int id;
    engine::GameObject* tpl;
  };
  // The template does not follow from the number: several IDs share one entry, as 22 and 30 do,
  // and 69 and 70 lead to entries 4 and 5 of the colour list.
  const Case cases[] = {
      {0, p.NormalBubblePrefabs[0].get()},  {3, p.NormalBubblePrefabs[3].get()},
      {4, p.NormalBubblePrefabs[4].get()},  {5, p.firePrefab.get()},
      {6, p.waterPrefab.get()},             {7, p.leafPrefab.get()},
      {8, p.sunPrefab.get()},               {9, p.rainbowPrefab.get()},
      {10, p.metalPrefab.get()},            {11, p.spikePrefab.get()},
      {12, p.icePrefab.get()},              {13, p.SpecialPrefabs[2].get()},
      {15, p.dragonEgg.get()},              {18, p.chain16Prefab.get()},
      {20, p.lock19Prefab.get()},           {22, p.BumperPrefabs[0].get()},
      {23, p.BumperPrefabs[1].get()},       {26, p.Question.get()},
      {30, p.BumperPrefabs[0].get()},       {33, p.BumperPrefabs[1].get()},
      {36, p.chain35Prefab.get()},          {40, p.chain38Prefab.get()},
      {42, p.BumperPrefabs[2].get()},       {44, p.lock44Prefab.get()},
      {49, p.lock47Prefab.get()},           {63, p.SpecialPrefabs[3].get()},
      {64, p.LanternDrain.get()},           {67, p.giftPrefab.get()},
      {69, p.NormalBubblePrefabs[4].get()}, {70, p.NormalBubblePrefabs[5].get()},
      {76, p.smokePrefab.get()},            {83, p.cannonPrefab.get()},
      {100, p.KidPrefab.get()},             {156, p.dragonEffect.get()},
      {157, p.scoredTextPrefab.get()},      {200, p.DogPrefab.get()},
      {300, p.PlusPrefab.get()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    // GetBubbleWithID writes index only when it falls back from an unknown ID, so a -1 that
    // survives the call means the ID was known.
    int index = -1;
    // Checked first, since a missing template would otherwise match a lookup that returned null.
    ASSERT_NE(c.tpl, nullptr);
    EXPECT_EQ(p.GetBubbleWithID(c.id, index), c.tpl);
    EXPECT_EQ(index, -1);
  }
  // The fallback logs a warning, so an empty log confirms that no row above went through it.
  EXPECT_TRUE(log.Entries().empty());
}

TEST_F(BubbleTest, RandomKindsGiveAColourTemplateAndLeaveTheIndex) {
  for (int id : {27, 28, 50, 51, 52, 53, 54}) {
    SCOPED_TRACE(id);
    int index = -1;
    engine::GameObject* tpl = prefab->GetBubbleWithID(id, index);
    const auto& colours = prefab->NormalBubblePrefabs;
    // The search stops after the first four entries, so a purple or pink template would fail. The
    // draw is random, which is why the test accepts any of the four.
    EXPECT_TRUE(std::find(colours.begin(), colours.begin() + 4, engine::Ref<engine::GameObject>(tpl)) !=
                colours.begin() + 4);
    // A random kind does not report which colour it drew. This is what lets a bubble of such a
    // kind keep its own ID later.
    EXPECT_EQ(index, -1);
  }
}

TEST_F(BubbleTest, UnknownIdsWarnAndReportTheColourTheyFellBackTo) {
  // Many of these sit right beside known IDs, such as 99 and 101 around 100 or 155 and 158 around
  // 156 and 157, so a range check that is off by one shows up here.
  for (int id : {14, 24, 25, 31, 32, 55, 62, 71, 74, 75, 84, 99, 101, 155, 158, 199, 201, 299, 301, -1, -40}) {
    SCOPED_TRACE(id);
    // Emptied for each ID, because the check below wants exactly one warning, naming this ID.
    log.Clear();
    int index = -1;
    engine::GameObject* tpl = prefab->GetBubbleWithID(id, index);
    // Asserted rather than expected, because index is used as a subscript two lines down and may
    // still be -1 when the lookup goes wrong.
    ASSERT_GE(index, 0);
    ASSERT_LE(index, 3);
    EXPECT_EQ(tpl, prefab->NormalBubblePrefabs[static_cast<std::size_t>(index)].get());
    EXPECT_EQ(log.Texts(engine::LogType::Log),
              std::vector<std::string>{"WARNING !!!!!!!!!!!!!!!!!!! ID NOT EXIST  -> " + std::to_string(id)});
  }
}

// The lookup turns the shared template itself, not a copy, so the angle belongs to whichever ID
// was asked for last. Copy the template before the next lookup of the same group.
TEST_F(BubbleTest, TriplesTurnTheirTemplateAndTheTurnStaysUntilTheNextLookup) {
  struct Case {
    int id;
    engine::GameObject* tpl;
    float angle;  // read back in [0, 360)
  };
  MnPrefab& p = *prefab;
  // The order of the rows matters: 16 comes right after 17, 22 after 29 and 23 after 34, so each
  // plain kind must turn its template back to 0 instead of inheriting the angle. A turn of -60
  // degrees reads back as 300.
  const Case cases[] = {
      {17, p.chain16Prefab.get(), 300}, {16, p.chain16Prefab.get(), 0},   {18, p.chain16Prefab.get(), 60},
      {20, p.lock19Prefab.get(), 300},  {21, p.lock19Prefab.get(), 60},   {29, p.BumperPrefabs[0].get(), 300},
      {22, p.BumperPrefabs[0].get(), 0}, {34, p.BumperPrefabs[1].get(), 60}, {23, p.BumperPrefabs[1].get(), 0},
      {36, p.chain35Prefab.get(), 300}, {40, p.chain38Prefab.get(), 60},  {42, p.BumperPrefabs[2].get(), 300},
      {46, p.lock44Prefab.get(), 60},   {48, p.lock47Prefab.get(), 300},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    int index = -1;
    prefab->GetBubbleWithID(c.id, index);
    // Read from the stored template rather than from the returned pointer, to show that the
    // registry's own object has turned.
    EXPECT_NEAR(c.tpl->transform()->localEulerAngles().z, c.angle, 1e-3f);
  }
  // A copy made after the lookup carries the turn.
  int index = -1;
  // 45 is the middle ID of the 44 to 46 triple, so its copy must come out at 300 degrees.
  engine::GameObject* copy = engine::Instantiate(prefab->GetBubbleWithID(45, index));
  EXPECT_NEAR(copy->transform()->eulerAngles().z, 300.0f, 1e-3f);
}

TEST_F(BubbleTest, AnEmptyColourEntryFallsBackToTheFirst) {
  // Only the entry is emptied and the list keeps its length, so ID 2 is still in range but finds
  // nothing there.
  prefab->NormalBubblePrefabs[2].reset();
  int index = -1;
  EXPECT_EQ(prefab->GetBubbleWithID(2, index), prefab->NormalBubblePrefabs[0].get());
  // Unlike an unknown ID, this fallback is not reported through index, so a caller cannot tell
  // that it got entry 0.
  EXPECT_EQ(index, -1);
}

TEST_F(BubbleTest, RandomNormalColoursGrowFromLevel211) {
  struct Case {
    int level;
    std::set<int> seen;
  };
  // 210 and 211 stand on either side of the step from four colours to six.
  for (const Case& c : {Case{1, {0, 1, 2, 3}}, Case{210, {0, 1, 2, 3}}, Case{211, {0, 1, 2, 3, 4, 5}}}) {
    SCOPED_TRACE(c.level);
    SelectLevel(c.level);
    std::set<int> seen;
    // With an even draw from six colours the chance that 400 draws miss one of them is negligible,
    // so the set can be compared exactly.
    for (int i = 0; i < 400; ++i) seen.insert(prefab->GetRandomNormalBubble());
    EXPECT_EQ(seen, c.seen);
  }
}

// ---------------------------------------------------------------------------------------------
// The templates

TEST_F(BubbleTest, BubbleTemplateCarriesItsMoverAndCollider) {
  EXPECT_FALSE(bubbleTemplate->activeSelf());
  Bubble* b = NewBubble({1, 2, 0});
  ASSERT_NE(b, nullptr);
  // The cached references must point at the copy's own components; one still aimed at the template
  // would move or read the wrong object.
  EXPECT_EQ(b->movingQueue.get(), b->GetComponent<MovingQueue>());
  EXPECT_NE(b->GetComponent<engine::CircleCollider2D>(), nullptr);
  EXPECT_EQ(b->m_transform.get(), b->transform());
}

TEST_F(BubbleTest, RegistryTemplatesCarryWhatTheSequencesPlay) {
  for (const auto& body : prefab->NormalBubblePrefabs) {
    SCOPED_TRACE(NameOf(body));
    ASSERT_TRUE(body);
    EXPECT_NE(body->GetComponent<engine::SpriteRenderer>()->sprite(), nullptr);
    // Compared as a list, so the order of the states counts as well as their names.
    EXPECT_EQ(body->GetComponent<engine::Animator>()->states,
              (std::vector<std::string>{"Touched", "Break", "Burst", "LockBreak", "IceBreak", "DeathExplose"}));
  }
  // One sprite for each of the six colour templates, since ChangeRandomColor leaves the sprite at
  // the bubble's ID on show.
  EXPECT_EQ(prefab->bubbleSprites.size(), 6u);
  EXPECT_EQ(prefab->Question->GetComponent<engine::Animator>()->states, std::vector<std::string>{"Fade"});
  EXPECT_NE(prefab->KidPrefab->GetComponent<Kid>(), nullptr);
  EXPECT_NE(prefab->cannonPrefab->GetComponent<CannonBubbleManager>(), nullptr);
  // The skeleton sits on the first child, not on the root, so a child added in front of it would
  // break this path.
  auto* cover = prefab->smokePrefab->transform()->GetChild(0)->gameObject()->GetComponent<engine::SkeletonAnimation>();
  ASSERT_NE(cover, nullptr);
  EXPECT_EQ(cover->animations, (std::vector<std::string>{"smoke_bubble_fade_out", "smoke_bubble2", "smoke_bubble"}));
  EXPECT_GT(prefab->SpecialPrefabs[3]->transform()->childCount(), 0);
  EXPECT_NE(prefab->BumperPrefabs[0]->GetComponent<engine::CircleCollider2D>(), nullptr);
  EXPECT_NE(prefab->BumperPrefabs[1]->GetComponent<engine::BoxCollider2D>(), nullptr);
  EXPECT_NE(prefab->BumperPrefabs[2]->GetComponent<engine::BoxCollider2D>(), nullptr);
  for (const MnPrefab::Tpl* t : {&prefab->DogPrefab, &prefab->PlusPrefab, &prefab->LanternFill, &prefab->LanternDrain,
                                 &prefab->giftPrefab, &prefab->giftExplosion, &prefab->face, &prefab->dragonEgg,
                                 &prefab->scoredTextPrefab, &prefab->icePrefab, &prefab->metalPrefab,
                                 &prefab->spikePrefab, &prefab->SpecialPrefabs[2]}) {
    // Expected and then tested again, so an empty template is reported by its check and never
    // dereferenced, and the rest of the list still gets its turn.
    EXPECT_TRUE(*t);
    if (*t) {
      // Templates stay inactive so that they take no part in play themselves; the copy has to be
      // switched on, which the next test checks.
      EXPECT_FALSE((*t)->activeSelf());
    }
  }
}

// ---------------------------------------------------------------------------------------------
// The look

TEST_F(BubbleTest, EachKindShowsACopyOfItsTemplate) {
  Bubble* b = NewBubble({0.5f, 1.5f, 0});
  struct Case {
    int id;
    std::string body;
    int lock;
  };
  const Case cases[] = {{0, "BubbleBlue(Clone)", 0},  {2, "BubbleYellow(Clone)", 0}, {4, "BubblePurple(Clone)", 0},
                        {69, "BubblePurple(Clone)", 0}, {70, "BubblePink(Clone)", 0},  {10, "Metal(Clone)", 0},
                        {13, "Death(Clone)", 0},        {17, "Chain16(Clone)", 3},     {47, "Lock47(Clone)", 1},
                        {64, "LanternDrain(Clone)", 0}, {80, "Cannon(Clone)", 0},      {73, "Smoke(Clone)", 0}};
  // All rows run on the same bubble, so every kind after the first also has to clear away the body
  // of the one before.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    // Kinds that are neither chain nor lock leave Lock as it was, so without this reset the 1 set
    // by row 47 could still be there when row 64 expects 0.
    b->Lock = 0;
    b->SetBubbleColor(c.id, 0, false, 0, 1);
    EXPECT_EQ(b->ID, c.id);
    EXPECT_EQ(NameOf(b->ShowingPart), c.body);
    ASSERT_TRUE(b->ShowingPart);
    EXPECT_TRUE(b->ShowingPart->activeInHierarchy());
    EXPECT_EQ(b->ShowingPart->transform()->parent(), b->transform());
    EXPECT_EQ(b->ShowingPart->transform()->position(), b->transform()->position());
    EXPECT_EQ(b->s_transform.get(), b->ShowingPart->transform());
    EXPECT_EQ(b->anim.get(), b->ShowingPart->GetComponent<engine::Animator>());
    // An element slot with nothing attached points at the body itself instead of being null. Code
    // that clears a slot must therefore check that it is not about to destroy the body.
    EXPECT_EQ(b->firePart, b->ShowingPart);
    EXPECT_EQ(b->sunPart, b->ShowingPart);
    EXPECT_EQ(b->Lock, c.lock);
    // One body at a time: the previous one is gone.
    EXPECT_EQ(b->transform()->childCount(), 1);
  }
  EXPECT_TRUE(log.Entries().empty());
}

TEST_F(BubbleTest, QuestionKindTakesARandomColourWithTheMarkInFront) {
  Bubble* b = NewBubble({1, 1, 0});
  // The last argument is -1, so the 26 found in dataValue below was put there by the call.
  b->SetBubbleColor(26, 0, false, 0, -1);
  EXPECT_GE(b->ID, 0);
  EXPECT_LE(b->ID, 3);
  // ID now holds the drawn colour, so dataValue is where the bubble still shows that it began as a
  // question kind.
  EXPECT_EQ(b->dataValue, 26);
  ASSERT_TRUE(b->ShowingPart);
  // The body is checked against the template of the drawn ID, since a second draw for the look
  // could give a colour that does not match.
  EXPECT_EQ(b->ShowingPart->name(), prefab->NormalBubblePrefabs[static_cast<std::size_t>(b->ID)]->name() + "(Clone)");
  ASSERT_TRUE(b->AccessoryPart);
  EXPECT_EQ(b->AccessoryPart->name(), "Question(Clone)");
  EXPECT_EQ(b->AccessoryPart->transform()->parent(), b->ShowingPart->transform());
  EXPECT_EQ(b->AccessoryPart->transform()->position(), engine::Vector3(1, 1, -0.2f));
  EXPECT_EQ(b->a_transform.get(), b->AccessoryPart->transform());
}

TEST_F(BubbleTest, NamedAccessoriesSitInFrontAndReplaceTheQuestionMark) {
  struct Case {
    int id, subID;
    std::string accessory;
    engine::Vector3 offset;
  };
  // The last two rows have something to displace: 26 would show its question mark, and 19 is a
  // lock whose inner colour would take the accessory slot. The named accessory wins in both.
  const Case cases[] = {{1, 14, "MinusTwo(Clone)", {0, 0, -0.2f}},  {1, 15, "PlusTwo(Clone)", {0, 0, -0.2f}},
                        {2, 51, "Kid(Clone)", {0, -0.04f, -0.2f}},  {3, 62, "LanternFill(Clone)", {0, 0, -0.2f}},
                        {26, 51, "Kid(Clone)", {0, -0.04f, -0.2f}}, {19, 14, "MinusTwo(Clone)", {0, 0, -0.2f}}};
  Bubble* b = NewBubble({2, 3, 0});
  for (const Case& c : cases) {
    // Joins both IDs into one number, so the row with 26 and 51 is reported as 2651.
    SCOPED_TRACE(c.id * 100 + c.subID);
    b->SetBubbleColor(c.id, 0, false, c.subID, 0);
    EXPECT_EQ(b->subID, c.subID);
    ASSERT_TRUE(b->AccessoryPart);
    EXPECT_EQ(b->AccessoryPart->name(), c.accessory);
    EXPECT_EQ(b->AccessoryPart->transform()->parent(), b->ShowingPart->transform());
    const engine::Vector3 at = b->AccessoryPart->transform()->position();
    // The bubble stands at (2, 3, 0), so the kid, with its offset of -0.04, is expected at y 2.96.
    EXPECT_NEAR(at.x, 2 + c.offset.x, 1e-5f);
    EXPECT_NEAR(at.y, 3 + c.offset.y, 1e-5f);
    EXPECT_NEAR(at.z, c.offset.z, 1e-5f);
    EXPECT_EQ(b->ShowingPart->transform()->childCount(), 1);  // the question mark gave way
  }
}

TEST_F(BubbleTest, TurnedLockShowsItsInnerColourBehindIt) {
  Bubble* b = NewBubble({0, 0, 0});
  // The last argument is the inner kind, here 2 for yellow. 45 is the middle of its triple, which
  // gives lock level 3 and a turn of 300 degrees.
  b->SetBubbleColor(45, 0, false, 0, 2);
  EXPECT_EQ(b->ID, 45);
  EXPECT_EQ(b->Lock, 3);
  EXPECT_EQ(b->dataValue, 2);
  EXPECT_EQ(NameOf(b->ShowingPart), "Lock44(Clone)");
  EXPECT_NEAR(b->ShowingPart->transform()->eulerAngles().z, 300.0f, 1e-3f);
  EXPECT_EQ(NameOf(b->AccessoryPart), "BubbleYellow(Clone)");
  // Positive z is behind the body here; the question mark and the named accessories sit at -0.2,
  // in front of it.
  EXPECT_NEAR(b->AccessoryPart->transform()->position().z, 0.2f, 1e-6f);
}

TEST_F(BubbleTest, UnknownIdsAdoptTheColourTheRegistryFellBackTo) {
  Bubble* b = NewBubble();
  // A lock with an inner kind that has no template keeps its ID and takes the colour as data.
  b->SetBubbleColor(20, 0, false, 0, 14);
  // Only the inner kind was unknown, so the lock keeps its ID and level, while the 14 in dataValue
  // gives way to the colour that is really shown.
  EXPECT_EQ(b->ID, 20);
  EXPECT_EQ(b->Lock, 3);
  EXPECT_GE(b->dataValue, 0);
  EXPECT_LE(b->dataValue, 3);
  EXPECT_EQ(NameOf(b->AccessoryPart),
            prefab->NormalBubblePrefabs[static_cast<std::size_t>(b->dataValue)]->name() + "(Clone)");
  // Any other kind becomes the colour.
  for (int id : {14, 57, 90, -3, 120}) {
    SCOPED_TRACE(id);
    b->SetBubbleColor(id, 0, false, 0, -1);
    // Asserted because the ID is used as a subscript just below, and a bubble that kept -3 or 120
    // would read outside the list.
    ASSERT_GE(b->ID, 0);
    ASSERT_LE(b->ID, 3);
    EXPECT_EQ(NameOf(b->ShowingPart),
              prefab->NormalBubblePrefabs[static_cast<std::size_t>(b->ID)]->name() + "(Clone)");
  }
  // Random kinds keep their ID and are no normal colour.
  b->SetBubbleColor(27, 0, false, 0, -1);
  // The lookup leaves index at -1 for random kinds, so the bubble has no colour to adopt, unlike
  // an unknown ID.
  EXPECT_EQ(b->ID, 27);
  EXPECT_FALSE(b->IsNormalID());
}

TEST_F(BubbleTest, PurpleTemplateIsNoNormalColourUnderId4) {
  Bubble* b = NewBubble();
  b->SetBubbleColor(4, 0, false, 0, -1);
  EXPECT_EQ(NameOf(b->ShowingPart), "BubblePurple(Clone)");
  // The same body appears under 69, which is a normal ID, so matching must go by ID and not by the
  // look.
  EXPECT_FALSE(b->IsNormalID());
}

TEST_F(BubbleTest, IceIsFrozenWhenItsKindIsSet) {
  Bubble* b = NewBubble();
  b->SetBubbleColor(12, 0, false, 0, -1);
  EXPECT_EQ(b->FrostedState, 1);
}

TEST_F(BubbleTest, WithoutARegistryTheKindIsStoredAndTheFailureLogged) {
  Bubble* b = NewBubble();
  // Destroyed at once rather than at the end of the frame, so the registry is already gone when
  // the next line asks for a look.
  engine::DestroyImmediate(prefab->gameObject());
  b->SetBubbleColor(3, 0, false, 51, 5);
  // The IDs are stored even though the look fails, so game logic that reads them still sees the
  // new kind.
  EXPECT_EQ(b->ID, 3);
  EXPECT_EQ(b->subID, 51);
  EXPECT_FALSE(b->ShowingPart);
  // A body and an accessory were both asked for, yet the failure is logged once, not once for each
  // part.
  EXPECT_EQ(log.Count(engine::LogType::Error), 1u);
}

TEST_F(BubbleTest, ElementBitsAddUp) {
  struct Case {
    std::vector<int> ids;
    int effect;
  };
  // 5 adds 1 and 7 adds 4, while 6 and 8 add 10 together, so all four make 15 in any order. The
  // values are added, not merged as bits: 5 twice gives 2. IDs that are no element, such as 3, 9
  // and 0, add nothing.
  const Case cases[] = {{{5, 6, 7, 8}, 15}, {{8, 7, 6, 5}, 15}, {{6, 8, 5, 7}, 15}, {{5, 5}, 2},
                        {{7, 3, 9, 0}, 4},  {{8, 6}, 10},       {{}, 0}};
  Bubble* b = NewBubble();
  for (const Case& c : cases) {
    // UpdateEffectID adds to what is there, so each row has to start from zero.
    b->effectID = 0;
    for (int id : c.ids) b->UpdateEffectID(id);
    EXPECT_EQ(b->effectID, c.effect);
  }
}

TEST_F(BubbleTest, ElementPartsReplaceTheirSlot) {
  Bubble* b = NewBubble({1, 0, 0});
  b->SetBubbleColor(1, 0, false, 0, -1);
  b->AttachFire2(5);
  b->AttachFire2(6);
  b->AttachFire2(8);
  b->AttachFire2(3);  // no element
  EXPECT_EQ(NameOf(b->firePart), "Fire(Clone)");
  EXPECT_EQ(NameOf(b->waterPart), "Water(Clone)");
  EXPECT_EQ(NameOf(b->sunPart), "Sun(Clone)");
  // No 7 was attached, so the vine slot still points at the body.
  EXPECT_EQ(b->vinePart, b->ShowingPart);
  EXPECT_EQ(b->firePart->GetComponent<engine::SpriteRenderer>()->sortingOrder(), 0);
  // Water is drawn one step above fire, which keeps the order of the overlapping parts fixed.
  EXPECT_EQ(b->waterPart->GetComponent<engine::SpriteRenderer>()->sortingOrder(), 1);
  EXPECT_EQ(b->firePart->transform()->parent(), b->ShowingPart->transform());
  // Fire, water and sun only: the call with 3 must not have left a child behind.
  EXPECT_EQ(b->ShowingPart->transform()->childCount(), 3);
}

TEST_F(BubbleTest, QuestionBubbleChangesToAnotherColourSprite) {
  Bubble* b = NewBubble();
  b->SetBubbleColor(26, 0, false, 0, -1);
  // Repeated because a free draw from four colours would differ from the old one by luck three
  // times in four; twenty rounds in a row would pass that way only about 0.3 percent of the time.
  for (int i = 0; i < 20; ++i) {
    const int before = b->ID;
    b->ChangeRandomColor();
    ASSERT_NE(b->ID, before);
    ASSERT_GE(b->ID, 0);
    ASSERT_LE(b->ID, 3);
    EXPECT_EQ(b->ShowingPart->GetComponent<engine::SpriteRenderer>()->sprite(),
              prefab->bubbleSprites[static_cast<std::size_t>(b->ID)].get());
  }
}

TEST_F(BubbleTest, BadBubbleLosesItsPartsAndShowsTheTransparentSprite) {
  SelectLevel(1);
  // A sprite made just for this test, so the comparison below can match nothing else.
  project->transparentBubble = engine::New<engine::Sprite>();
  Bubble* b = NewBubble();
  // The kid and the fire part added next give the body two children for the reset to remove.
  b->SetBubbleColor(2, 0, false, 51, -1);
  b->AttachFire2(5);
  b->ResetBadBubble();
  EXPECT_EQ(b->ID, 999);
  EXPECT_EQ(b->subID, -1);
  EXPECT_EQ(b->ShowingPart->GetComponent<engine::SpriteRenderer>()->sprite(), project->transparentBubble.get());
  // The children are counted after a frame has run, which leaves room for a removal that takes
  // effect only at the frame's end.
  engine::Engine::Step(1.0f / 60);
  EXPECT_EQ(b->ShowingPart->transform()->childCount(), 0);
}

}  // namespace
}  // namespace bubble_test
