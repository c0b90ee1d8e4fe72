/*
 * Turns what media components do into stamped calls and keeps them as readable text. A component's
 * Submit fills in the call and hands it to the back end set for its kind, or to the recorder when
 * none is set. The recorder adds it to the component's own record and to the current sink, but
 * only while recording is on. The recording switch, the sink and the back ends are shared by the
 * whole process and have no locking.
 */
#include "engine/platform/media_record.h"

#include <fmt/format.h>

#include <array>

#include "engine/engine.h"

namespace engine {

const char* MediaOpName(MediaOp op) {
  switch (op) {
    case MediaOp::Enable: return "Enable";
    case MediaOp::Disable: return "Disable";
    case MediaOp::Play: return "Play";
    case MediaOp::Stop: return "Stop";
    case MediaOp::Ended: return "Ended";
    case MediaOp::PlayOneShot: return "PlayOneShot";
    case MediaOp::SetBool: return "SetBool";
    case MediaOp::SetFloat: return "SetFloat";
    case MediaOp::SetAnimation: return "SetAnimation";
    case MediaOp::Sprite: return "Sprite";
    case MediaOp::Color: return "Color";
    case MediaOp::SortingOrder: return "SortingOrder";
  }
  // Reached only by a value outside the listed operations.
  return "?";
}

std::string MediaCall::Text() const {
  std::string args;
  switch (op) {
    case MediaOp::PlayOneShot:
    case MediaOp::SetBool:
    case MediaOp::SetFloat:
      args = fmt::format("{}, {:g}", arg, value);
      break;
    case MediaOp::SetAnimation:
      // The value serves as the loop flag here: track 0, "walk" and 1 give "SetAnimation(0, walk,
      // loop)".
      args = fmt::format("{}, {}, {}", track, arg, value != 0 ? "loop" : "once");
      break;
    case MediaOp::SortingOrder:
      args = fmt::format("{:g}", value);
      break;
    default:
      args = arg;
      break;
  }
  // Enable and Disable report the change of state itself, so they carry no marker.
  const bool marked = !active && op != MediaOp::Enable && op != MediaOp::Disable;
  return fmt::format("{}({}){}", MediaOpName(op), args, marked ? " inactive" : "");
}

std::string MediaCall::StampedText() const { return fmt::format("frame {} t={:.3f} {}", frame, time, Text()); }

std::vector<std::string> MediaRecord::Texts() const {
  std::vector<std::string> out;
  out.reserve(calls_.size());
  for (const MediaCall& c : calls_) out.push_back(c.Text());
  return out;
}

std::vector<std::string> MediaRecord::StampedTexts() const {
  std::vector<std::string> out;
  out.reserve(calls_.size());
  for (const MediaCall& c : calls_) out.push_back(c.StampedText());
  return out;
}

void MediaRecord::Add(MediaCall c) {
  // Drops the oldest call to make room, so a full record holds the latest kMaxCalls.
  if (calls_.size() >= kMaxCalls) calls_.erase(calls_.begin());
  calls_.push_back(std::move(c));
}

namespace {
bool g_recording = false;
MediaSink* g_sink = nullptr;
std::array<MediaBackend*, kMediaKindCount> g_backends{};
}  // namespace

MediaRecorder& MediaRecorder::Instance() {
  static MediaRecorder recorder;
  return recorder;
}

bool MediaRecorder::recording() { return g_recording; }
void MediaRecorder::recording(bool on) { g_recording = on; }

void MediaRecorder::Submit(MediaComponent& source, const MediaCall& call) {
  // While recording is off the call is discarded, and turning it on later does not bring it back.
  if (!g_recording) return;
  source.record().Add(call);
  if (g_sink) {
    auto& entries = g_sink->entries_;
    // A quarter at a time, so a full sink costs no more per call than a growing one.
    if (entries.size() >= MediaSink::kMaxEntries)
      entries.erase(entries.begin(), entries.begin() + MediaSink::kMaxEntries / 4);
    entries.push_back({source.ownerName(), call});
  }
}

MediaBackend& Media::Backend(MediaKind kind) {
  // An empty slot means the recorder, so setting a null back end returns that kind to it. The
  // table holds plain pointers: a back end must outlive its registration.
  MediaBackend* b = g_backends[static_cast<std::size_t>(kind)];
  return b ? *b : MediaRecorder::Instance();
}

void Media::SetBackend(MediaKind kind, MediaBackend* backend) { g_backends[static_cast<std::size_t>(kind)] = backend; }

// Sinks nest: the newest one receives the calls and the one before it gets none until the newest
// is gone. They must be destroyed in reverse order of creation, or the restored pointer is wrong.
MediaSink::MediaSink() : previous_(g_sink) { g_sink = this; }
MediaSink::~MediaSink() { g_sink = previous_; }

std::vector<std::string> MediaSink::Texts() const {
  std::vector<std::string> out;
  out.reserve(entries_.size());
  for (const Entry& e : entries_) out.push_back(e.source + ": " + e.call.Text());
  return out;
}

// Returns a reference to the object's name, or to the component's own when it has no object.
const std::string& MediaComponent::ownerName() const { return gameObject() ? gameObject()->name() : name(); }

std::string MediaComponent::Described() const { return fmt::format("{} ({})", ownerName(), TypeName()); }

void MediaComponent::Submit(MediaOp op, std::string arg, float value, Ref<Object> object, int track) {
  MediaCall call;
  call.frame = Time::frameCount();
  call.time = Time::time();
  call.op = op;
  call.arg = std::move(arg);
  call.value = value;
  call.track = track;
  // Taken at the time of the call, so the text later tells how things stood then.
  call.active = isActiveAndEnabled();
  call.object = std::move(object);
  Media::Backend(kind_).Submit(*this, call);
}

void MediaComponent::OnEnable() {
  // A motion requested while inactive begins now: requested at 2 s and enabled at 5 s, it reads
  // 1.5 seconds at 6.5 s.
  if (motion_.pending) {
    motion_.pending = false;
    motion_.live = true;
    motion_.start = Time::time();
  }
  Submit(MediaOp::Enable);
}

void MediaComponent::OnDisable() {
  // The pending flag is left alone, so a motion cut off here does not resume on the next enable,
  // while one still waiting does start.
  motion_.live = false;
  Submit(MediaOp::Disable);
}

void MediaComponent::StartMotion() {
  motion_.start = Time::time();
  motion_.live = isActiveAndEnabled();
  // Exactly one of live and pending is set after this; a pending motion gets a new start time in
  // OnEnable.
  motion_.pending = !motion_.live;
}

float MediaComponent::motionSeconds() const { return motion_.live ? Time::time() - motion_.start : 0.0f; }

}  // namespace engine
