#include "services/social/list_request.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <span>
#include <utility>

#include <simdjson.h>

#include "core/ext.h"
#include "engine/log.h"
#include "engine/platform/encoding.h"
#include "engine/platform/http.h"
#include "engine/platform/storage.h"
#include "engine/platform/text_format.h"
#include "engine/platform/texture.h"
#include "services/web/load_texture.h"

namespace rEri::yFacebook {

namespace {
engine::sdk::SocialNetworkSdk& Sdk() { return engine::sdk::SocialNetwork(); }
constexpr std::size_t kMaxIdLength = 128;
}  // namespace

std::optional<std::string> GraphId(std::string_view id) {
  if (id.empty() || id.size() > kMaxIdLength) return std::nullopt;
  for (char c : id)
    if (!((c >= '0' && c <= '9') || c == '_')) return std::nullopt;
  return engine::encoding::EscapeURL(id);
}

namespace {
// The inbox answer read straight from simdjson's tree with the record mapper's rules: names
// match without ASCII case, the first matching name wins and a repeated name its last value (as
// the mapper's parsed object keeps it), strings give their text and integers and bools their
// JSON text, arrays keep their first maxItems objects. Anything it cannot read the same way (a
// parse error of any kind, a fraction or exponent in a text field) leaves it to the mapper.
class FastReader {
 public:
  using Element = simdjson::dom::element;
  using Object = simdjson::dom::object;

  bool exact = true;

  // A lower-case field name, prepared for comparing a key a word at a time: a key byte matches
  // a letter of the name in either case (bit 0x20 folded in) and any other byte exactly.
  struct Name {
    std::size_t size = 0;
    std::uint64_t head = 0, tail = 0, headFold = 0, tailFold = 0;
    // `name` is at most 16 bytes (the callers' literals).
    explicit Name(std::string_view name) : size(name.size()) {
      std::array<char, 16> fold{};
      for (std::size_t i = 0; i < name.size(); ++i) fold[i] = (name[i] >= 'a' && name[i] <= 'z') ? 0x20 : 0;
      Load(name.data(), head, tail);
      Load(fold.data(), headFold, tailFold);
    }
    // The first and last min(size, 8) bytes (overlapping, so every byte is read once or twice);
    // keys over 16 bytes are never compared.
    void Load(const char* p, std::uint64_t& first, std::uint64_t& last) const {
      first = last = 0;
      if (size >= 8) {
        std::memcpy(&first, p, 8);
        std::memcpy(&last, p + size - 8, 8);
      } else if (size >= 4) {
        std::uint32_t a, b;
        std::memcpy(&a, p, 4);
        std::memcpy(&b, p + size - 4, 4);
        first = a;
        last = b;
      } else if (size > 0) {
        first = static_cast<unsigned char>(p[0]) | (static_cast<unsigned>(static_cast<unsigned char>(p[size / 2])) << 8) |
                (static_cast<unsigned>(static_cast<unsigned char>(p[size - 1])) << 16);
      }
    }
  };

  // One pass over an object's members for N field names: found[i] and value[i] per name. A
  // key matches a name without ASCII case; after the first match only that exact spelling.
  template <std::size_t N>
  struct Members {
    std::array<Element, N> value{};
    std::array<bool, N> found{};
  };
  template <std::size_t N>
  [[gnu::always_inline]] static Members<N> Match(Object object, const std::array<Name, N>& names) {
    Members<N> m;
    std::array<std::uint64_t, N> head, tail;  // the matched spelling per name, once found
    for (auto field : object) {
      const std::string_view key = field.key;
      if (key.size() > 16) continue;
      // The names of one record differ without case, so a key can match one name at most.
      for (std::size_t i = 0; i < N; ++i) {
        const Name& name = names[i];
        if (key.size() != name.size) continue;
        std::uint64_t h, t;
        name.Load(key.data(), h, t);
        if (m.found[i]) {
          if (h != head[i] || t != tail[i]) continue;
        } else {
          if ((h | name.headFold) != name.head || (t | name.tailFold) != name.tail) continue;
          head[i] = h;
          tail[i] = t;
          m.found[i] = true;
        }
        m.value[i] = field.value;
        break;
      }
    }
    return m;
  }

