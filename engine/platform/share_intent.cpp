/*
 * Keeps share requests in one process-wide list, oldest first, and opens nothing.
 */
#include "engine/platform/share_intent.h"

#include <utility>

#include "engine/log.h"
#include "engine/platform/storage.h"

namespace engine {

namespace {
std::vector<ShareIntent>& List() {
  static std::vector<ShareIntent> list;
  return list;
}
}  // namespace

void ShareIntents::StartActivity(ShareIntent intent) {
  intent.started = true;
  auto& list = List();
  // Room is made before the append: with 64 held, the 65th drops the oldest.
  if (list.size() >= kKept) list.erase(list.begin());
  Debug::Log("share: recorded a share request of type " + ReportText(intent.type, true) +
             (intent.extras.count(kExtraStream) ? " with an attachment" : ""));
  list.push_back(std::move(intent));
}

// This is the live list, so a later StartActivity can invalidate iterators into it.
const std::vector<ShareIntent>& ShareIntents::Recorded() { return List(); }

void ShareIntents::ResetForTests() { List().clear(); }

}  // namespace engine
