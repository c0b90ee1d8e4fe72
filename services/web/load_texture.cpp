/*
 * Runs GET requests as routines on MnCoroutine and passes on what comes back. A load checks for
 * the host, starts a routine that polls the request once a frame, then looks at the error before
 * using the body. The routines own copies of their arguments and test after each wait whether the
 * record or receiver still exists. LoadPicture has no such owner and runs to the end.
 */
#include "services/web/load_texture.h"

#include <span>
#include <utility>

#include "core/ext.h"
#include "engine/log.h"
#include "engine/platform/http.h"
#include "engine/platform/storage.h"
#include "runtime/startup.h"

namespace rEri {

namespace web_detail {

void ReportFailure(const engine::Object* context, std::string_view format, const std::string& error,
                   const std::string& url) {
  yDebug::LogExceptionFormat(context, format, engine::ReportText(error, false), engine::ReportText(url, false));
}

}  // namespace web_detail

namespace {

MnCoroutine* Host(const char* who) {
  MnCoroutine* host = MnCoroutine::ins.get();
  if (!host) engine::Debug::LogWarning(std::string(who) + ":no MnCoroutine");
  return host;
}

}  // namespace

namespace ToolWWW {

// Records must be owned by a shared pointer: Start passes on weak_from_this, which is empty for a
// record made in another way, and eLoad would then drop the download.
std::shared_ptr<LoadTexture> LoadTexture::Make(std::string url) {
  auto record = std::make_shared<LoadTexture>();
  record->value = std::move(url);
  return record;
}

bool LoadTexture::Start() {
  MnCoroutine* host = Host("LoadTexture");
  if (!host) return false;
  host->StartCoroutine(eLoad(weak_from_this(), value));
  return true;
}

engine::Routine LoadTexture::eLoad(std::weak_ptr<LoadTexture> self, std::string url) {
  if (url.empty()) co_return;
  const std::shared_ptr<engine::WebRequest> request = engine::WebRequest::Get(url);
  while (!request->isDone()) {
    co_await engine::NextFrame();
    if (self.expired()) {  // nobody left to show it
      request->Abort();
      co_return;
    }
  }
  // Needed even after the test in the loop, which is skipped when the request is done at once. The
  // strong pointer also keeps the record alive through OnCall if a listener drops it.
  const std::shared_ptr<LoadTexture> record = self.lock();
  if (!record) co_return;
  if (!request->error().empty()) {
    web_detail::ReportFailure(nullptr, "LoadTexture:error:{0}:{1}", request->error(), url);
    co_return;
  }
  record->OnCall(*request);
}

void LoadTexture::OnCall(const engine::WebRequest& request) {
  const std::string& body = request.text();
  engine::Texture2D* decoded = engine::DecodePicture(
      std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(body.data()), body.size()));
  if (!decoded) {
    web_detail::ReportFailure(nullptr, "LoadTexture:error:{0}:{1}", "not a PNG or JPEG picture", request.url());
    return;
  }
  // Stored before the event, because listeners may read the texture from the record and not from
  // the argument, as ItemShowcaseM::OnRefresh does.
  texture = engine::Ref<engine::Texture2D>(decoded);
  eventTexture.Invoke(decoded);
}

// Copying starts no download, so the new record has no texture yet. Sharing the record instead
// would let a URL set on one copy change the other.
LoadTextureM::LoadTextureM(const LoadTextureM& o) : BaseM(o), loadTexture(LoadTexture::Make(o.loadTexture->value)) {
  loadTexture->eventTexture = o.loadTexture->eventTexture;
}

void LoadTextureM::Value(const std::string& url) {
  if (url == loadTexture->value) return;
  // Must come before Start, which reads the URL from the record.
  loadTexture->value = url;
  loadTexture->Start();
}

}  // namespace ToolWWW

void LoadUrl::Load(const std::string& url, Callback call, const engine::Object* receiver) {
  if (url.empty()) return;
  MnCoroutine* host = Host("LoadUrl");
  if (!host) return;
  // A null Ref can mean that no receiver was given or that it was destroyed. This flag tells the
  // two apart, so a call without a receiver is not dropped.
  const bool checked = receiver != nullptr;
  engine::Ref<engine::Object> who(const_cast<engine::Object*>(receiver));
  // The values are parameters and not captures: the lambda object dies at the end of this
  // statement, while parameters live in the routine's own frame.
  host->StartCoroutine([](std::string u, Callback c, bool isChecked, engine::Ref<engine::Object> r) -> engine::Routine {
    const std::shared_ptr<engine::WebRequest> request = engine::WebRequest::Get(u);
    while (!request->isDone()) {
      co_await engine::NextFrame();
      if (isChecked && !r) {
        request->Abort();
        co_return;
      }
    }
    // Covers a request that was done before the first wait, when the loop body never ran.
    if (isChecked && !r) co_return;
    if (c) c(*request);
  }(url, std::move(call), checked, std::move(who)));
}

void LoadPicture::Load(const std::string& url) {
  if (url.empty()) return;
  MnCoroutine* host = Host("LoadPicture");
  if (!host) return;
  host->StartCoroutine([](std::string u) -> engine::Routine {
    const std::shared_ptr<engine::WebRequest> request = engine::WebRequest::Get(u);
    while (!request->isDone()) co_await engine::NextFrame();
    if (!request->error().empty()) web_detail::ReportFailure(nullptr, "LoadPicture:error:{0}:{1}", request->error(), u);
  }(url));
}

}  // namespace rEri