  // Inlined: called for every field of every row.
  [[gnu::always_inline]] void Text(const Element& e, std::string& field) {
    std::string_view text;
    if (e.get_string().get(text) == simdjson::SUCCESS) {
      // A short text goes straight into the string's own buffer (one copy, no temporary); a
      // longer one is built at its size and moved in (assign would go the general way).
      if (text.size() <= field.capacity()) {
        field.clear();
        field.append(text.data(), text.size());
      } else {
        field = std::string(text);
      }
      return;
    }
    switch (e.type()) {
      case simdjson::dom::element_type::INT64: field = std::to_string(e.get_int64().value_unsafe()); break;
      case simdjson::dom::element_type::UINT64: field = std::to_string(e.get_uint64().value_unsafe()); break;
      case simdjson::dom::element_type::BOOL: field = e.get_bool().value_unsafe() ? "true" : "false"; break;
      case simdjson::dom::element_type::DOUBLE: exact = false; break;
      default: break;  // null, an object or an array leaves the field
    }
  }

  void Person(bool found, const Element& e, std::optional<yFacebook::Person>& field) {
    Object o;
    if (!found || e.get_object().get(o) != simdjson::SUCCESS) return;
    field.emplace();
    const auto m = Match(o, kPerson);
    if (m.found[0]) Text(m.value[0], field->name);
    if (m.found[1]) Text(m.value[1], field->id);
  }

  void Request(Object o, yFacebook::Data& d) {
    const auto m = Match(o, kRequest);
    if (m.found[0]) Text(m.value[0], d.id);
    Person(m.found[1], m.value[1], d.from);
    Person(m.found[2], m.value[2], d.to);
    if (m.found[3]) Text(m.value[3], d.message);
    if (m.found[4]) Text(m.value[4], d.created_time);
    if (m.found[5]) Text(m.value[5], d.data);
  }

  void Invitations(Object root, yFacebook::Invitations& out, std::size_t maxItems) {
    const auto m = Match(root, kAnswer);
    simdjson::dom::array array;
    if (m.found[0] && m.value[0].get_array().get(array) == simdjson::SUCCESS) {
      out.data.reserve(std::min(array.size(), maxItems));
      for (Element entry : array) {
        if (out.data.size() >= maxItems) break;
        Object o;
        if (entry.get_object().get(o) != simdjson::SUCCESS) continue;
        Request(o, out.data.emplace_back());
      }
    }
    Object paging, cursors;
    if (!m.found[1] || m.value[1].get_object().get(paging) != simdjson::SUCCESS) return;
    const auto p = Match(paging, kPaging);
    if (!p.found[0] || p.value[0].get_object().get(cursors) != simdjson::SUCCESS) return;
    const auto c = Match(cursors, kCursors);
    if (c.found[0]) Text(c.value[0], out.paging.cursors.before);
    if (c.found[1]) Text(c.value[1], out.paging.cursors.after);
  }

