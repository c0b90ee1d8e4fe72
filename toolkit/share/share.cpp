/*
 * Takes a picture of the screen into the application folder, and hands text with an optional file
 * to the platform's share request. A capture runs as a routine on the shared host and ends by
 * sending the file's path through capturePath. A share goes from the component through ShareCross,
 * which drops an attachment that fails the path check, to ShareAndroid, which builds and starts
 * the request. The two halves share no state, so a caller that wants to share a screenshot has to
 * carry the path from the event into Share.
 */
#include "toolkit/share/share.h"

#include <memory>
#include <span>
#include <utility>

#include "core/app.h"
#include "core/ext.h"
#include "engine/log.h"
#include "engine/platform/http.h"
#include "engine/platform/screen_capture.h"
#include "engine/platform/share_intent.h"
#include "engine/platform/storage.h"
#include "engine/platform/text_format.h"
#include "runtime/startup.h"
#include "services/configuration/mn_key.h"
#include "services/messages/mn_localize.h"
#include "toolkit/share/share_path.h"

namespace rEri::ToolOther {

void CaptureScreenShot::Call() {
  if (fileName.empty()) return;
  MnCoroutine* host = MnCoroutine::ins.get();
  if (!host) {
    engine::Debug::LogWarning(detail::ObjectName(this) + ":Call:no routine host", this);
    return;
  }
  // The routine outlives this call, so it takes a Ref to the component and its own copies of both
  // strings; a late report can then still name the object after it is gone.
  host->StartCoroutine(eCapture(engine::Ref<CaptureScreenShot>(this), fileName, detail::ObjectName(this)));
}

engine::Routine CaptureScreenShot::eCapture(engine::Ref<CaptureScreenShot> self, std::string file, std::string name) {
  std::string why;
  if (!ToolShare::IsPlainFileName(file, &why)) {
    // The object's name becomes part of the format string and so goes through FormatLiteral, while
    // the reason and the file name are plain arguments.
    yDebug::LogExceptionFormat(self.get(), engine::text::FormatLiteral(name) + ":eCapture:fileName:{0}:{1}", why,
                               engine::ReportText(file));
    co_return;
  }
  const std::string path = yApp::yPath(file);
  if (path.empty()) co_return;  // reported by yPath
  // The old picture goes first, so a capture that fails further down leaves no file here rather
  // than a stale one that looks new.
  if (engine::FileIO::Exists(path)) {
    const engine::FileResult removed = engine::FileIO::Delete(path);
    if (!removed) {
      yDebug::LogExceptionFormat(self.get(), engine::text::FormatLiteral(name) + ":eCapture:error:{0}:{1}", removed.error,
                                 engine::ShownPath(path));
      co_return;
    }
  }
  engine::ScreenCapture::Request();
  co_await engine::WaitForEndOfFrame{};
  const std::vector<std::uint8_t> png = engine::ScreenCapture::CapturePNG(&why);
  if (png.empty()) {
    yDebug::LogExceptionFormat(self.get(), engine::text::FormatLiteral(name) + ":eCapture:error:{0}:{1}", why, engine::ShownPath(path));
    co_return;
  }
  const engine::FileResult written = engine::FileIO::WriteAllBytes(path, std::span<const std::uint8_t>(png));
  if (!written) {
    yDebug::LogExceptionFormat(self.get(), engine::text::FormatLiteral(name) + ":eCapture:error:{0}:{1}", written.error,
                               engine::ShownPath(path));
    co_return;
  }
  co_await engine::WaitForSecondsRealtime{1.0f};
  // Reading the file back, polled once a frame, confirms that it can be opened before its path is
  // announced.
  std::shared_ptr<engine::WebRequest> request = engine::WebRequest::GetFile(engine::WebRequest::FileURI(path));
  while (!request->isDone()) co_await engine::NextFrame();
  if (request->error().empty()) {
    // The component may have been destroyed during the waits; the picture then stays on disk and
    // nobody is told.
    if (self) self->capturePath.Invoke(path);
  } else {
    yDebug::LogExceptionFormat(self.get(), engine::text::FormatLiteral(name) + ":eCapture:error:{0}:{1}", request->error(),
                               engine::ShownPath(path));
  }
  request.reset();
}

void Share::Call() { ShareCross::Share(text, path, chooser, type); }

void Share::DefaultText() {
  const std::string hashtag = MnKey::GetValue("App-Hashtag");
  // Replaces whatever text was set before. With a hashtag of "#fun" the untranslated first line
  // reads "i am playing #fun".
  text = engine::text::Format(MnLocalize::GetValue("i am playing {0}"), hashtag) + "\n" +
         MnKey::GetValue("App-CrossLink");
}

}  // namespace rEri::ToolOther

namespace rEri {

void ShareCross::Share(const std::string& text, const std::string& path, bool chooser, const std::string& type) {
  std::string attach = path;
  std::string why;
  // An empty path means no attachment, so it skips the check and is not reported as a bad one.
  if (!attach.empty() && !ToolShare::IsAttachablePath(attach, yApp::yPersistentDataPath(), &why)) {
    yDebug::LogExceptionFormat("ShareCross:path:{0}:{1}", why, engine::ReportText(attach));
    attach.clear();
  }
  ToolShare::ShareAndroid::Share(text, attach, chooser, type);
}

}  // namespace rEri

namespace rEri::ToolShare {

void ShareAndroid::Share(const std::string& text, const std::string& path, bool chooser, const std::string& type) {
  engine::ShareIntent intent;
  intent.action = engine::ShareIntents::kActionSend;
  intent.type = type;
  intent.extras[engine::ShareIntents::kExtraText] = text;
  // Without a path the stream extra is left out altogether, not set to an empty address.
  if (!path.empty()) intent.extras[engine::ShareIntents::kExtraStream] = engine::WebRequest::FileURI(path);
  if (chooser) {
    intent.chooser = true;
    intent.chooserTitle = "Share";
  }
  engine::ShareIntents::StartActivity(std::move(intent));
}

}  // namespace rEri::ToolShare
