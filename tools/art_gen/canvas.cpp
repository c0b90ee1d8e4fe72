/*
 * Evaluates shapes and colours at the centre of each sub-pixel, blends them in premultiplied
 * floats, and averages them into bytes at the end. A drawing is a series of Fill calls on one
 * Canvas, each covering the earlier ones by its alpha, followed by Resolve, which only reads. The
 * shape functions share one sign rule, on which Fill's edge coverage depends.
 */
#include "tools/art_gen/canvas.h"

#include <numbers>

namespace art_gen {

namespace {
constexpr float kDeg = std::numbers::pi_v<float> / 180.0f;
}

V2 Rotate(V2 p, float degrees, V2 c) {
  const float s = std::sin(degrees * kDeg), k = std::cos(degrees * kDeg);
  const V2 d = p - c;
  return {c.x + d.x * k - d.y * s, c.y + d.x * s + d.y * k};
}

Rgba Hex(std::uint32_t rgb, float alpha) {
  return {static_cast<float>((rgb >> 16) & 0xff) / 255.0f, static_cast<float>((rgb >> 8) & 0xff) / 255.0f,
          static_cast<float>(rgb & 0xff) / 255.0f, alpha};
}

Rgba Mix(Rgba a, Rgba b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Rgba Shade(Rgba c, float k) {
  const Rgba towards = k >= 0 ? Rgba{1, 1, 1, c.a} : Rgba{0, 0, 0, c.a};
  return Mix(c, towards, std::fabs(k));
}

Rgba WithAlpha(Rgba c, float a) { return {c.r, c.g, c.b, a}; }

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

float Smoothstep(float e0, float e1, float v) {
  const float t = Clamp01((v - e0) / (e1 - e0));
  return t * t * (3 - 2 * t);
}

float Circle(V2 p, V2 c, float r) { return Length(p - c) - r; }

// Measures in units of the radii, then scales back by the smaller one. The zero line is exact;
// away from it the value is approximate.
float Ellipse(V2 p, V2 c, V2 radii) {
  const V2 d = p - c;
  const V2 q{d.x / radii.x, d.y / radii.y};
  const float k = Length(q);
  return (k - 1) * std::min(radii.x, radii.y);
}

// The box is shrunk by `corner` and the result grown again, which rounds the corners. With half
// {2, 1}, corner 0 and a point 3 to the right, d is {1, -1} and the distance is 1.
float Box(V2 p, V2 c, V2 half, float corner) {
  const V2 d{std::fabs(p.x - c.x) - half.x + corner, std::fabs(p.y - c.y) - half.y + corner};
  const V2 out{std::max(d.x, 0.0f), std::max(d.y, 0.0f)};
  return Length(out) + std::min(std::max(d.x, d.y), 0.0f) - corner;
}

float Segment(V2 p, V2 a, V2 b, float halfWidth) {
  const V2 pa = p - a, ba = b - a;
  const float len2 = Dot(ba, ba);
  // A segment of zero length would divide by zero; with h at 0 it becomes a circle about `a`.
  const float h = len2 > 0 ? Clamp01(Dot(pa, ba) / len2) : 0;
  return Length(pa - ba * h) - halfWidth;
}

float Arc(V2 p, V2 c, float r, float a0, float a1, float halfWidth) {
  const V2 d = p - c;
  float angle = std::atan2(d.y, d.x) / kDeg;
  float span = a1 - a0;
  // Brings the angle into 0..360 counted from a0. For an arc from 200 to 340, straight down is
  // -90: the remainder -290 becomes 70, which is within the span of 140. Outside the span, the
  // distance to the nearer end gives round caps.
  float rel = std::fmod(angle - a0, 360.0f);
  if (rel < 0) rel += 360.0f;
  if (rel <= span) return std::fabs(Length(d) - r) - halfWidth;
  const V2 e0 = c + V2{std::cos(a0 * kDeg), std::sin(a0 * kDeg)} * r;
  const V2 e1 = c + V2{std::cos(a1 * kDeg), std::sin(a1 * kDeg)} * r;
  return std::min(Length(p - e0), Length(p - e1)) - halfWidth;
}

// Needs at least one point, and neighbouring points must differ because each edge divides by its
// squared length. The distance is the smallest over the edges, and the sign flips at each edge
// crossing, so either winding works.
float Polygon(V2 p, const std::vector<V2>& v) {
  float d = Dot(p - v[0], p - v[0]);
  float s = 1;
  for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
    const V2 e = v[j] - v[i], w = p - v[i];
    const V2 b = w - e * Clamp01(Dot(w, e) / Dot(e, e));
    d = std::min(d, Dot(b, b));
    const bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = e.x * w.y > e.y * w.x;
    if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
  }
  return s * std::sqrt(d);
}

float Ring(V2 p, V2 c, float r, float halfWidth) { return std::fabs(Length(p - c) - r) - halfWidth; }

// Where a and b are equal, h is 0.5 and the result dips k / 4 below them; once they differ by k or
// more it is the plain minimum. k must not be zero.
float SmoothMin(float a, float b, float k) {
  const float h = Clamp01(0.5f + 0.5f * (b - a) / k);
  return b + (a - b) * h - k * h * (1 - h);
}

// The half sizes come from the rounded pixel counts, not from w and h: 0.12 units at 128 is 15
// pixels, so halfW_ is about 0.0586. This keeps the sample grid centred on the origin.
Canvas::Canvas(float w, float h, int supersample, float pixelsPerUnit)
    : ss_(std::clamp(supersample, 1, 8)),
      width_(std::max(1, static_cast<int>(std::lround(w * pixelsPerUnit)))),
      height_(std::max(1, static_cast<int>(std::lround(h * pixelsPerUnit)))),
      subW_(width_ * ss_),
      subH_(height_ * ss_),
      halfW_(static_cast<float>(width_) / pixelsPerUnit / 2),
      halfH_(static_cast<float>(height_) / pixelsPerUnit / 2),
      step_(1.0f / (pixelsPerUnit * static_cast<float>(ss_))),
      px_(static_cast<std::size_t>(subW_) * subH_ * 4, 0.0f) {}

void Canvas::Fill(const Sdf& shape, const Shader& shader, float feather) {
  const float edge = std::max(feather, step_);
  for (int sy = 0; sy < subH_; ++sy) {
    const float y = halfH_ - (static_cast<float>(sy) + 0.5f) * step_;
    float* row = &px_[static_cast<std::size_t>(sy) * subW_ * 4];
    for (int sx = 0; sx < subW_; ++sx) {
      const V2 p{-halfW_ + (static_cast<float>(sx) + 0.5f) * step_, y};
      const float d = shape(p);
      // Coverage is one half on the outline, full at edge / 2 inside and zero at edge / 2 outside.
      const float cover = Clamp01(0.5f - d / edge);
      if (cover <= 0) continue;
      const Rgba c = shader(p);
      const float a = Clamp01(c.a) * cover;
      if (a <= 0) continue;
      float* o = row + sx * 4;
      const float keep = 1 - a;
      o[0] = c.r * a + o[0] * keep;
      o[1] = c.g * a + o[1] * keep;
      o[2] = c.b * a + o[2] * keep;
      o[3] = a + o[3] * keep;
    }
  }
}

void Canvas::Fill(const Sdf& shape, Rgba colour, float feather) {
  Fill(shape, [colour](V2) { return colour; }, feather);
}

std::vector<std::uint8_t> Canvas::Resolve() const {
  std::vector<std::uint8_t> out(static_cast<std::size_t>(width_) * height_ * 4);
  const float count = static_cast<float>(ss_ * ss_);
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      float sum[4] = {0, 0, 0, 0};
      for (int j = 0; j < ss_; ++j) {
        const float* row = &px_[(static_cast<std::size_t>(y * ss_ + j) * subW_ + x * ss_) * 4];
        for (int i = 0; i < ss_ * 4; ++i) sum[i % 4] += row[i];
      }
      // Averaging premultiplied values keeps empty sub-pixels from darkening an edge. Red covering
      // half a pixel sums to 0.5 red and 0.5 alpha, and the division restores full red. Zero alpha
      // yields black instead of a division by zero.
      const float a = sum[3] / count;
      std::uint8_t* o = &out[(static_cast<std::size_t>(y) * width_ + x) * 4];
      for (int c = 0; c < 3; ++c) {
        const float v = a > 0 ? sum[c] / count / a : 0;
        o[c] = static_cast<std::uint8_t>(std::lround(Clamp01(v) * 255));
      }
      o[3] = static_cast<std::uint8_t>(std::lround(Clamp01(a) * 255));
    }
  }
  return out;
}

}  // namespace art_gen
