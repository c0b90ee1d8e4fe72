#pragma once
// Day cycles. MobileSkySystem blends four sky textures by the quarter of the day, turns the sun
// and moon pivots, and colours the sun, fog, clouds and ambient light from colour strips or the
// sky itself; SkySystem colours four domes from gradients. Time of day runs 0..1 and wraps.
#include <vector>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/platform/lighting.h"
#include "engine/platform/media.h"
#include "engine/platform/renderer.h"
#include "engine/platform/texture.h"
#include "engine/scene.h"
#include "runtime/tick.h"

namespace rEri {

namespace yNode::NodeObject {
class NodeBool;
}

class MobileSkySystem : public BaseTick {
 public:
  MobileSkySystem() = default;
  MobileSkySystem(const MobileSkySystem&) = default;
  const char* TypeName() const override { return "MobileSkySystem"; }

  float dayInterval = 1800;  // seconds of tick time per day; 0 or below freezes the time
  float time = 0.4f;
  engine::Ref<engine::Texture2D> morningSky, afternoonSky, eveningSky, nightSky;
  bool useSkyForEffects = false;
  bool useSkyForClouds = false;
  bool useSkyForFog = false;
  float pixelCorrect = 0.5f;    // texture row of the sky colour
  float ambientCorrect = 0.6f;  // texture row of the ambient colour
  // Colour strips sampled at (time, 0.5).
  engine::Ref<engine::Texture2D> customAmbientLight, customFogColor, customCloudsTint, sunColorGradient;
  std::vector<engine::Ref<engine::Texture2D>> clouds;
  engine::Ref<engine::Transform> cloudsMesh;
  float cloudsSpeed = 0.333f;  // degrees per second of tick time
  engine::Ref<engine::Transform> clearSkyMesh;
  bool affectTerrain = false;  // not read
  engine::Color mainColor, secondColor, lerpedColor = engine::Color::grey;
  engine::Color aMainColor, aSecondColor, aLerpedColor = engine::Color::grey;
  engine::Ref<engine::Renderer> sr, cr;  // sky dome, cloud dome
  float cloudy = 0;
  engine::Vector3 sunStartAngles{-90, 270, 0};
  engine::Vector3 moonStartAngles{90, 0, 0};
  engine::Ref<engine::Transform> pivotSun, pivotMoon;
  engine::Ref<engine::SpriteRenderer> billboardSun;
  engine::Ref<engine::SpriteRenderer> billboardMoon;  // not read
  engine::Ref<engine::Light> sunDirectLight, moonDirectLight;
  float sunValue = 0, moonValue = 0;  // not read
  bool canChangeCloud = false;
  engine::Ref<yNode::NodeObject::NodeBool> isNight;
  engine::Color ambientSkyColor, ambientEquatorColor, ambientGroundColor;
  float reflectionIntensity = 0;

  float Time() const { return time; }
  // Also places both pivots for that time.
  void Time(float value);
  float Cloudy() const { return cloudy; }
  void Cloudy(float value) { cloudy = value; }

  void Tick(float tickTime) override;
  // Turns the cloud dome by a random whole degree and gives it a random cloud texture.
  void RandomCloud();
  void GetEnvironmentLighting();
  void SetEnvironmentLighting();
  void IsNight();

 protected:
  void Awaked() override;

 private:
  bool warnedNoClouds_ = false;
};

class SkySystem : public BaseTick {
 public:
  SkySystem() = default;
  SkySystem(const SkySystem&) = default;
  const char* TypeName() const override { return "SkySystem"; }

  float dayInterval = 1440;  // seconds of tick time per day; must be above 0
  float time = 0;
  engine::Ref<engine::Renderer> domeStar, domeSky, domeCloud, domeFog;
  engine::Gradient gradientStar, gradientSky, gradientCloud, gradientFog;

  // Without a positive day length it is reported and does nothing.
  void Tick(float tickTime) override;
  // Each dome's "_Color" from its gradient at the current time; a missing dome is skipped.
  void Work();

  void OnValidated() override { Work(); }

 private:
  bool warnedInterval_ = false;
};

}  // namespace rEri