 private:
  using N = Name;
  inline static const std::array<Name, 2> kPerson{N("name"), N("id")};
  inline static const std::array<Name, 6> kRequest{N("id"),      N("from"),         N("to"),
                                                   N("message"), N("created_time"), N("data")};
  inline static const std::array<Name, 2> kAnswer{N("data"), N("paging")};
  inline static const std::array<Name, 1> kPaging{N("cursors")};
  inline static const std::array<Name, 2> kCursors{N("before"), N("after")};
};

// `padded`: the bytes after `text` may be read (simdjson's padding), so it is parsed in place.
bool ReadFast(std::string_view text, Invitations& out, bool padded) {
  const engine::json::RecordLimits limits;
  if (text.size() > limits.maxBytes) return false;
  thread_local simdjson::dom::parser parser;
  // One level shallower than the mapper allows, so a text this takes the mapper would take too.
  const std::size_t depth = static_cast<std::size_t>(limits.maxDepth - 1);
  thread_local bool ready = false;
  if (!ready && parser.allocate(64 * 1024, depth) != simdjson::SUCCESS) return false;
  ready = true;
  simdjson::dom::element root;
  simdjson::dom::object object;
  if (parser.parse(text.data(), text.size(), !padded).get(root) != simdjson::SUCCESS) return false;
  if (root.get_object().get(object) != simdjson::SUCCESS) return false;
  FastReader reader;
  Invitations read;
  reader.Invitations(object, read, limits.maxItems);
  if (!reader.exact) return false;
  out = std::move(read);
  return true;
}
}  // namespace

bool ReadInvitations(std::string_view text, Invitations& out, std::string& error) {
  if (ReadFast(text, out, false)) return true;
  return engine::json::ReadRecord(text, out, error);
}

bool ReadInvitations(const std::string& text, Invitations& out, std::string& error) {
  // The string's spare capacity serves as the parser's padding when there is enough of it (the
  // check simdjson makes for a std::string), which saves copying the answer.
  if (ReadFast(text, out, text.capacity() - text.size() >= simdjson::SIMDJSON_PADDING)) return true;
  return engine::json::ReadRecord(text, out, error);
}

bool ReadInvitationsByMapper(std::string_view text, Invitations& out, std::string& error) {
  return engine::json::ReadRecord(text, out, error);
}

// ---------------------------------------------------------------------------------------------
std::optional<std::string> InfoRequest::SenderId(std::string_view operation) {
  if (!invitation.from) return std::nullopt;
  std::optional<std::string> id = GraphId(invitation.from->id);
  if (!id && !reported_) {
    reported_ = true;
    engine::Debug::LogWarning(detail::ObjectName(this) + ":" + std::string(operation) +
                                  ":sender id is not digits and underscores:" + engine::ReportText(invitation.from->id),
                              this);
  }
  return id;
}

void InfoRequest::Setup(const Data& record) {
  invitation = record;
  reported_ = false;
  if (engine::Text* t = textSender.get()) t->text = invitation.from ? invitation.from->name : std::string();
  if (engine::Text* t = textScore.get()) t->text = invitation.data;
  std::optional<std::string> id = SenderId("Setup");
  if (!id) return;
  engine::Ref<InfoRequest> self(this);
  LoadUrl::Load(
      engine::sdk::GraphUrl(*id + kPictureQuery),
      [self](const engine::WebRequest& r) {
        if (InfoRequest* s = self.get()) s->OnLoadPicture(r);
      },
      this);
}

void InfoRequest::OnLoadPicture(const engine::WebRequest& request) {
  if (!request.error().empty()) {
    web_detail::ReportFailure(this, "InfoRequest:OnLoadPicture:error:{0}:{1}", request.error(), request.url());
    return;
  }
  const std::string& body = request.text();
  engine::Texture2D* texture = engine::DecodePicture(
      std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(body.data()), body.size()));
  if (!texture) {
    web_detail::ReportFailure(this, "InfoRequest:OnLoadPicture:error:{0}:{1}", "not a PNG or JPEG picture",
                              request.url());
    return;
  }
  if (engine::RawImage* image = imageSender.get()) image->texture = engine::Ref<engine::Texture>(texture);
}

void InfoRequest::DeleteRequest() {
  std::optional<std::string> id = GraphId(invitation.id);
  if (!id) {
    engine::Debug::LogWarning(detail::ObjectName(this) + ":DeleteRequest:request id is not digits and underscores:" +
                                  engine::ReportText(invitation.id),
                              this);
    return;
  }
  engine::Ref<InfoRequest> self(this);
  Sdk().GraphDelete(*id, [self](const engine::sdk::GraphResult& r) {
    if (InfoRequest* s = self.get()) s->OnDeleteRequest(r);
  });
}

