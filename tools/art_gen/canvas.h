#pragma once
// A supersampled drawing surface in world units (y up, origin at the centre) and the distance
// shapes the drawings are made of. Every shape is a signed distance, negative inside, so edges
// come out anti-aliased and shapes combine with min/max.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

namespace art_gen {

inline constexpr int kPixelsPerUnit = 128;
inline constexpr int kSupersample = 4;  // sub-pixels per pixel along each axis

struct V2 {
  float x = 0, y = 0;
};
inline V2 operator+(V2 a, V2 b) { return {a.x + b.x, a.y + b.y}; }
inline V2 operator-(V2 a, V2 b) { return {a.x - b.x, a.y - b.y}; }
inline V2 operator*(V2 a, float k) { return {a.x * k, a.y * k}; }
inline float Dot(V2 a, V2 b) { return a.x * b.x + a.y * b.y; }
inline float Length(V2 a) { return std::sqrt(Dot(a, a)); }
// `p` turned by `degrees` counter-clockwise about `c`.
V2 Rotate(V2 p, float degrees, V2 c = {});

// Straight (not premultiplied) colour, each channel 0..1.
struct Rgba {
  float r = 0, g = 0, b = 0, a = 1;
};
Rgba Hex(std::uint32_t rgb, float alpha = 1);
Rgba Mix(Rgba a, Rgba b, float t);
// Towards white for k > 0, towards black for k < 0 (|k| up to 1).
Rgba Shade(Rgba c, float k);
Rgba WithAlpha(Rgba c, float a);

float Clamp01(float v);
float Smoothstep(float e0, float e1, float v);

using Sdf = std::function<float(V2)>;
using Shader = std::function<Rgba(V2)>;

// Shapes: distance from p, negative inside.
float Circle(V2 p, V2 c, float r);
float Ellipse(V2 p, V2 c, V2 radii);  // close to the true distance for mild ellipses
float Box(V2 p, V2 c, V2 half, float corner = 0);
float Segment(V2 p, V2 a, V2 b, float halfWidth);
// A stroke along the arc of radius r about c from angle a0 to a1 (degrees, counter-clockwise).
float Arc(V2 p, V2 c, float r, float a0, float a1, float halfWidth);
float Polygon(V2 p, const std::vector<V2>& points);
float Ring(V2 p, V2 c, float r, float halfWidth);
// Smooth union with blend radius k.
float SmoothMin(float a, float b, float k);

class Canvas {
 public:
  // A picture of w x h world units; its pixel size is the units at kPixelsPerUnit, rounded.
  // Large smooth pictures need fewer sub-pixels.
  // `pixelsPerUnit` other than kPixelsPerUnit draws a picture designed at one size for another:
  // the window shows every picture at kPixelsPerUnit.
  Canvas(float w, float h, int supersample = kSupersample, float pixelsPerUnit = kPixelsPerUnit);
  int width() const { return width_; }
  int height() const { return height_; }
  float halfWidth() const { return halfW_; }
  float halfHeight() const { return halfH_; }

  // Paints the shader's colour where the shape is, over what is there. `feather` widens the edge
  // (world units) for soft shapes; 0 keeps it one sub-pixel.
  void Fill(const Sdf& shape, const Shader& shader, float feather = 0);
  void Fill(const Sdf& shape, Rgba colour, float feather = 0);

  // RGBA8 straight alpha, rows top first, each pixel the mean of its sub-pixels.
  std::vector<std::uint8_t> Resolve() const;

 private:
  int ss_, width_, height_, subW_, subH_;
  float halfW_, halfH_, step_;
  std::vector<float> px_;  // premultiplied RGBA per sub-pixel, rows top first
};

}  // namespace art_gen
