#pragma once
// What the media components (animators, clip players, skeletal animations, particle systems,
// audio sources, sprite renderers) were asked to do.
//
// A component keeps its own settings and hands every call to the back end of its kind. The
// default back end, the recorder, keeps the call in the component's record stamped with the
// frame number and the game time, so tests can assert what was played and when. A real renderer
// or mixer replaces the back end of its kind and reads the component's settings.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/scene.h"

namespace engine {

enum class MediaKind { Animator, Animation, Skeleton, Particles, Audio, Sprite };
inline constexpr int kMediaKindCount = 6;

enum class MediaOp {
  Enable,   // the component became active and enabled
  Disable,  // it stopped being so
  Play,
  Stop,
  Ended,  // a timed play ran out by itself
  PlayOneShot,
  SetBool,
  SetFloat,
  SetAnimation,
  Sprite,
  Color,
  SortingOrder,
};
const char* MediaOpName(MediaOp op);

struct MediaCall {
  std::uint64_t frame = 0;  // Time::frameCount() at the call
  float time = 0;           // Time::time(): scaled game time
  MediaOp op = MediaOp::Play;
  std::string arg;    // state, clip, animation, parameter or sprite name; colour text; "" for none
  float value = 0;    // volume, parameter value, sorting order, loop flag (1 or 0)
  int track = 0;      // skeletal-animation track
  bool active = true; // the component was active and enabled at the call
  Ref<Object> object; // the clip or sprite the call names, if any

  // "Play(Break)", "SetBool(fly, 1)", "PlayOneShot(pop, 0.5)", "SetAnimation(0, smoke, loop)",
  // with " inactive" when the component was not active and enabled.
  std::string Text() const;
  // "frame 3 t=0.200 " followed by Text().
  std::string StampedText() const;
};

// A component's ordered record of its newest calls (at most kMaxCalls: older ones are dropped, so
// a long game does not grow it). A copy starts empty: a copied component has been asked nothing yet.
class MediaRecord {
 public:
  static constexpr std::size_t kMaxCalls = 1024;

  MediaRecord() = default;
  MediaRecord(const MediaRecord&) {}
  MediaRecord& operator=(const MediaRecord&) { return *this; }

  const std::vector<MediaCall>& calls() const { return calls_; }
  std::vector<std::string> Texts() const;         // MediaCall::Text of each call
  std::vector<std::string> StampedTexts() const;  // MediaCall::StampedText of each call
  bool empty() const { return calls_.empty(); }
  void Clear() { calls_.clear(); }
  void Add(MediaCall c);

 private:
  std::vector<MediaCall> calls_;
};

class MediaComponent;

// Where the calls of one kind of media component go, on the main thread.
class MediaBackend {
 public:
  virtual ~MediaBackend() = default;
  virtual void Submit(MediaComponent& source, const MediaCall& call) = 0;
};

// The default back end of every kind: while recording is on, adds the call to the source's record
// and hands it to the innermost MediaSink. It is off unless turned on (the test binaries do): a
// program keeps no log of what it played.
class MediaRecorder : public MediaBackend {
 public:
  static MediaRecorder& Instance();
  static bool recording();
  static void recording(bool on);
  void Submit(MediaComponent& source, const MediaCall& call) override;
};

class Media {
 public:
  static MediaBackend& Backend(MediaKind kind);
  // Null restores the recorder. The caller keeps the back end alive while it is installed.
  static void SetBackend(MediaKind kind, MediaBackend* backend);
};

// Test support: while alive, sees every call the recorder takes from any media component, in
// order (the innermost sink only), e.g. to assert the order of sounds and animations across objects.
class MediaSink {
 public:
  static constexpr std::size_t kMaxEntries = 1 << 16;  // beyond it, the oldest quarter goes

  struct Entry {
    std::string source;  // the component's object name at the call
    MediaCall call;
  };

  MediaSink();
  ~MediaSink();
  MediaSink(const MediaSink&) = delete;
  MediaSink& operator=(const MediaSink&) = delete;

  const std::vector<Entry>& entries() const { return entries_; }
  // "source: Text()" for each entry.
  std::vector<std::string> Texts() const;
  void Clear() { entries_.clear(); }

 private:
  friend class MediaRecorder;
  std::vector<Entry> entries_;
  MediaSink* previous_ = nullptr;
};

// Base of the media components: the record, the back-end hand-off, and Enable/Disable entries
// for the engine's enable and disable calls. Subclasses that override OnEnable or OnDisable call
// these first.
class MediaComponent : public Component {
 public:
  MediaKind kind() const { return kind_; }
  const MediaRecord& record() const { return record_; }
  MediaRecord& record() { return record_; }
  // The name of the component's object; "body (Animator)" as warnings name the component.
  const std::string& ownerName() const;
  std::string Described() const;

  // Whether what was last played still shows (played while enabled, or enabled since: a disable
  // ends it, so an object used again starts plain), and for how long, in game seconds.
  bool motionLive() const { return motion_.live; }
  float motionSeconds() const;

 protected:
  explicit MediaComponent(MediaKind kind) : kind_(kind) {}
  MediaComponent(const MediaComponent&) = default;

  // A play starts its motion now, or when the component is next enabled.
  void StartMotion();
  void EndMotion() { motion_ = {}; }

  // Stamps the call with the clock and the component's state and hands it to the back end.
  void Submit(MediaOp op, std::string arg = {}, float value = 0, Ref<Object> object = {}, int track = 0);

  void OnEnable() override;
  void OnDisable() override;

 private:
  // A copy plays nothing.
  struct MotionClock {
    float start = 0;
    bool live = false;
    bool pending = false;  // played while disabled
    MotionClock() = default;
    MotionClock(const MotionClock&) {}
    MotionClock& operator=(const MotionClock&) = default;
  };
  MediaKind kind_;
  MediaRecord record_;
  MotionClock motion_;
};

}  // namespace engine
