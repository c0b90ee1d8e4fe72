#pragma once
// Lights and the scene's render settings, kept as recorded state: nothing is lit here, the
// back end and the tests read what the components set.
#include "engine/math.h"
#include "engine/scene.h"

namespace engine {

enum class LightType { Spot, Directional, Point, Area };

// A light source; it shines while enabled on an active object.
class Light : public Component {
 public:
  const char* TypeName() const override { return "Light"; }
  LightType type = LightType::Directional;
  Color color = Color::white;
  float intensity = 1;
};

enum class FogMode { Linear, Exponential, ExponentialSquared };

// The scene-wide ambient, reflection and fog settings. One set per process, main thread only.
class RenderSettings {
 public:
  static Color ambientSkyColor() { return s().ambientSky; }
  static void ambientSkyColor(Color c) { s().ambientSky = c; }
  static Color ambientEquatorColor() { return s().ambientEquator; }
  static void ambientEquatorColor(Color c) { s().ambientEquator = c; }
  static Color ambientGroundColor() { return s().ambientGround; }
  static void ambientGroundColor(Color c) { s().ambientGround = c; }
  static float reflectionIntensity() { return s().reflectionIntensity; }
  static void reflectionIntensity(float v) { s().reflectionIntensity = v; }
  static bool fog() { return s().fog; }
  static void fog(bool on) { s().fog = on; }
  static FogMode fogMode() { return s().fogMode; }
  static void fogMode(FogMode m) { s().fogMode = m; }
  static Color fogColor() { return s().fogColor; }
  static void fogColor(Color c) { s().fogColor = c; }
  static float fogDensity() { return s().fogDensity; }
  static void fogDensity(float v) { s().fogDensity = v; }

  // Back to the defaults of a new scene.
  static void ResetForTests() { s() = {}; }

 private:
  struct State {
    Color ambientSky{0.212f, 0.227f, 0.259f, 1};
    Color ambientEquator{0.114f, 0.125f, 0.133f, 1};
    Color ambientGround{0.047f, 0.043f, 0.035f, 1};
    float reflectionIntensity = 1;
    bool fog = false;
    FogMode fogMode = FogMode::ExponentialSquared;
    Color fogColor{0.5f, 0.5f, 0.5f, 1};
    float fogDensity = 0.01f;
  };
  static State& s() {
    static State state;
    return state;
  }
};

}  // namespace engine
