/*
 * Takes a new URL through a few checks, stores it for the current player, then polls one request
 * each frame until the answer can be raised as eventWWW. The routine holds the component by Ref
 * and tests it after each wait, because the download can outlast the component.
 */
#include "toolkit/utility/www_load.h"

#include <cctype>
#include <memory>
#include <span>
#include <utility>

#include "core/ext.h"
#include "core/player.h"
#include "engine/log.h"
#include "engine/platform/http.h"
#include "engine/platform/text_format.h"
#include "engine/platform/texture.h"
#include "runtime/startup.h"

namespace rEri::yNew {

namespace {

constexpr std::size_t kUrlShown = 200;

}  // namespace

void WwwLoad::Url(const std::string& value) {
  if (value.empty() || value == url.Value()) return;
  if (!engine::WebRequest::IsWebURL(value)) {
    engine::Debug::LogWarning(detail::ObjectName(this) + ":Url:only http and https are fetched:" +
                                  value.substr(0, kUrlShown),
                              this);
    return;
  }
  MnCoroutine* host = MnCoroutine::ins.get();
  if (!host) {
    engine::Debug::LogWarning(detail::ObjectName(this) + ":Url:no routine host", this);
    return;
  }
  // Stored before the download starts and kept if it fails, so setting the same URL again starts
  // nothing.
  url.Value(value);
  host->StartCoroutine(eLoad(engine::Ref<WwwLoad>(this), value, MnPlayer::CurrentId()));
}

engine::Routine WwwLoad::eLoad(engine::Ref<WwwLoad> self, std::string u, std::string id) {
  const std::shared_ptr<engine::WebRequest> request = engine::WebRequest::Get(u);
  while (!request->isDone()) {
    co_await engine::NextFrame();
    if (!self) {  // nobody left to hand the answer to
      request->Abort();
      co_return;
    }
  }
  if (!self) co_return;
  if (!request->error().empty()) {
    yDebug::LogExceptionFormat(self.get(), engine::text::FormatLiteral(detail::ObjectName(self.get())) + ":Error:{0}:{1}", request->error(), u);
    co_return;
  }
  WWWResult result;
  result.text = request->text();
  result.bytes.assign(result.text.begin(), result.text.end());
  const auto& headers = request->GetResponseHeaders();
  const auto type = headers.find("CONTENT-TYPE");
  // A search limited to position 0 is a prefix test: "image/png" passes, "text/image/" does not.
  if (type != headers.end() && type->second.rfind("image/", 0) == 0)
    result.texture = engine::DecodePicture(std::span<const std::uint8_t>(result.bytes));
  // Must stand before Invoke, so listeners run under the id captured when the URL was set.
  PlayerIdScope scope(id);
  self->eventWWW.Invoke(result);
}

}  // namespace rEri::yNew
