#pragma once
// Animation stand-ins: the animator (states and parameters), the clip player and the skeletal
// animation. Each keeps what it was told to play and records every call (media_record.h); the
// drawing itself belongs to the rendering back end.
#include <map>
#include <string>

#include "engine/math.h"
#include <vector>

#include "engine/platform/media_record.h"

namespace engine {

// How an animation changes the look of its object and everything under it, for a back end that
// draws: keys of scale, opacity, offset (world units) and turn (degrees, anticlockwise) over
// time. Between keys the look moves linearly; after the last key it holds it, or a looping
// motion starts over. The motions are scene data, by the name of the state, clip or skeletal
// animation that shows them; a name without one leaves the look as it is.
struct MotionKey {
  float time = 0;
  float scale = 1;
  float alpha = 1;
  Vector2 offset;
  float angle = 0;
};

struct Motion {
  std::vector<MotionKey> keys;  // by time
  bool loop = false;
};

class Motions {
 public:
  static bool empty();
  // Replaces the motion of that name.
  static void Set(const std::string& name, Motion motion);
  // Null when the name has none.
  static const Motion* Find(const std::string& name);
  static void Clear();
};

// The look at `seconds` after the motion started; the identity look for a motion without keys.
MotionKey SampleMotion(const Motion& motion, float seconds);

// An animator: plays named states of its controller and holds bool and float parameters. The
// states are scene data; playing a state the controller does not have is refused with a warning.
// A call on a disabled animator is kept and recorded (marked inactive): it takes effect when the
// animator is enabled again. A copy keeps the states and starts with no state played and no
// parameters set, like a freshly made animator.
class Animator : public MediaComponent {
 public:
  Animator() : MediaComponent(MediaKind::Animator) {}
  Animator(const Animator& o) : MediaComponent(o), states(o.states) {}
  const char* TypeName() const override { return "Animator"; }

  std::vector<std::string> states;  // the controller's states (scene data)

  void Play(const std::string& stateName);
  const std::string& currentState() const { return current_; }  // "" before any Play

  // Parameters exist once set; an unset one reads false or 0.
  void SetBool(const std::string& name, bool value);
  bool GetBool(const std::string& name) const;
  void SetFloat(const std::string& name, float value);
  float GetFloat(const std::string& name) const;

 private:
  std::string current_;
  std::map<std::string, bool> bools_;
  std::map<std::string, float> floats_;
};

// A named clip of the clip player; length in seconds.
class AnimationClip : public Object {
 public:
  AnimationClip() = default;
  AnimationClip(std::string clipName, float lengthSeconds, bool loop = false);
  const char* TypeName() const override { return "AnimationClip"; }
  float length = 0;
  bool loop = false;
};

// The clip player: plays one of its clips by name. A clip plays from the Play call for its
// length in game time, or until Stop or another Play; a looping clip until Stop. A copy keeps
// the clips and plays nothing.
class Animation : public MediaComponent {
 public:
  Animation() : MediaComponent(MediaKind::Animation) {}
  Animation(const Animation& o) : MediaComponent(o), clips(o.clips) {}
  const char* TypeName() const override { return "Animation"; }

  std::vector<Ref<AnimationClip>> clips;  // scene data

  // The first live clip with that name, or null.
  AnimationClip* GetClip(const std::string& name) const;
  int GetClipCount() const;  // live clips only

  // False (with a warning) when no clip has that name.
  bool Play(const std::string& clipName);
  void Stop();
  bool IsPlaying(const std::string& clipName) const;
  bool isPlaying() const;
  // The clip last played, also once it has run its length; null before a Play or after Stop.
  const AnimationClip* lastPlayed() const { return playing_.get(); }

 private:
  Ref<AnimationClip> playing_;
  float startTime_ = 0;
};

// A 2D skeletal animation: sets a named animation of its skeleton on a track, started from its
// beginning. The skeleton's animation names are scene data; an unknown name is refused with a
// warning. A copy keeps the animation names and has empty tracks.
class SkeletonAnimation : public MediaComponent {
 public:
  SkeletonAnimation() : MediaComponent(MediaKind::Skeleton) {}
  SkeletonAnimation(const SkeletonAnimation& o) : MediaComponent(o), animations(o.animations) {}
  const char* TypeName() const override { return "SkeletonAnimation"; }

  std::vector<std::string> animations;  // the skeleton's animations (scene data)

  // Replaces what the track plays and restarts it, also when it already plays that animation.
  void SetAnimation(int trackIndex, const std::string& animationName, bool loop);
  // The animation on track 0, "" when none.
  const std::string& AnimationName() const;
  const std::string& AnimationName(int trackIndex) const;

 private:
  struct Track {
    std::string name;
    bool loop = false;
  };
  std::vector<Track> tracks_;
};

}  // namespace engine
