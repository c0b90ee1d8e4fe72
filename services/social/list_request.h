#pragma once
// The request inbox: the app requests sent to the user, one row per request with the sender's
// name, picture and score, a delete and an answer with the user's score. And the friend picker's
// row.
//
// Request and sender ids reach Graph paths only when made of digits and underscores; a row with
// another id is reported once and its delete, picture and score answer do nothing.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base.h"
#include "core/lifecycle.h"
#include "engine/object.h"
#include "engine/platform/record_mapper.h"
#include "engine/platform/sdk_social_network.h"
#include "engine/platform/ui.h"
#include "toolkit/base/photo.h"

namespace engine {
class WebRequest;
}

namespace rEri::yFacebook {

// The answer of "/me/apprequests". Every value is text.
struct Person {
  Person() {}  // provided for the same reason as Data's
  std::string name;
  std::string id;
  void Fields(engine::json::RecordFields& f) {
    f.Text("name", name);
    f.Text("id", id);
  }
  bool operator==(const Person&) const = default;
};

struct Cursors {
  std::string before;
  std::string after;
  void Fields(engine::json::RecordFields& f) {
    f.Text("before", before);
    f.Text("after", after);
  }
  bool operator==(const Cursors&) const = default;
};

struct Paging {
  Cursors cursors;
  void Fields(engine::json::RecordFields& f) { f.Record("cursors", cursors); }
  bool operator==(const Paging&) const = default;
};

struct Data {
  // Provided, so that a new row in a vector is built member by member instead of zeroed whole
  // first (the inbox reading adds a row per request).
  Data() {}
  std::string id;
  std::optional<Person> from;  // none when the answer names no sender
  std::optional<Person> to;
  std::string message;
  std::string created_time;
  std::string data;  // the score sent with the request
  void Fields(engine::json::RecordFields& f) {
    f.Text("id", id);
    f.Record("from", from);
    f.Record("to", to);
    f.Text("message", message);
    f.Text("created_time", created_time);
    f.Text("data", data);
  }
  bool operator==(const Data&) const = default;
};

struct Invitations {
  std::vector<Data> data;
  Paging paging;  // the JSON member "paging"
  void Fields(engine::json::RecordFields& f) {
    f.Array("data", data);
    f.Record("paging", paging);
  }
  bool operator==(const Invitations&) const = default;
};

// An id as a Graph path segment (escaped); nullopt for an empty id, one over 128 characters or
// one with anything but ASCII digits and underscores.
std::optional<std::string> GraphId(std::string_view id);

// Reads an inbox answer with the record mapper's rules (on simdjson's tree, the mapper itself
// for what that cannot read the same way); false (with `error`) for text that is not a JSON
// object, `out` then unchanged.
bool ReadInvitations(std::string_view text, Invitations& out, std::string& error);
// The same, parsing in place when the string's spare capacity can serve as the parser's padding.
bool ReadInvitations(const std::string& text, Invitations& out, std::string& error);
// The same through the record mapper alone: the reference the fast reading is held to.
bool ReadInvitationsByMapper(std::string_view text, Invitations& out, std::string& error);

class InfoRequest : public BaseMono {
 public:
  static constexpr const char* kPictureQuery = "/picture?type=normal&height=128&width=128";
  static constexpr const char* kTurnMessage = "It is Your Turn";

  engine::Ref<engine::RawImage> imageSender;
  engine::Ref<engine::Text> textSender;
  engine::Ref<engine::Text> textScore;
  Data invitation;

  const char* TypeName() const override { return "rEri::yFacebook::InfoRequest"; }

  // Shows the record and downloads the sender's picture (nothing without a sender or a Graph host).
  void Setup(const Data& record);
  // A picture that decodes replaces the image's texture; a failed one leaves it as it was.
  void OnLoadPicture(const engine::WebRequest& request);
  void DeleteRequest();
  void OnDeleteRequest(const engine::sdk::GraphResult& result);
  // Answers the sender with a turn request carrying the score.
  void SendScore(std::int32_t score);
  void OnSendScore(const engine::sdk::DialogResult& result);

 private:
  // The sender's id as a path segment; reports once per row when it is unusable.
  std::optional<std::string> SenderId(std::string_view operation);
  bool reported_ = false;
};

class ListRequest : public SingletonM<ListRequest> {
 public:
  static constexpr const char* kRequestsPath = "/me/apprequests";

  engine::Ref<engine::Transform> container;
  engine::Ref<InfoRequest> prefabRequest;
  std::optional<Invitations> invitations;
  std::vector<engine::Ref<InfoRequest>> requests;
  std::string json;  // scene data only

  const char* TypeName() const override { return "rEri::yFacebook::ListRequest"; }

  void Refresh();
  // An empty answer keeps the rows; one that is not a JSON object is reported and keeps them too.
  void OnRequestsLoad(const engine::sdk::GraphResult& result);
  void CleanUI();
  void CreateUI();
  void GetRequests() {}
};

}  // namespace rEri::yFacebook

namespace rEri {

class yInviteFriendListItem : public BaseM {
 public:
  static constexpr std::size_t kNameLength = 6;  // code points

  engine::Ref<engine::Text> nameText;
  engine::Ref<yPhoto> photo;
  engine::Ref<engine::Toggle> toggleCheck;
  std::function<void()> onToggleChanged;

  const char* TypeName() const override { return "yInviteFriendListItem"; }

  void Build(const std::string& name, const std::string& avatarUrl);
  void OnToggleClick();
};

}  // namespace rEri