void InfoRequest::OnDeleteRequest(const engine::sdk::GraphResult& result) {
  if (result.rawResult.empty()) return;
  if (ListRequest* list = ListRequest::ins.get()) list->Refresh();
}

void InfoRequest::SendScore(std::int32_t score) {
  if (!invitation.from) {
    engine::Debug::LogWarning(detail::ObjectName(this) + ":SendScore:the request names no sender", this);
    return;
  }
  if (!SenderId("SendScore")) return;
  const std::string text = std::to_string(score);
  engine::sdk::AppRequestArgs args;
  args.message = kTurnMessage;
  args.action = engine::sdk::AppRequestArgs::Action::Turn;
  args.to = {invitation.from->id};
  args.data = text;
  args.title = "I Scored " + text;
  engine::Ref<InfoRequest> self(this);
  Sdk().AppRequest(args, [self](const engine::sdk::DialogResult& r) {
    if (InfoRequest* s = self.get()) s->OnSendScore(r);
  });
}

void InfoRequest::OnSendScore(const engine::sdk::DialogResult& result) {
  if (result.rawResult.empty() || !CanDebug()) return;
  engine::Debug::Log(detail::ObjectName(this) + ":OnSendScore:" + engine::ReportText(result.rawResult), this);
}

// ---------------------------------------------------------------------------------------------
void ListRequest::Refresh() {
  engine::Ref<ListRequest> self(this);
  Sdk().GraphGet(kRequestsPath, [self](const engine::sdk::GraphResult& r) {
    if (ListRequest* s = self.get()) s->OnRequestsLoad(r);
  });
}

void ListRequest::OnRequestsLoad(const engine::sdk::GraphResult& result) {
  if (result.rawResult.empty()) return;
  if (CanDebug())
    engine::Debug::Log(detail::ObjectName(this) + ":OnRequestsLoad:" + engine::ReportText(result.rawResult), this);
  Invitations read;
  std::string error;
  if (!ReadInvitations(result.rawResult, read, error)) {
    engine::Debug::LogWarning(detail::ObjectName(this) + ":OnRequestsLoad:" + error, this);
    return;
  }
  invitations = std::move(read);
  CleanUI();
  CreateUI();
}

void ListRequest::CleanUI() {
  for (const auto& row : requests)
    if (row) engine::Destroy(row->gameObject());
}

void ListRequest::CreateUI() {
  requests.clear();
  if (!invitations) return;
  if (!prefabRequest && !invitations->data.empty()) {
    engine::Debug::LogWarning(detail::ObjectName(this) + ":CreateUI:no row template", this);
    return;
  }
  // A copy of the records: a row's own code may start another load meanwhile.
  const std::vector<Data> records = invitations->data;
  for (const Data& record : records) {
    if (!prefabRequest) break;  // a row's code may have destroyed the template
    InfoRequest* row = engine::Instantiate(prefabRequest.get());
    if (!row) break;
    requests.emplace_back(row);
    row->Setup(record);
    engine::Transform* t = row->gameObject()->transform();
    t->SetParent(container.get(), false);
    ExtTransform::ResetTransform(t, true);
    row->gameObject()->SetActive(true);
  }
}

}  // namespace rEri::yFacebook

namespace rEri {

void yInviteFriendListItem::Build(const std::string& name, const std::string& avatarUrl) {
  if (engine::Text* t = nameText.get()) t->text = engine::text::TruncateCodePoints(name, kNameLength);
  if (yPhoto* p = photo.get()) {
    p->url = avatarUrl;
    p->SetSize(90, 90);
    p->SetRealSize(99, 99);
    p->Load();
  }
}

void yInviteFriendListItem::OnToggleClick() {
  if (engine::Toggle* t = toggleCheck.get()) t->isOn(!t->isOn());
  if (onToggleChanged) onToggleChanged();
}

}  // namespace rEri
