#pragma once
// Share requests to the platform. There is no share sheet on the desktop: each request that would
// start the platform's share activity is recorded, with what it carries, for tests and logs.
#include <map>
#include <string>
#include <vector>

namespace engine {

struct ShareIntent {
  std::string action;                        // e.g. "android.intent.action.SEND"
  std::string type;                          // the mime type
  std::map<std::string, std::string> extras;  // extra name -> text (a stream extra holds its URI)
  bool chooser = false;                      // wrapped in the app chooser
  std::string chooserTitle;
  bool started = false;                      // the activity was asked to start
};

class ShareIntents {
 public:
  static constexpr const char* kActionSend = "android.intent.action.SEND";
  static constexpr const char* kExtraText = "android.intent.extra.TEXT";
  static constexpr const char* kExtraStream = "android.intent.extra.STREAM";

  // Starts the intent's activity: recorded (marked started) and logged, nothing is opened. The
  // record keeps the last kKept requests.
  static void StartActivity(ShareIntent intent);
  static const std::vector<ShareIntent>& Recorded();
  static constexpr std::size_t kKept = 64;
  static void ResetForTests();
};

}  // namespace engine
