// The request inbox and the social actions on the fake social network: the rebuild, the answers
// that keep the rows, the id checks on Graph paths, delete and score answers, the fixed texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/platform/http.h"
#include "engine/platform/settings.h"
#include "engine/platform/storage.h"
#include "services/configuration/mn_key.h"
#include "services/social/social_actions.h"
#include "toolkit/base/photo.h"
#include "inbox_support.h"

namespace rEri {
namespace {

using engine::LogType;
using Texts = std::vector<std::string>;
using testing::InboxAnswer;
using testing::Sender;

class InboxFakeTest : public testing::InboxTest {
 protected:
  void Answer(const std::string& raw, const std::string& error = "") {
    fake->graph[yFacebook::ListRequest::kRequestsPath] = {raw, nullptr, error};
  }
  static std::size_t Warnings(const engine::LogSink& sink, const std::string& part) {
    std::size_t n = 0;
    for (const auto& e : sink.Entries()) n += e.type != LogType::Log && e.text.find(part) != std::string::npos;
    return n;
  }
};

// Three requests after five: the five old rows go, three new ones appear under the container in
// answer order, placed at the origin with scale one and active; member names match without case.
TEST_F(InboxFakeTest, ThreeRequestsAfterFiveRebuildTheRowsInAnswerOrder) {
  Answer(InboxAnswer({{"1_1", "11", "Ann", "10"},
                      {"1_2", "12", "Bob", "20"},
                      {"1_3", "13", "Cy", "30"},
                      {"1_4", "14", "Dee", "40"},
                      {"1_5", "15", "Eve", "50"}}));
  list->Refresh();
  Frames(2);
  ASSERT_EQ(Rows(), (Texts{"Ann|10", "Bob|20", "Cy|30", "Dee|40", "Eve|50"}));
  const std::vector<engine::Ref<yFacebook::InfoRequest>> old = list->requests;

  Answer(R"({"DATA":[{"Id":"2_1","FROM":{"Name":"Fay","ID":"21"},"Data":"7"},)"
         R"({"id":"2_2","message":"no sender","data":"8"},)"
         R"({"id":"2_3","from":{"name":"Gus","id":"23"},"data":"9","extra":[1,2]}],)"
         R"("Paging":{"Cursors":{"Before":"b","After":"a"}}})");
  list->Refresh();
  Frames(2);
  for (const auto& row : old) EXPECT_FALSE(row);
  ASSERT_EQ(Rows(), (Texts{"Fay|7", "|8", "Gus|9"}));
  ASSERT_EQ(list->container->childCount(), 3);
  for (int i = 0; i < 3; ++i) {
    engine::Transform* t = list->requests[static_cast<std::size_t>(i)]->gameObject()->transform();
    EXPECT_EQ(list->container->GetChild(i), t);
    EXPECT_TRUE(t->gameObject()->activeSelf());
    EXPECT_EQ(t->localPosition(), engine::Vector3(0, 0, 0));
    EXPECT_EQ(t->localScale(), engine::Vector3(1, 1, 1));
  }
  EXPECT_EQ(list->requests[0]->invitation.id, "2_1");
  EXPECT_FALSE(list->requests[1]->invitation.from);
  EXPECT_EQ(list->invitations->paging.cursors.after, "a");
  EXPECT_EQ(list->invitations->paging.cursors.before, "b");
  EXPECT_EQ(fake->calls.Count("GraphGet"), 2u);
}

// An empty answer or a Graph error keeps the rows silently; a text that is not a JSON object
// keeps them and is reported; an object without "data" empties the list.
TEST_F(InboxFakeTest, AnswersThatKeepOrEmptyTheRows) {
  struct Case {
    const char* name;
    std::string raw, error;
    std::size_t rows, reports;
  } cases[] = {
      {"empty", "", "", 2, 0},
      {"graph error", "", "404 Not Found", 2, 0},
      {"not JSON", "{\"data\":[", "", 2, 1},
      {"array root", "[]", "", 2, 1},
      {"data not an array", R"({"data":{"id":"1"}})", "", 0, 0},
      {"no data", R"({"paging":{}})", "", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Answer(InboxAnswer({{"1", "11", "Ann", "1"}, {"2", "12", "Bob", "2"}}));
    list->Refresh();
    Frames(2);
    ASSERT_EQ(list->requests.size(), 2u);
    engine::LogSink sink;
    Answer(c.raw, c.error);
    list->Refresh();
    Frames(2);
    EXPECT_EQ(list->requests.size(), c.rows);
    EXPECT_EQ(static_cast<std::size_t>(list->container->childCount()), c.rows);
    EXPECT_EQ(Warnings(sink, "Inbox:OnRequestsLoad"), c.reports);
  }
}

// Only digits and underscores reach a Graph path.
TEST_F(InboxFakeTest, GraphIdTakesOnlyDigitsAndUnderscores) {
  const std::string longest(128, '7');
  struct Case {
    std::string id;
    bool ok;
  } cases[] = {
      {"42", true},           {"1234567890_987654321", true}, {"_", true},        {longest, true},
      {"", false},            {longest + "7", false},         {"me", false},      {"../me", false},
      {"42/picture", false},  {"42?fields=token", false},     {"42#x", false},    {" 42", false},
      {"4 2", false},         {"-1", false},                  {"%34%32", false},  {"\xd9\xa4\xd9\xa2", false},
      {std::string("4\0", 2) + "2", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(engine::ReportText(c.id));
    const std::optional<std::string> path = yFacebook::GraphId(c.id);
    EXPECT_EQ(path.has_value(), c.ok);
    if (path) {
      EXPECT_EQ(*path, c.id);
    }
  }
}

// A row whose request or sender id is not digits and underscores deletes nothing, answers
// nothing; each is reported (the picture side is in the server test).
TEST_F(InboxFakeTest, RowsWithUnsafeIdsCallNothing) {
  Answer(InboxAnswer({{"../me", "me", "Ann", "1"}, {"5?x", "42/../me", "Bob", "2"}}));
  list->Refresh();
  Frames(2);
  ASSERT_EQ(list->requests.size(), 2u);
  engine::LogSink sink;
  fake->calls.Clear();
  for (const auto& row : list->requests) {
    row->DeleteRequest();
    row->SendScore(5);
  }
  Frames(3);
  EXPECT_EQ(fake->calls.Texts(), Texts{});
  EXPECT_EQ(Warnings(sink, ":DeleteRequest:request id is not digits and underscores"), 2u);
  EXPECT_EQ(Warnings(sink, ":SendScore:sender id"), 0u);  // already reported by Setup, once per row
}

// Deleting sends DELETE of the request's id; only a non-empty answer refreshes the inbox.
TEST_F(InboxFakeTest, DeleteRefreshesOnlyOnANonEmptyAnswer) {
  struct Case {
    const char* name;
    std::string raw, error;
    bool refreshes;
  } cases[] = {
      {"success", R"({"success":true})", "", true},
      {"empty", "", "", false},
      {"error", "", "(#100) no such request", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Answer(InboxAnswer({{"123_456", "42", "Ann", "1"}}));
    list->Refresh();
    Frames(2);
    ASSERT_EQ(list->requests.size(), 1u);
    fake->graphDelete["123_456"] = {c.raw, nullptr, c.error};
    fake->calls.Clear();
    list->requests[0]->DeleteRequest();
    Frames(2);
    Texts expected{"GraphDelete(123_456)"};
    if (c.refreshes) expected.push_back("GraphGet(/me/apprequests)");
    EXPECT_EQ(fake->calls.Texts(), expected);
  }
}

// The score answer: one turn request to the sender with the score in decimal.
TEST_F(InboxFakeTest, SendScoreAnswersTheSenderWithATurnRequest) {
  Answer(InboxAnswer({{"1", "42", "Ann", "5"}, {"2", "", "", "6", false}}));
  list->Refresh();
  Frames(2);
  fake->calls.Clear();
  engine::LogSink sink;
  list->requests[0]->SendScore(1250);
  list->requests[0]->SendScore(-3);
  list->requests[1]->SendScore(1250);  // no sender: nothing
  EXPECT_EQ(fake->calls.Texts(),
            (Texts{"AppRequest(It is Your Turn, Turn, , 42, , , 0, 1250, I Scored 1250)",
                   "AppRequest(It is Your Turn, Turn, , 42, , , 0, -3, I Scored -3)"}));
  EXPECT_EQ(Warnings(sink, ":SendScore:the request names no sender"), 1u);
}

// The actions pass their fixed texts and the configured links.
TEST_F(InboxFakeTest, ActionsPassTheirFixedArguments) {
  MnKey::dictionary[yFacebook::kStoreLinkKey] = "https://store.test/app";
  MnKey::dictionary[yFacebook::kPreviewPictureKey] = "https://cdn.test/preview.png";
  MnKey::dictionary[yFacebook::kVideoLinkKey] = "https://cdn.test/video.mp4";
  kit::BuildScope build;
  engine::GameObject* go = engine::GameObject::Create("Actions");
  std::vector<yFacebook::SocialAction*> actions{
      go->AddComponent<yFacebook::AppInvite>(),  go->AddComponent<yFacebook::AppRequest>(),
      go->AddComponent<yFacebook::FeedShare>(),  go->AddComponent<yFacebook::ShareLink>(),
      go->AddComponent<yFacebook::FetchDeferredAppLinkData>(), go->AddComponent<yFacebook::GetAppLink>(),
      go->AddComponent<yFacebook::Friends>(),    go->AddComponent<yFacebook::InvitableFriends>()};
  for (auto* a : actions) a->Call();
  EXPECT_EQ(fake->calls.Texts(),
            (Texts{"AppInvite(https://store.test/app, https://cdn.test/preview.png)",
                   "AppRequest(Here is a free gift!, None, , , app_users, , 0, , )",
                   "FeedShare(, https://store.test/app, linkName, linkCaption, linkDescription, "
                   "https://cdn.test/preview.png, https://cdn.test/video.mp4)",
                   "ShareLink(https://store.test/app, contentTitle, contentDescription, https://cdn.test/preview.png)",
                   "FetchDeferredAppLinkData()", "GetAppLink()", "GraphGet(/me/friends)",
                   "GraphGet(me/invitable_friends?fields=id,name,picture.height(100).width(100)&limit=10)"}));

  // Answers of every kind, and one for an action gone meanwhile, stay silent.
  for (const char* op : {"AppInvite", "AppRequest", "FeedShare", "ShareLink", "FetchDeferredAppLinkData", "GetAppLink"})
    fake->dialogs[op] = {R"({"id":"1"})", "", false, "post_1"};
  fake->dialogs["ShareLink"] = {R"({"cancelled":true})", "", true, ""};
  engine::LogSink sink;
  for (auto* a : actions) a->Call();
  engine::Destroy(actions[0]);
  Frames(3);
  EXPECT_EQ(sink.Entries().size(), 0u) << sink.Entries()[0].text;
}

// Names are cut at six code points; the photo is sized and shown from what it holds.
TEST_F(InboxFakeTest, FriendRowCutsNamesAtSixCodePoints) {
  struct Case {
    std::string name, shown;
  } cases[] = {
      {"Alexandra", "Alexan"},
      {"Sixsix", "Sixsix"},
      {"Sam", "Sam"},
      {"", ""},
      {"Zo\xc3\xab M\xc3\xbcller", "Zo\xc3\xab M\xc3\xbc"},
      {"\xe6\x9d\xb1\xe4\xba\xac\xe9\x83\xbd\xe5\x8d\x83\xe4\xbb\xa3\xe7\x94\xb0", "\xe6\x9d\xb1\xe4\xba\xac\xe9\x83\xbd\xe5\x8d\x83\xe4\xbb\xa3\xe7\x94\xb0"},
      {"\xf0\x9f\x98\x80\xf0\x9f\x98\x81\xf0\x9f\x98\x82\xf0\x9f\x98\x83\xf0\x9f\x98\x84\xf0\x9f\x98\x85\xf0\x9f\x98\x86",
       "\xf0\x9f\x98\x80\xf0\x9f\x98\x81\xf0\x9f\x98\x82\xf0\x9f\x98\x83\xf0\x9f\x98\x84\xf0\x9f\x98\x85"},
  };
  kit::BuildScope build;
  engine::GameObject* go = engine::GameObject::Create("Friend");
  auto* item = go->AddComponent<yInviteFriendListItem>();
  item->nameText = go->AddComponent<engine::Text>();
  item->photo = go->AddComponent<yPhoto>();
  item->photo->photo = go->AddComponent<engine::Image>();
  item->toggleCheck = go->AddComponent<engine::Toggle>();
  for (const Case& c : cases) {
    item->Build(c.name, "https://cdn.test/" + c.shown);
    EXPECT_EQ(item->nameText->text, c.shown) << c.name;
  }
  EXPECT_EQ(item->photo->url, "https://cdn.test/" + cases[6].shown);
  EXPECT_EQ(item->photo->width, 90);
  EXPECT_EQ(item->photo->height, 90);
  EXPECT_EQ(item->photo->realWidth, 99);
  EXPECT_EQ(item->photo->realHeight, 99);

  int changed = 0, raised = 0;
  item->toggleCheck->onValueChanged.AddListener(engine::Event<bool>::Listener::Lambda(go, &raised, [&](bool) { ++raised; }));
  item->OnToggleClick();  // no callback set: only the flip
  EXPECT_TRUE(item->toggleCheck->isOn());
  item->onToggleChanged = [&] { ++changed; };
  item->OnToggleClick();
  EXPECT_FALSE(item->toggleCheck->isOn());
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(raised, 2);
}

}  // namespace
}  // namespace rEri

namespace rEri {
namespace {

// The inbox's own reading of an answer gives exactly what the record mapper gives, for the
// answers it reads itself and for those it hands back to the mapper.
TEST(InboxReading, MatchesTheRecordMapper) {
  const auto nested = [](int depth) {
    std::string open, close;
    for (int i = 0; i < depth - 1; ++i) open += "[", close += "]";
    return R"({"data":[{"id":"1"}],"x":)" + open + close + "}";
  };
  std::string many = R"({"data":[)";
  for (int i = 0; i < 10005; ++i) many += (i ? ",{\"id\":\"" : "{\"id\":\"") + std::to_string(i) + "\"}";
  many += "]}";
  const std::vector<std::string> texts = {
      testing::InboxAnswer({{"1_2", "42", "Ann", "10"}, {"3", "", "", "7", false}}),
      R"({"Data":[{"ID":"a","id":"b","ID":"c","From":{"name":"x"},"from":"y"}]})",
      R"({"data":[{"id":"1"}],"data":"later"})",
      // Names of every length met in either case, near misses of one byte anywhere, spelled-out
      // escapes of the same name.
      R"({"DATA":[{"CREATED_TIME":"a","created_time":"b","CREATED_TIME":"c","created-time":"x",)"
      R"("created\u007ftime":"w","MESSAGE":"m","messXge":"n","messagE ":"o","iD":"1","I":"2",)"
      R"("ids":"3","tO":{"NAME":"n","nAme":"o","id_":"p","iD":"q"},"dat@":"e","Data":"d",)"
      R"("FROM":{"Name":"s"},"fRoM":{"name":"t"}}],"PAGING":{"Cursors":{"BEFORE":"b",)"
      R"("aftEr":"a","aftar":"x","after ":"c"},"cursorS":{}}})",
      R"({"data":[{"created_time":"a","created\u005ftime":"b","CrEaTeD_TiMe":"c"}],"paging":3})",
      R"({"data":[{"id":"1"},2,"s",null,[],{"id":"2"}],"paging":{"cursors":{"before":1,"after":true}}})",
      R"({"data":[{"id":12,"data":-0,"message":18446744073709551615,"created_time":-9223372036854775808}]})",
      R"({"data":[{"id":1.5,"data":1e2,"message":18446744073709551616}]})",
      R"({"data":[{"id":null,"from":null,"to":[],"data":{"a":1}}]})",
      R"({"data":[{"id":"\u0041\u00e9\ud83d\ude00\u0000x","from":{"name":"\"q\"\\"}}]})",
      "{\"data\":[{\"id\":\"\xff\"}]}",
      R"({"data":[{"id":"\ud800"}]})",
      nested(31), nested(32), nested(33),
      many,
      "", "[]", "\"text\"", "{", "{}", " {\"data\":[]} ",
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(text.substr(0, 80));
    yFacebook::Invitations fast, mapped;
    fast.data.emplace_back().id = "kept";
    mapped.data.emplace_back().id = "kept";
    std::string e1, e2;
    EXPECT_EQ(yFacebook::ReadInvitations(text, fast, e1), yFacebook::ReadInvitationsByMapper(text, mapped, e2));
    EXPECT_EQ(fast, mapped);
    EXPECT_EQ(e1, e2);
  }
}

}  // namespace
}  // namespace rEri
