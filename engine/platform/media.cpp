/*
 * Keeps named material properties, counts a material's users, and evaluates gradients and curves.
 * Keys are sorted by time when they are set, and both Evaluate methods rely on that order to find
 * the two keys around a time. Materials made by Instance are destroyed through Release, while the
 * count alone never ends any other material.
 */
#include "engine/platform/media.h"

#include <algorithm>
#include <cmath>

#include "engine/platform/texture.h"

namespace engine {

// Leaves out users_ and instance_, which start at 0 and false, so a copy of a run-time instance is
// not one itself until Instance marks it.
Material::Material(const Material& o)
    : Object(o), colors_(o.colors_), floats_(o.floats_), textures_(o.textures_), offsets_(o.offsets_) {}

Material* Material::Instance(const Material& source) {
  Material* m = New<Material>(source);
  m->name(source.name() + " (Instance)");
  m->instance_ = true;
  return m;
}

namespace {

template <class Map, class T>
T Read(const Map& map, const std::string& name, T fallback) {
  const auto it = map.find(name);
  return it == map.end() ? fallback : T(it->second);
}

template <class Map, class T>
void Write(Map& map, const std::string& name, T value) {
  const auto it = map.find(name);
  if (it != map.end()) {
    it->second = value;
    return;
  }
  map.emplace(name, value);
}

}  // namespace

Color Material::GetColor(const std::string& name) const { return Read(colors_, name, Color(0, 0, 0, 0)); }
void Material::SetColor(const std::string& name, Color value) { Write(colors_, name, value); }
float Material::GetFloat(const std::string& name) const { return Read(floats_, name, 0.0f); }
void Material::SetFloat(const std::string& name, float value) { Write(floats_, name, value); }

Texture* Material::GetTexture(const std::string& name) const {
  const auto it = textures_.find(name);
  return it == textures_.end() ? nullptr : it->second.get();
}

void Material::SetTexture(const std::string& name, Texture* value) { Write(textures_, name, Ref<Texture>(value)); }
Vector2 Material::GetTextureOffset(const std::string& name) const { return Read(offsets_, name, Vector2()); }
void Material::SetTextureOffset(const std::string& name, Vector2 value) { Write(offsets_, name, value); }

void Material::Release() {
  // An extra Release cannot take the count below 0, but on a run-time copy without users it still
  // goes on to the destroy below.
  if (users_ > 0) --users_;
  if (users_ == 0 && instance_ && IsAlive()) Destroy(this);
}

Gradient::Gradient() : colorKeys_{{Color::white, 0}, {Color::white, 1}}, alphaKeys_{{1, 0}, {1, 1}} {}

void Gradient::SetKeys(std::vector<GradientColorKey> colors, std::vector<GradientAlphaKey> alphas) {
  // Stable, so keys that share a time keep their given order and can form a hard step: with B then
  // C at 0.5, a blend reads B at 0.5 and starts from C just after it.
  std::stable_sort(colors.begin(), colors.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
  std::stable_sort(alphas.begin(), alphas.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
  colorKeys_ = std::move(colors);
  alphaKeys_ = std::move(alphas);
}

namespace {

// The keys' value at t: `lerp` blends two values by a fraction.
template <class Key, class T, class Value, class Mix>
T Sample(const std::vector<Key>& keys, float t, GradientMode mode, T none, Value value, Mix lerp) {
  if (keys.empty()) return none;
  if (t <= keys.front().time) return value(keys.front());
  if (t >= keys.back().time) return value(keys.back());
  // Past the two end tests t lies strictly between the first and last key, so a match exists and
  // has a key before it.
  const auto hi = std::find_if(keys.begin(), keys.end(), [t](const Key& k) { return k.time >= t; });
  if (mode == GradientMode::Fixed || hi->time == t) return value(*hi);
  const Key& a = *(hi - 1);
  const float span = hi->time - a.time;
  // For alpha 1 at time 0 and 0 at time 0.5, t = 0.125 gives the fraction 0.25 and so 0.75; Fixed
  // would have returned 0.
  return span > 0 ? lerp(value(a), value(*hi), (t - a.time) / span) : value(*hi);
}

}  // namespace

Color Gradient::Evaluate(float time) const {
  // The NaN test comes first because clamp would pass NaN through.
  const float t = std::isnan(time) ? 0.0f : std::clamp(time, 0.0f, 1.0f);
  Color c = Sample(
      colorKeys_, t, mode, Color::white, [](const GradientColorKey& k) { return k.color; },
      [](Color a, Color b, float f) { return Color::LerpUnclamped(a, b, f); });
  // Replaces the alpha blended from the colour keys, so the alpha stored in a colour key has no
  // effect.
  c.a = Sample(
      alphaKeys_, t, mode, 1.0f, [](const GradientAlphaKey& k) { return k.alpha; },
      [](float a, float b, float f) { return a + (b - a) * f; });
  return c;
}

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) { this->keys(std::move(keys)); }

void AnimationCurve::keys(std::vector<Keyframe> k) {
  std::stable_sort(k.begin(), k.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
  keys_ = std::move(k);
}

AnimationCurve* AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
  // Equal times would divide by zero, so they get flat tangents.
  const float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
  return New<AnimationCurve>(std::vector<Keyframe>{{t0, v0, slope, slope}, {t1, v1, slope, slope}});
}

float AnimationCurve::Evaluate(float time) const {
  if (keys_.empty()) return 0;
  if (time <= keys_.front().time) return keys_.front().value;
  if (time >= keys_.back().time) return keys_.back().value;
  // Takes the first key strictly later than the time, so where inner keys share a time the last of
  // them supplies the value there.
  const auto hi = std::upper_bound(keys_.begin(), keys_.end(), time,
                                   [](float t, const Keyframe& k) { return t < k.time; });
  const Keyframe& a = *(hi - 1);
  const Keyframe& b = *hi;
  const float dt = b.time - a.time;
  if (dt <= 0) return b.value;
  const float s = (time - a.time) / dt;
  const float s2 = s * s, s3 = s2 * s;
  const float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
  // Tangents are slopes per unit of time, hence the factor dt. Linear(0, 0, 2, 4) at time 1 has s
  // = 0.5 and slope 2: 0 + 0.5 + 2 - 0.5 = 2, on the line.
  return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

}  // namespace engine
