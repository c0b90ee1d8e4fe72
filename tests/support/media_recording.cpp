// Linked into the test binaries that assert what media components were asked: the program
// records nothing, these tests need the records.
#include "engine/platform/media_record.h"

namespace {
const bool g_on = [] {
  engine::MediaRecorder::recording(true);
  return true;
}();
}  // namespace
