/*
 * Advances the time of day and repaints the sky from it. In MobileSkySystem, Awaked records the
 * scene's ambient light, picks a random time and finds the dome renderers. Each Tick then moves
 * the time, chooses two sky textures and a blend, and derives the sun, ambient, fog and cloud
 * colours in that order, since later steps use earlier results. SkySystem keeps no derived
 * colours: its Tick moves the time and Work evaluates four gradients at it.
 */
#include "toolkit/effects/sky.h"

#include <cstddef>
#include <string>

#include "engine/log.h"
#include "engine/platform/random.h"
#include "engine/platform/text_format.h"
#include "nodes/node_value.h"

namespace rEri {

using engine::Color;
using engine::Texture2D;

namespace {

// The two sky textures of the quarter that holds t, and the blend toward the second.
struct SkyPair {
  const engine::Ref<Texture2D>* main = nullptr;
  const engine::Ref<Texture2D>* second = nullptr;
  float blend = 0;
};

// Neighbouring quarters share a texture and meet at the same blend, so the sky does not jump at a
// boundary. Just below 0.25 the blend nears 1, full morning, and at 0.25 the second branch also
// gives 1 toward morning. At 0.5 both sides show pure afternoon, and at 0.75 pure evening.
bool PairFor(const MobileSkySystem& s, float t, SkyPair& out) {
  if (t < 0.25f) {
    out = {&s.nightSky, &s.morningSky, 4 * t};
  } else if (t < 0.5f) {
    // The blend runs backwards here because morning is the second texture but the one being left:
    // t = 0.3 gives 1 - 4 * 0.05 = 0.8, still mostly morning.
    out = {&s.afternoonSky, &s.morningSky, 1 - 4 * (t - 0.25f)};
  } else if (t < 0.75f) {
    out = {&s.afternoonSky, &s.eveningSky, 4 * (t - 0.5f)};
  } else if (t < 1) {
    out = {&s.nightSky, &s.eveningSky, 1 - 4 * (t - 0.75f)};
  } else {
    return false;  // only reachable while the time is frozen
  }
  return true;
}

// A strip or sky texture read at (u, v); a missing one raises, naming its type.
Color Sample(const engine::Ref<Texture2D>& texture, float u, float v) { return texture->GetPixelBilinear(u, v); }

// Weighted brightness of a colour, used to scale the single reflection intensity by a coloured
// factor; white gives 1.
float Grey(Color c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; }

// The renderer's own material; none without a renderer or a material.
engine::Material* OwnMaterial(const engine::Ref<engine::Renderer>& r) {
  engine::Renderer* renderer = r.get();
  return renderer != nullptr ? renderer->material() : nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
void MobileSkySystem::Awaked() {
  // Must run before the first Tick: SetEnvironmentLighting multiplies these recorded colours, and
  // recording them after it had run would tint an already tinted value.
  GetEnvironmentLighting();
  Time(engine::Random::Range(0.0f, 1.0f));
  cloudy = engine::Random::Range(0.0f, 1.0f);
  // Both renderers are looked up before RandomCloud, which needs cr to set the texture.
  if (engine::Transform* t = clearSkyMesh.get()) sr = t->gameObject()->GetComponent<engine::Renderer>();
  if (engine::Transform* t = cloudsMesh.get()) cr = t->gameObject()->GetComponent<engine::Renderer>();
  RandomCloud();
}

void MobileSkySystem::Time(float value) {
  time = value;
  // Sets the angle outright from the start angles, while Tick turns the pivots by steps. At 0.25
  // the sun pivot stands 90 degrees past sunStartAngles.
  if (engine::Transform* p = pivotSun.get()) p->localEulerAngles(sunStartAngles + engine::Vector3(value * 360, 0, 0));
  if (engine::Transform* p = pivotMoon.get()) p->localEulerAngles(moonStartAngles + engine::Vector3(value * 360, 0, 0));
}

void MobileSkySystem::RandomCloud() {
  if (engine::Transform* t = cloudsMesh.get())
    t->Rotate(engine::Vector3::up, static_cast<float>(engine::Random::Range(0, 360)));
  if (clouds.empty()) {
    // Nothing to choose from: the texture stays.
    if (!warnedNoClouds_)
      engine::Debug::LogWarning(detail::ObjectName(this) + ":RandomCloud:no cloud textures", this);
    warnedNoClouds_ = true;
    return;
  }
  // The upper bound is the list size, so the pick relies on the integer range leaving out its end.
  const int pick = engine::Random::Range(0, static_cast<int>(clouds.size()));
  if (engine::Material* m = OwnMaterial(cr)) m->SetTexture("_MainTex", clouds[static_cast<std::size_t>(pick)].get());
}

void MobileSkySystem::GetEnvironmentLighting() {
  ambientSkyColor = engine::RenderSettings::ambientSkyColor();
  ambientEquatorColor = engine::RenderSettings::ambientEquatorColor();
  ambientGroundColor = engine::RenderSettings::ambientGroundColor();
  reflectionIntensity = engine::RenderSettings::reflectionIntensity();
}

void MobileSkySystem::SetEnvironmentLighting() {
  // The strip is read only when the sky does not drive the effects, so customAmbientLight may stay
  // unset in that mode.
  const Color factor = useSkyForEffects ? aLerpedColor : Sample(customAmbientLight, time, 0.5f);
  engine::RenderSettings::ambientSkyColor(ambientSkyColor * factor);
  engine::RenderSettings::ambientEquatorColor(ambientEquatorColor * factor);
  engine::RenderSettings::ambientGroundColor(ambientGroundColor * factor);
  engine::RenderSettings::reflectionIntensity(reflectionIntensity * Grey(factor));
}

void MobileSkySystem::IsNight() {
  // Night is narrower than the moonlight hours in Tick: at 0.8 the moon light is on but this still
  // reports false.
  if (yNode::NodeObject::NodeBool* n = isNight.get()) n->Value(time > 0.85f || time < 0.2f);
}

void MobileSkySystem::Tick(float tickTime) {
  if (dayInterval > 0) {
    // The fraction of a day that passed. With the default 1800, a tick of 5 seconds turns both
    // pivots by 5 / 1800 * 360 = 1 degree.
    const float step = tickTime / dayInterval;
    time = engine::Mathf::Repeat(time + step, 1);
    if (engine::Transform* p = pivotSun.get()) p->Rotate(engine::Vector3(step * 360, 0, 0));
    if (engine::Transform* p = pivotMoon.get()) p->Rotate(engine::Vector3(step * 360, 0, 0));
  }
  if (engine::Transform* t = cloudsMesh.get()) t->Rotate(engine::Vector3(0, cloudsSpeed * tickTime, 0));

  SkyPair pair;
  // When no pair is found, the dome keeps its textures and the sky colours keep their last values;
  // the rest of the tick still runs.
  if (PairFor(*this, time, pair)) {
    if (engine::Material* m = OwnMaterial(sr)) {
      m->SetTexture("_MainTex", pair.main->get());
      m->SetTexture("_Texture2", pair.second->get());
      m->SetFloat("_Blend", pair.blend);
    }
    if (useSkyForEffects) {
      mainColor = Sample(*pair.main, 0.5f, pixelCorrect);
      secondColor = Sample(*pair.second, 0.5f, pixelCorrect);
      lerpedColor = Color::Lerp(mainColor, secondColor, pair.blend);
      aMainColor = Sample(*pair.main, 0.5f, ambientCorrect);
      aSecondColor = Sample(*pair.second, 0.5f, ambientCorrect);
      aLerpedColor = Color::Lerp(aMainColor, aSecondColor, pair.blend);
    }
  }

  // Read on each tick whatever the flags say, so sunColorGradient must be assigned.
  const Color sun = Sample(sunColorGradient, time, 0.5f);
  SetEnvironmentLighting();
  engine::RenderSettings::fogColor(useSkyForFog ? lerpedColor : Sample(customFogColor, time, 0.5f));

  Color tint = useSkyForClouds ? sun : Sample(customCloudsTint, time, 0.5f);
  // Cloudiness scales the alpha alone, so at cloudy = 0 the clouds vanish whatever their tint.
  tint.a *= cloudy;
  if (engine::Material* m = OwnMaterial(cr)) m->SetColor("_TintColor", tint);
  if (tint.a > 0) {
    // Armed while the clouds show and cleared at the first hidden tick, so one fade-out changes
    // the texture once rather than on each hidden tick.
    canChangeCloud = true;
  } else if (canChangeCloud) {
    // The clouds cannot be seen: a new texture now goes unnoticed.
    canChangeCloud = false;
    RandomCloud();
  }

  if (engine::Light* l = sunDirectLight.get()) l->color = sun;
  if (engine::SpriteRenderer* b = billboardSun.get()) b->color(sun);
  // The two lights overlap around dawn and dusk: between 0.23 and 0.26, and between 0.74 and 0.78,
  // both are on.
  if (engine::Light* l = sunDirectLight.get()) l->enabled(time > 0.23f && time < 0.78f);
  if (engine::Light* l = moonDirectLight.get()) l->enabled(time > 0.74f || time < 0.26f);
  IsNight();
}

// ---------------------------------------------------------------------------------------------
void SkySystem::Tick(float tickTime) {
  // Written as a negation so that a NaN length is refused too, before the division below.
  if (!(dayInterval > 0)) {
    if (!warnedInterval_)
      engine::Debug::LogWarning(
          detail::ObjectName(this) + ":Tick:dayInterval must be above 0, was " + engine::text::FloatToString(dayInterval), this);
    warnedInterval_ = true;
    return;
  }
  // A valid tick re-arms the warning, so a length that turns bad again is reported again.
  warnedInterval_ = false;
  time = engine::Mathf::Repeat(time + tickTime / dayInterval, 1);
  Work();
}

void SkySystem::Work() {
  // Reads the current time without moving it, so OnValidated can call Work to show edited
  // gradients at once.
  const auto paint = [this](const engine::Ref<engine::Renderer>& dome, const engine::Gradient& g) {
    if (engine::Material* m = OwnMaterial(dome)) m->SetColor("_Color", g.Evaluate(time));
  };
  paint(domeStar, gradientStar);
  paint(domeSky, gradientSky);
  paint(domeCloud, gradientCloud);
  paint(domeFog, gradientFog);
}

}  // namespace rEri
