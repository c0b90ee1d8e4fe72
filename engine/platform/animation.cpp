/*
 * Playback state for animators, clip players and skeletal animations, plus a table of look curves
 * and the function that samples them. Play and SetAnimation look the name up first and return with
 * a warning if it is unknown, so a refused call leaves the state as it was. An accepted call
 * stores the new state, calls StartMotion and then passes the call on through Submit. The motion
 * table is shared by the whole process and keyed by name. Motions::Set sorts the keys by time, and
 * SampleMotion relies on that order.
 */
#include "engine/platform/animation.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/platform/storage.h"

namespace engine {

namespace {
// Tracks beyond this are refused, so a bad index cannot grow the track list without bound.
constexpr int kMaxTracks = 16;
}  // namespace

// The name must match an entry of `states` exactly. Playing the state that is already current is
// not a special case: it calls StartMotion and submits again.
void Animator::Play(const std::string& stateName) {
  if (std::find(states.begin(), states.end(), stateName) == states.end()) {
    Debug::LogWarning(fmt::format("Animator.Play: no state {} on {}", ReportText(stateName), Described()), this);
    return;
  }
  current_ = stateName;
  StartMotion();
  Submit(MediaOp::Play, stateName);
}

void Animator::SetBool(const std::string& name, bool value) {
  bools_[name] = value;
  Submit(MediaOp::SetBool, name, value ? 1.0f : 0.0f);
}

bool Animator::GetBool(const std::string& name) const {
  // Looks up with find rather than operator[], so reading an unset parameter does not create it.
  auto it = bools_.find(name);
  return it != bools_.end() && it->second;
}

void Animator::SetFloat(const std::string& name, float value) {
  floats_[name] = value;
  Submit(MediaOp::SetFloat, name, value);
}

float Animator::GetFloat(const std::string& name) const {
  auto it = floats_.find(name);
  return it == floats_.end() ? 0.0f : it->second;
}

AnimationClip::AnimationClip(std::string clipName, float lengthSeconds, bool loopClip)
    : length(lengthSeconds), loop(loopClip) {
  name(std::move(clipName));
}

// Scans in list order and skips empty references, so of two clips with the same name the earlier
// one wins.
AnimationClip* Animation::GetClip(const std::string& clipName) const {
  for (const Ref<AnimationClip>& c : clips)
    if (c && c->name() == clipName) return c.get();
  return nullptr;
}

int Animation::GetClipCount() const {
  return static_cast<int>(std::count_if(clips.begin(), clips.end(), [](const Ref<AnimationClip>& c) { return bool(c); }));
}

bool Animation::Play(const std::string& clipName) {
  AnimationClip* clip = GetClip(clipName);
  if (!clip) {
    Debug::LogWarning(fmt::format("Animation.Play: no clip {} on {}", ReportText(clipName), Described()), this);
    return false;
  }
  playing_ = clip;
  startTime_ = Time::time();
  StartMotion();
  Submit(MediaOp::Play, clipName, 0, Ref<Object>(clip));
  return true;
}

void Animation::Stop() {
  playing_.reset();
  EndMotion();
  Submit(MediaOp::Stop);
}

// Nothing is updated when a clip runs out; the answer is worked out from the clock on each call. A
// 2 second clip started at time 10 plays at 11.9 and no longer at 12, while `playing_` still
// refers to it.
bool Animation::isPlaying() const {
  const AnimationClip* c = playing_.get();
  return c && (c->loop || Time::time() - startTime_ < c->length);
}

// isPlaying() must come first: it is what guarantees that `playing_` is not null when its name is
// read.
bool Animation::IsPlaying(const std::string& clipName) const { return isPlaying() && playing_->name() == clipName; }

void SkeletonAnimation::SetAnimation(int trackIndex, const std::string& animationName, bool loop) {
  if (trackIndex < 0 || trackIndex >= kMaxTracks) {
    Debug::LogWarning(fmt::format("SkeletonAnimation.SetAnimation: track {} outside 0..{} on {}", trackIndex,
                                  kMaxTracks - 1, Described()),
                      this);
    return;
  }
  if (std::find(animations.begin(), animations.end(), animationName) == animations.end()) {
    Debug::LogWarning(fmt::format("SkeletonAnimation.SetAnimation: no animation {} on {}", ReportText(animationName),
                                  Described()),
                      this);
    return;
  }
  // The list grows just far enough for the index: track 3 on an empty list makes four entries, and
  // 0 to 2 have empty names. Lower tracks are never dropped.
  if (tracks_.size() <= static_cast<std::size_t>(trackIndex)) tracks_.resize(static_cast<std::size_t>(trackIndex) + 1);
  tracks_[static_cast<std::size_t>(trackIndex)] = {animationName, loop};
  // The look follows the first track.
  if (trackIndex == 0) StartMotion();
  Submit(MediaOp::SetAnimation, animationName, loop ? 1.0f : 0.0f, {}, trackIndex);
}

const std::string& SkeletonAnimation::AnimationName() const { return AnimationName(0); }

const std::string& SkeletonAnimation::AnimationName(int trackIndex) const {
  // A static string, because the function returns a reference and needs something that outlives
  // the call.
  static const std::string kNone;
  if (trackIndex < 0 || static_cast<std::size_t>(trackIndex) >= tracks_.size()) return kNone;
  return tracks_[static_cast<std::size_t>(trackIndex)].name;
}

namespace {

// A local static is built on first use, so the table is ready even for a call made during the
// start-up of another source file.
std::map<std::string, Motion, std::less<>>& MotionTable() {
  static std::map<std::string, Motion, std::less<>> table;
  return table;
}

}  // namespace

void Motions::Set(const std::string& name, Motion motion) {
  // The stable sort keeps keys with equal times in the order given. Two keys at one time between
  // others therefore make a jump: the earlier one ends the incoming stretch and the later one
  // begins the next.
  std::stable_sort(motion.keys.begin(), motion.keys.end(),
                   [](const MotionKey& a, const MotionKey& b) { return a.time < b.time; });
  MotionTable()[name] = std::move(motion);
}

// The pointer refers into the table. Adding other names leaves it valid, Set on the same name
// changes what it points to, and Clear ends its life.
const Motion* Motions::Find(const std::string& name) {
  const auto& table = MotionTable();
  auto it = table.find(name);
  return it == table.end() ? nullptr : &it->second;
}

void Motions::Clear() { MotionTable().clear(); }

bool Motions::empty() { return MotionTable().empty(); }

MotionKey SampleMotion(const Motion& motion, float seconds) {
  const std::vector<MotionKey>& keys = motion.keys;
  if (keys.empty()) return {};
  const float end = keys.back().time;
  float t = std::max(seconds, 0.0f);
  // Wraps the time into the length of the motion: with the last key at 2, 5 seconds becomes 1. The
  // length check avoids fmod by zero, which would give NaN.
  if (motion.loop && end > 0) t = std::fmod(t, end);
  // Times up to the first key show that key unchanged; there is no blend into it from the identity
  // look.
  if (t <= keys.front().time) return keys.front();
  if (t >= end) return keys.back();
  // Here t lies strictly between the first and last key times, so the search stops at the last key
  // at the latest, and key i - 1 is before t.
  std::size_t i = 1;
  while (keys[i].time < t) ++i;
  const MotionKey& a = keys[i - 1];
  const MotionKey& b = keys[i];
  const float span = b.time - a.time;
  // The share of the way from a to b: with keys at 1 and 3 and t at 1.5, f is 0.25, so a scale
  // going from 1 to 2 reads 1.25.
  const float f = span > 0 ? (t - a.time) / span : 1.0f;
  auto mix = [f](float x, float y) { return x + (y - x) * f; };
  MotionKey out;
  out.time = t;
  out.scale = mix(a.scale, b.scale);
  out.alpha = mix(a.alpha, b.alpha);
  out.offset = {mix(a.offset.x, b.offset.x), mix(a.offset.y, b.offset.y)};
  out.angle = mix(a.angle, b.angle);
  return out;
}

}  // namespace engine
