/*
 * Downloads the list of promoted applications and shows it as buttons with pictures. Init leads
 * through eLoad and OnLoad to Read, which builds the new entries aside, swaps them in and then
 * starts their pictures. An arriving picture raises its entry's onRefresh, and the bound button
 * redraws from the entry. Entries are shared between the manager and the buttons, so a button can
 * go on showing an old entry after the list is replaced, until Setup runs again.
 */
#include "services/web/mn_showcase.h"

#include <utility>

#include <nlohmann/json.hpp>

#include "core/ext.h"
#include "core/services_contract.h"
#include "engine/log.h"
#include "engine/platform/http.h"
#include "engine/platform/storage.h"
#include "engine/platform/url_open.h"
#include "engine/scene.h"
#include "runtime/startup.h"
#include "services/configuration/mn_key.h"

namespace rEri {

namespace ToolShowcase {

ToolWWW::LoadTexture& ItemShowcase::AddPicture(std::string url) {
  auto& picture = arrayImage.emplace_back(ToolWWW::LoadTexture::Make(std::move(url)));
  // The entry owns the picture and so its event: this listener never outlives the entry.
  picture->eventTexture.eventTexture.AddListener(engine::Delegate<void(engine::Texture*)>::Lambda(
      nullptr, this, [this](engine::Texture* t) { OnRefresh(t); }));
  // The reference stays valid when arrayImage grows, since the vector moves only the shared
  // pointers. Read relies on this when it collects the addresses.
  return *picture;
}

void ItemShowcase::OnRefresh(engine::Texture*) { onRefresh.Invoke(); }

void ItemShowcaseM::Setup() {
  MnShowcase* manager = MnShowcase::ins.get();
  // The sign is tested before the cast, which would turn a negative index into a huge position.
  if (!manager || index < 0 || static_cast<std::size_t>(index) >= manager->itemShowcase.size()) return;
  itemShowcase = manager->itemShowcase[static_cast<std::size_t>(index)];
  // Compares the entries themselves and not the index: after a new document the same index leads
  // to a different entry and must bind again, while a repeated Setup on the same entry adds no
  // second listener.
  if (bound_ != itemShowcase) {
    Unbind();
    bound_ = itemShowcase;
    bound_->onRefresh.eventUnity.AddListener(engine::Bind(this, &ItemShowcaseM::OnRefresh));
  }
  // Called directly because pictures that arrived before the binding raise no further event.
  OnRefresh();
}

void ItemShowcaseM::Unbind() {
  if (!bound_) return;
  // Must name the same object and method as the Bind in Setup. The entry still exists here even if
  // the manager has dropped it, because bound_ shares ownership.
  bound_->onRefresh.eventUnity.RemoveListener(engine::Bind(this, &ItemShowcaseM::OnRefresh));
  bound_.reset();
}

void ItemShowcaseM::OnRefresh() {
  if (!itemShowcase) return;
  if (textName) textName->text = itemShowcase->name;
  const auto& pictures = itemShowcase->arrayImage;
  // Slot i shows picture i. If pictures 0 and 2 have arrived, only slot 0 is filled; when picture
  // 1 comes, this pass fills all three. Slots that are not reached keep what they had.
  for (std::size_t i = 0; i < arrayImage.size() && i < pictures.size(); ++i) {
    engine::Texture2D* texture = pictures[i]->texture.get();
    if (!texture) break;  // later pictures wait for this one
    engine::RawImage* slot = arrayImage[i].get();
    if (!slot) continue;
    slot->texture = engine::Ref<engine::Texture>(texture);
    if (engine::GameObject* go = slot->gameObject()) go->SetActive(true);
  }
}

void ItemShowcaseM::OnClick() {
  if (!itemShowcase) return;
  StAnalytics::LogEvent("AppClick", itemShowcase->nameShort, "", "0");
  engine::OpenURL(itemShowcase->link, {"http", "https"});
}

void BarShowcase::Setup() {
  // A button may have been destroyed by other code already, so empty references are passed over.
  for (const auto& button : buttons)
    if (button) engine::Destroy(button->gameObject());
  buttons.clear();
  MnShowcase* manager = MnShowcase::ins.get();
  if (!manager) return;
  if (!itemShowcaseM) {
    engine::Debug::LogWarning(detail::ObjectName(this) + ":Setup:no button template", this);
    return;
  }
  for (std::size_t i = 0; i < manager->itemShowcase.size(); ++i) {
    if (!itemShowcaseM) break;  // a button's own code may have destroyed the template
    engine::GameObject* copy = engine::Instantiate(itemShowcaseM->gameObject(), container.get(), false);
    if (!copy) break;
    ItemShowcaseM* button = copy->GetComponent<ItemShowcaseM>();
    ExtTransform::ResetTransform(copy->transform(), true);
    copy->SetActive(true);
    if (!button) continue;
    buttons.emplace_back(button);
    button->index = static_cast<std::int32_t>(i);
    // Shows the entry at once. The Setup that Start makes is harmless beside it: with the same
    // entry bound, it only redraws.
    button->Setup();
  }
}

}  // namespace ToolShowcase

// ---------------------------------------------------------------------------------------------
void MnShowcase::Init() {
  value = MnKey::GetValue(key);
  // No URL under the key means there is nothing to promote, so this ends without a report.
  if (value.empty()) return;
  MnCoroutine* host = MnCoroutine::ins.get();
  if (!host) {
    engine::Debug::LogWarning(detail::ObjectName(this) + ":Init:no MnCoroutine", this);
    return;
  }
  host->StartCoroutine(eLoad(engine::Ref<MnShowcase>(this), value));
}

// Static, with the manager held by Ref, so that its destruction during a wait can be noticed. Each
// wait is followed by a test of self before a member is used.
engine::Routine MnShowcase::eLoad(engine::Ref<MnShowcase> self, std::string url) {
  co_await engine::WaitForSeconds{kStartDelay};
  if (!self || url.empty()) co_return;
  const std::shared_ptr<engine::WebRequest> request = engine::WebRequest::Get(url);
  while (!request->isDone()) {
    co_await engine::NextFrame();
    if (!self) {
      request->Abort();
      co_return;
    }
  }
  self->OnLoad(*request);
}

void MnShowcase::Report(const std::string& error, const std::string& url) const {
  yDebug::LogExceptionFormat(this, "{0}:eLoad:error:{1}:{2}", detail::ObjectName(this),
                             engine::ReportText(error, false), engine::ReportText(url, false));
}

void MnShowcase::OnLoad(const engine::WebRequest& request) {
  if (!request.error().empty()) {
    Report(request.error(), request.url());
    return;
  }
  Read(request.text(), request.url());
}

namespace {

// A text member, or "" when missing; another kind also reads as "" and is reported.
std::string TextMember(const nlohmann::json& entry, const char* name, std::size_t index, std::string& odd) {
  const auto it = entry.find(name);
  if (it == entry.end() || it->is_null()) return {};
  if (it->is_string()) return it->get<std::string>();
  // Only the first oddity in a document is kept, so a badly formed list gives one warning and not
  // one for each member.
  if (odd.empty()) odd = "entry " + std::to_string(index) + ": \"" + name + "\" is not text";
  return {};
}

}  // namespace

bool MnShowcase::Read(std::string_view text, const std::string& url) {
  // The last argument turns exceptions off; a syntax error gives a discarded value instead.
  const nlohmann::json doc = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
  if (doc.is_discarded()) {
    Report("not JSON", url);
    return false;
  }
  const nlohmann::json* list = nullptr;
  if (doc.is_object()) {
    const auto it = doc.find("infoShowcase");
    if (it != doc.end() && it->is_array()) list = &*it;
  }
  if (!list) {
    Report("no \"infoShowcase\" array", url);
    return false;
  }
  // Checked in a pass of its own before anything is built, so a bad last entry cannot leave half a
  // list behind.
  for (std::size_t i = 0; i < list->size(); ++i) {
    if (!(*list)[i].is_object()) {
      Report("entry " + std::to_string(i) + " is not an object", url);
      return false;
    }
  }

  const std::string own = MnKey::GetValue("App-NameShort");
  std::vector<std::shared_ptr<ToolShowcase::ItemShowcase>> entries;
  std::vector<ToolWWW::LoadTexture*> pictures;
  std::string odd;
  std::size_t dropped = 0;
  for (std::size_t i = 0; i < list->size(); ++i) {
    const nlohmann::json& e = (*list)[i];
    auto item = std::make_shared<ToolShowcase::ItemShowcase>();
    item->nameShort = TextMember(e, "nameShort", i, odd);
    // Skipped before its pictures are read, so our own entry takes nothing from the picture limit.
    // Later entries move up in the new list, while messages keep the position in the document.
    if (item->nameShort == own) continue;
    item->name = TextMember(e, "name", i, odd);
    item->link = TextMember(e, "link", i, odd);
    const auto images = e.find("arrayImage");
    if (images != e.end() && images->is_array()) {
      for (const nlohmann::json& u : *images) {
        // The limit counts pictures over the whole document, not per entry. With 300 of them, the
        // first 256 are taken and 44 are counted as dropped; entries past the limit are still
        // listed, without pictures.
        if (pictures.size() >= kMaxPictures) {
          ++dropped;
          continue;
        }
        // A URL of another kind still adds a picture, with an empty URL, for which eLoad makes no
        // request.
        if (!u.is_string() && odd.empty()) odd = "entry " + std::to_string(i) + ": a picture URL is not text";
        pictures.push_back(&item->AddPicture(u.is_string() ? u.get<std::string>() : std::string()));
      }
    } else if (images != e.end() && !images->is_null() && odd.empty()) {
      odd = "entry " + std::to_string(i) + ": \"arrayImage\" is not an array";
    }
    entries.push_back(std::move(item));
  }
  // Taken anyway, so only warned.
  const auto warn = [&](const std::string& what) {
    engine::Debug::LogWarning(detail::ObjectName(this) + ":eLoad:" + what + ":" + engine::ReportText(url, false), this);
  };
  if (!odd.empty()) warn(odd + " (read as empty)");
  if (dropped) warn(std::to_string(dropped) + " pictures over " + std::to_string(kMaxPictures) + " left out");

  // The previous list goes (its pending pictures abort); buttons rebind at the next Setup.
  itemShowcase = std::move(entries);
  // The bare pointers are valid here because the entries now in itemShowcase own the records.
  // Starting this late means a rejected document downloads no pictures.
  for (ToolWWW::LoadTexture* picture : pictures) picture->Start();
  // Set last, so whoever reacts to the flag finds the new list in place. The flag is optional.
  if (showcaseLoaded) showcaseLoaded->Value(true);
  return true;
}

}  // namespace rEri
