#pragma once
// A picture of the screen and a share of text and a file. CaptureScreenShot writes the screen as
// a PNG into the application folder, reads it back, and reports its path; Share hands text and an
// attachment to the platform's share request (recorded on the desktop: engine/platform/share_intent.h).
#include <string>

#include "core/base.h"
#include "core/events.h"
#include "engine/routine.h"

namespace rEri::ToolOther {

class CaptureScreenShot : public BaseM {
 public:
  std::string fileName = "Screenshot.png";  // a plain name inside the application folder
  ToolEventClass::EventString capturePath;  // the full path, once written and read back

  const char* TypeName() const override { return "CaptureScreenShot"; }

  // Starts the capture on the routine host, so it finishes while this component is inactive:
  // at the end of this frame the screen is encoded and written, one second of real time later it
  // is read back and capturePath fires. An empty name does nothing; a name that is not plain is
  // reported and nothing is written.
  void Call();

 private:
  static engine::Routine eCapture(engine::Ref<CaptureScreenShot> self, std::string fileName, std::string name);
};

class Share : public BaseM {
 public:
  std::string text;
  std::string path;  // a file to attach; empty for none
  bool chooser = false;
  std::string type = "image/jpeg";

  const char* TypeName() const override { return "Share"; }

  void Text(const std::string& v) { text = v; }
  void Path(const std::string& v) { path = v; }
  void Chooser(bool v) { chooser = v; }
  void Type(const std::string& v) { type = v; }

  void Call();
  // text = the localised "i am playing {0}" with the hashtag key for {0}, a line feed, the
  // cross-link key.
  void DefaultText();
};

}  // namespace rEri::ToolOther

namespace rEri {

class ShareCross {
 public:
  // The attachment goes along only when it is a regular file inside the application folder;
  // any other path is reported and the text is shared alone.
  static void Share(const std::string& text, const std::string& path, bool chooser, const std::string& type);
};

}  // namespace rEri

namespace rEri::ToolShare {

class ShareAndroid {
 public:
  // The send request: action, type, the text extra, the stream extra "file://" + escaped path
  // when path is not empty, wrapped in a chooser titled "Share" when asked; then started.
  static void Share(const std::string& text, const std::string& path, bool chooser, const std::string& type);
};

}  // namespace rEri::ToolShare
