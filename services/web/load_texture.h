#pragma once
// Downloads that outlive their caller: each is one GET run as a routine on the routine host
// (MnCoroutine), so deactivating whoever asked does not stop it. LoadTexture hands a picture to
// its listeners, LoadUrl hands the finished request to a callback, LoadPicture only reports a
// failure. No retry, no time-out of their own (the HTTP layer's applies), no cache.
#include <functional>
#include <memory>
#include <string>

#include "core/base.h"
#include "core/events.h"
#include "engine/object.h"
#include "engine/platform/texture.h"
#include "engine/routine.h"

namespace engine {
class WebRequest;
}

namespace rEri {

namespace ToolWWW {

// One picture URL and the last texture it gave. Kept by shared pointer: the routine holds the
// record weakly, so a record dropped meanwhile aborts its download and raises nothing.
struct LoadTexture : std::enable_shared_from_this<LoadTexture> {
  std::string value;                      // the picture's URL
  engine::Ref<engine::Texture2D> texture;  // none until a download succeeds
  ToolEventClass::EventTexture eventTexture;

  static std::shared_ptr<LoadTexture> Make(std::string url = {});

  // Starts eLoad on the routine host; false (reported) when there is none.
  bool Start();
  // A finished request: a body that decodes as PNG or JPEG becomes `texture` and is raised;
  // any other body is reported as a failure and raises nothing.
  void OnCall(const engine::WebRequest& request);

  static engine::Routine eLoad(std::weak_ptr<LoadTexture> self, std::string url);
};

// A picture URL set from scene data: each new URL downloads once.
class LoadTextureM : public BaseM {
 public:
  std::shared_ptr<LoadTexture> loadTexture = LoadTexture::Make();

  LoadTextureM() = default;
  // A copy keeps the URL and the wiring; its record (and so its texture) is its own.
  LoadTextureM(const LoadTextureM& o);

  const char* TypeName() const override { return "LoadTextureM"; }

  const std::string& Value() const { return loadTexture->value; }
  // The same URL as now does nothing; another is stored and downloaded.
  void Value(const std::string& url);
};

}  // namespace ToolWWW

class LoadUrl final {
 public:
  LoadUrl() = delete;
  using Callback = std::function<void(const engine::WebRequest&)>;
  // Downloads url and calls `call` with the finished request, also on failure (the callback
  // reads error()); the request is gone once the call returns. With a receiver, the call is
  // skipped (and the download aborted) once the receiver is destroyed. An empty URL does nothing.
  static void Load(const std::string& url, Callback call, const engine::Object* receiver = nullptr);
};

class LoadPicture final {
 public:
  LoadPicture() = delete;
  // Downloads url; only a failure shows, as "LoadPicture:error:{0}:{1}". An empty URL does nothing.
  static void Load(const std::string& url);
};

namespace web_detail {
// The report every download makes: `format` with the error and the URL, both bounded.
void ReportFailure(const engine::Object* context, std::string_view format, const std::string& error,
                   const std::string& url);
}  // namespace web_detail

}  // namespace rEri
