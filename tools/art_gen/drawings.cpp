/*
 * Turns a picture name into pixels: Draw looks the name up in a table of sizes and drawing
 * functions, makes a Canvas of that size, runs the function on it and resolves the result. The
 * table is filled on first use and stays fixed afterwards. Drawing functions paint from back to
 * front, so the order of fills inside them is part of the picture. Irregular placement comes from
 * a hash with fixed seeds, which makes a picture repeat exactly.
 */
#include "tools/art_gen/drawings.h"

#include <cmath>
#include <functional>
#include <map>
#include <numbers>

#include "tools/art_gen/canvas.h"
#include "tools/art_gen/palette.h"

namespace art_gen {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
// Bubble pictures are designed on a cell of kBubbleCell units and shown on the board's cell,
// kBoardCell world units (the board's pitch on the 9:16 view).
constexpr float kBubbleCell = 0.88f;
constexpr float kBoardCell = 0.48f;
// Works out at about 69.8 pixels per unit. A cell of 0.88 units then becomes 61 pixels, which is
// about 0.48 units when shown at kPixelsPerUnit.
constexpr float kCellPixelsPerUnit = kPixelsPerUnit * kBoardCell / kBubbleCell;
// Just under half of kBubbleCell, 0.44, so a bubble nearly fills its cell but keeps its edge
// inside the picture.
constexpr float kBubbleRadius = 0.43f;
// Light falls from the upper left.
const V2 kLight{-0.62f, 0.78f};

// Colours shared by every picture.
const Rgba kWhite{1, 1, 1, 1};
const Rgba kInk = Hex(0x2a1d3a);  // outlines and dark marks
const Rgba kGold = Hex(0xf6b92b);
const Rgba kSteel = Hex(0x9aa7b8);
const Rgba kCream = Hex(0xfff4dc);

// The index goes straight into the colour table, so it must be a valid one; the callers here pass
// 0 to 5.
Rgba Palette(int i) {
  const auto& c = art_palette::kBubbleColours[static_cast<std::size_t>(i)];
  return Hex(static_cast<std::uint32_t>(c.r) << 16 | static_cast<std::uint32_t>(c.g) << 8 | c.b);
}

// A repeatable hash noise in 0..1 from a lattice point.
float Noise(int x, int y, int seed) {
  // Done in unsigned arithmetic because the products overflow and must wrap. Negative lattice
  // coordinates convert to large unsigned values and hash just as well.
  std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u +
                    static_cast<std::uint32_t>(seed) * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  // Keeps 24 bits, which a float holds exactly, so both 0 and 1 can be reached.
  return static_cast<float>(h & 0xffffff) / static_cast<float>(0xffffff);
}

// Smooth value noise over world units at `scale` cells per unit.
float SmoothNoise(V2 p, float scale, int seed) {
  const float fx = p.x * scale, fy = p.y * scale;
  // Floor, not a plain cast, because a cast rounds towards zero and would merge the cells on both
  // sides of the origin. At fx = -0.3 the cell is -1 and the fraction 0.7.
  const int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
  // Smoothing the fraction makes the slope zero at the lattice lines, so neighbouring cells join
  // without a crease; 0.7 becomes 0.784.
  const float tx = Smoothstep(0, 1, fx - static_cast<float>(x0)), ty = Smoothstep(0, 1, fy - static_cast<float>(y0));
  const float a = Noise(x0, y0, seed), b = Noise(x0 + 1, y0, seed), c = Noise(x0, y0 + 1, seed),
              d = Noise(x0 + 1, y0 + 1, seed);
  // Blends along x on the lower and the upper lattice row, then between the two rows by ty.
  return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

// ---- building blocks ------------------------------------------------------------------------

// A lit sphere: the base colour at its centre, lighter towards the light, darker at the far rim.
Shader BallShade(V2 c, float r, Rgba base, float contrast = 1) {
  // Works on the offset in radii, so equal settings look alike at any size. At the centre both
  // terms are zero and the base colour comes out unchanged. The rim term is a cube, so halfway out
  // it is only 0.125 and the darkening gathers near the edge.
  return [=](V2 p) {
    const V2 q = (p - c) * (1 / r);
    const float facing = Dot(q, kLight);
    const float rim = std::pow(Clamp01(Length(q)), 3.0f);
    Rgba col = facing > 0 ? Shade(base, 0.32f * contrast * facing) : Shade(base, 0.30f * contrast * facing);
    col = Shade(col, -0.30f * contrast * rim);
    return col;
  };
}

// The glossy highlight and rim light every round body gets.
void Gloss(Canvas& cv, V2 c, float r, float strength = 1) {
  // Offsets, radii and feathers are multiples of r, so the highlight scales with the body. The
  // crescent at the end is a ring cut by a half-plane: max keeps only the part of the ring lying
  // at least about 0.35 r away from the light.
  const V2 spot = c + V2{-0.36f * r, 0.42f * r};
  // Turning the sample point by -35 degrees turns the drawn ellipse by +35, counter-clockwise. The
  // same inversion holds wherever a shape here receives a rotated point.
  cv.Fill([=](V2 p) { return Ellipse(Rotate(p, -35, spot), spot, {0.34f * r, 0.19f * r}); },
          WithAlpha(kWhite, 0.55f * strength), 0.10f * r);
  cv.Fill([=](V2 p) { return Circle(p, spot + V2{-0.04f * r, 0.03f * r}, 0.08f * r); }, WithAlpha(kWhite, 0.9f * strength),
          0.03f * r);
  // Light bounced back at the lower right.
  cv.Fill([=](V2 p) { return std::max(Ring(p, c, 0.82f * r, 0.05f * r), Dot(p - c, kLight) + 0.35f * r); },
          WithAlpha(kWhite, 0.22f * strength), 0.06f * r);
}

// A shaded glossy ball with a thin darker outline.
void Ball(Canvas& cv, V2 c, float r, Rgba base, float contrast = 1) {
  cv.Fill([=](V2 p) { return Circle(p, c, r); }, Shade(base, -0.55f));
  // The cap keeps small balls from becoming mostly outline. A bubble of radius 0.43 gets 0.022, an
  // aim dot of 0.055 gets 0.00825; the switch is at a radius near 0.147.
  const float line = std::min(0.022f, 0.15f * r);
  // The outline is what remains visible of the dark disc beneath, so this smaller disc must come
  // second, and the gloss after it.
  cv.Fill([=](V2 p) { return Circle(p, c, r - line); }, BallShade(c, r, base, contrast));
  Gloss(cv, c, r);
}

void Bubble(Canvas& cv, Rgba base) { Ball(cv, {}, kBubbleRadius, base); }

// A clear glass shell: tinted edge, see-through middle.
void GlassShell(Canvas& cv, V2 c, float r, Rgba tint) {
  cv.Fill([=](V2 p) { return Circle(p, c, r); },
          [=](V2 p) {
            // The fourth power keeps the middle clear: alpha is 0.12 at the centre, about 0.15
            // halfway out and 0.62 at the edge.
            const float k = Clamp01(Length(p - c) / r);
            return WithAlpha(Mix(kWhite, tint, 0.5f), 0.12f + 0.5f * std::pow(k, 4.0f));
          });
  // The ring is centred its own half width inside r, so its outer side lands on the shell's edge.
  cv.Fill([=](V2 p) { return Ring(p, c, r - 0.012f, 0.012f); }, WithAlpha(Shade(tint, -0.3f), 0.8f));
  Gloss(cv, c, r, 0.9f);
}

// A mark with a dark outline of `line` world units around it.
void Mark(Canvas& cv, const Sdf& shape, const Shader& fill, float line = 0.022f, Rgba ink = kInk) {
  // Subtracting from a distance grows the shape on every side. The fill painted next covers the
  // original area, so the outline shows only outside it and a marked shape takes up `line` more
  // room than its own size.
  cv.Fill([=](V2 p) { return shape(p) - line; }, WithAlpha(ink, 0.85f));
  cv.Fill(shape, fill);
}
void Mark(Canvas& cv, const Sdf& shape, Rgba fill, float line = 0.022f, Rgba ink = kInk) {
  Mark(cv, shape, [fill](V2) { return fill; }, line, ink);
}

// A vertical gradient over a shape's height band [y0, y1].
Shader Vertical(Rgba top, Rgba bottom, float y0, float y1) {
  // The colours come top first but the heights bottom first. Beyond the band the end colours
  // continue. y0 and y1 must differ, since their difference is the divisor.
  return [=](V2 p) { return Mix(bottom, top, Clamp01((p.y - y0) / (y1 - y0))); };
}

float Star(V2 p, V2 c, float outer, float inner, float turn = 0) {
  std::vector<V2> pts;
  // Ten points 36 degrees apart, starting straight up at 90; even ones use the outer radius and
  // odd ones the inner, which makes five tips. A positive `turn` tilts the star counter-clockwise.
  for (int i = 0; i < 10; ++i) {
    const float a = (90 + turn + 36.0f * static_cast<float>(i)) * kPi / 180;
    const float r = i % 2 == 0 ? outer : inner;
    pts.push_back(c + V2{std::cos(a) * r, std::sin(a) * r});
  }
  return Polygon(p, pts);
}

// ---- glyphs, stroked in world units around a centre, `s` the glyph height ---------------------

float GlyphTwo(V2 p, V2 c, float s, float w) {
  const float r = 0.26f * s;
  const V2 top = c + V2{0, 0.22f * s};
  // Has to match the -35 at which the arc below starts, because `end` is where the diagonal stroke
  // leaves the arc. Changing one without the other breaks the figure apart.
  const float a1 = -35 * kPi / 180;
  const V2 end = top + V2{std::cos(a1) * r, std::sin(a1) * r};
  const V2 foot{c.x - 0.27f * s, c.y - 0.48f * s};
  float d = Arc(p, top, r, -35, 165, w);
  d = std::min(d, Segment(p, end, foot, w));
  return std::min(d, Segment(p, foot, {c.x + 0.3f * s, foot.y}, w));
}

float GlyphPlus(V2 p, V2 c, float s, float w) {
  // `s` is the full length of each bar, and the rounded ends add w beyond it.
  return std::min(Segment(p, c - V2{s / 2, 0}, c + V2{s / 2, 0}, w), Segment(p, c - V2{0, s / 2}, c + V2{0, s / 2}, w));
}

float GlyphMinus(V2 p, V2 c, float s, float w) { return Segment(p, c - V2{s / 2, 0}, c + V2{s / 2, 0}, w); }

float GlyphQuestion(V2 p, V2 c, float s, float w) {
  const float r = 0.24f * s;
  const V2 top = c + V2{0, 0.22f * s};
  // The point on the bow at its -60 degree end, so the stem starts where the arc stops.
  const V2 end = top + V2{std::cos(-60 * kPi / 180) * r, std::sin(-60 * kPi / 180) * r};
  float d = Arc(p, top, r, -60, 180, w);
  d = std::min(d, Segment(p, end, c + V2{0, -0.12f * s}, w));
  // The dot is slightly larger than the stroke's half width, by 1.15, and stands clear below the
  // stem.
  return std::min(d, Circle(p, c + V2{0, -0.42f * s}, w * 1.15f));
}

// ---- the icons drawn on bubbles and badges (centred on c, size s about the icon's height) ----

float FlameShape(V2 p, V2 c, float s) {
  // A round body, a tall tip and a side lick on the left are joined by smooth unions. The blend
  // radii grow with s like the parts do, so the outline keeps its form at any size.
  const float body = Circle(p, c + V2{0, -0.18f * s}, 0.32f * s);
  const float tip = Polygon(p, {c + V2{-0.3f * s, -0.1f * s}, c + V2{0.3f * s, -0.1f * s}, c + V2{0.06f * s, 0.52f * s}});
  const float lick = Polygon(p, {c + V2{-0.32f * s, -0.15f * s}, c + V2{-0.05f * s, -0.05f * s}, c + V2{-0.3f * s, 0.25f * s}});
  return SmoothMin(SmoothMin(body, tip, 0.12f * s), lick, 0.08f * s);
}

void Flame(Canvas& cv, V2 c, float s) {
  Mark(cv, [=](V2 p) { return FlameShape(p, c, s); }, Vertical(Hex(0xffd23a), Hex(0xff5a1f), c.y - 0.5f * s, c.y + 0.5f * s));
  // The bright core is the same shape at 0.55 of the size, moved down so that it sits in the body
  // of the flame.
  cv.Fill([=](V2 p) { return FlameShape(p, c + V2{0.02f * s, -0.14f * s}, 0.55f * s); }, Hex(0xfff3a0));
}

float DropShape(V2 p, V2 c, float s) {
  const float body = Circle(p, c + V2{0, -0.16f * s}, 0.32f * s);
  // The base of the tip lies inside the round body, so the union leaves no gap and the blend only
  // softens the shoulders.
  const float tip = Polygon(p, {c + V2{-0.29f * s, -0.05f * s}, c + V2{0.29f * s, -0.05f * s}, c + V2{0, 0.5f * s}});
  return SmoothMin(body, tip, 0.06f * s);
}

void Drop(Canvas& cv, V2 c, float s) {
  // The shading radius of 0.45 s is wider than the body's 0.32 s, so the rim term reaches only
  // about 0.36 at the drop's side and the blue stays light.
  Mark(cv, [=](V2 p) { return DropShape(p, c, s); }, BallShade(c + V2{0, -0.16f * s}, 0.45f * s, Hex(0x5fd0ff)));
  cv.Fill([=](V2 p) { return Ellipse(Rotate(p, -30, c + V2{-0.12f * s, -0.1f * s}), c + V2{-0.12f * s, -0.1f * s}, {0.06f * s, 0.13f * s}); },
          WithAlpha(kWhite, 0.85f));
}

float LeafShape(V2 p, V2 c, float s, float turn) {
  const V2 q = Rotate(p, -turn, c);
  // The overlap of two circles is a lens, taken with max. Each circle reaches 0.22 s past the
  // middle, and the points lie at about 0.41 s above and below the centre.
  return std::max(Circle(q, c + V2{-0.28f * s, 0}, 0.5f * s), Circle(q, c + V2{0.28f * s, 0}, 0.5f * s));
}

void LeafIcon(Canvas& cv, V2 c, float s, float turn, Rgba colour) {
  // The light is measured on the offset without the leaf's turn, so it keeps coming from the upper
  // left whichever way the leaf points.
  Mark(cv, [=](V2 p) { return LeafShape(p, c, s, turn); }, [=](V2 p) { return Shade(colour, 0.25f * Dot(Rotate(p - c, 0) * (1 / s), kLight)); });
  // Both ends of the midrib stay inside the lens, whose points are at about 0.41 s; the stalk
  // later continues from `a` past the lower one.
  const V2 a = c + Rotate({0, -0.4f * s}, turn), b = c + Rotate({0, 0.36f * s}, turn);
  cv.Fill([=](V2 p) { return Segment(p, a, b, 0.018f * s / 0.5f * 0.5f); }, Shade(colour, -0.45f));
  // Each height on the midrib sends out a pair of veins, one to either side. They are laid out for
  // an upright leaf and turned along with it.
  for (float t : {-0.15f, 0.05f, 0.22f}) {
    const V2 m = c + Rotate({0, t * s}, turn);
    for (float side : {-1.0f, 1.0f})
      cv.Fill([=](V2 p) { return Segment(p, m, m + Rotate({side * 0.14f * s, 0.1f * s}, turn), 0.012f); },
              WithAlpha(Shade(colour, -0.45f), 0.8f));
  }
  // The stalk.
  cv.Fill([=](V2 p) { return Segment(p, a, a + Rotate({0.02f * s, -0.14f * s}, turn), 0.02f); }, Shade(colour, -0.5f));
}

void SunIcon(Canvas& cv, V2 c, float s) {
  auto rays = [=](V2 p) {
    // Starts far away so that the first ray always wins the minimum.
    float d = 1e9f;
    for (int i = 0; i < 10; ++i) {
      const float a = static_cast<float>(i) * 36.0f;
      const V2 tip = c + Rotate({0.5f * s, 0}, a);
      // The base corners lie about 0.285 s from the centre, inside the core of radius 0.3 s, so
      // the rays join it without gaps.
      const V2 l = c + Rotate({0.27f * s, 0.09f * s}, a), r = c + Rotate({0.27f * s, -0.09f * s}, a);
      d = std::min(d, Polygon(p, {l, tip, r}));
    }
    return std::min(d, Circle(p, c, 0.3f * s));
  };
  // The rays and core are one shape, so Mark draws a single outline around both and no line
  // between them.
  Mark(cv, rays, Hex(0xffb020), 0.018f);
  // Slightly smaller than the core beneath, which leaves a narrow rim in the colour of the rays.
  cv.Fill([=](V2 p) { return Circle(p, c, 0.28f * s); }, BallShade(c, 0.28f * s, Hex(0xffe14d)));
}

void Skull(Canvas& cv, V2 c, float s, Rgba bone) {
  // Cranium and jaw are blended into one shape before marking, so no outline crosses the face
  // where they meet. The eyes, nose and teeth go on top afterwards.
  auto head = [=](V2 p) {
    const float cranium = Circle(p, c + V2{0, 0.08f * s}, 0.4f * s);
    const float jaw = Box(p, c + V2{0, -0.26f * s}, {0.22f * s, 0.14f * s}, 0.06f * s);
    return SmoothMin(cranium, jaw, 0.08f * s);
  };
  Mark(cv, head, bone);
  for (float side : {-1.0f, 1.0f})
    cv.Fill([=](V2 p) { return Ellipse(p, c + V2{side * 0.16f * s, 0.02f * s}, {0.11f * s, 0.12f * s}); }, kInk);
  cv.Fill([=](V2 p) { return Polygon(p, {c + V2{-0.05f * s, -0.14f * s}, c + V2{0.05f * s, -0.14f * s}, c + V2{0, -0.06f * s}}); }, kInk);
  for (float x : {-0.1f, 0.0f, 0.1f})
    cv.Fill([=](V2 p) { return Segment(p, c + V2{x * s, -0.22f * s}, c + V2{x * s, -0.36f * s}, 0.012f * s / 0.5f); },
            WithAlpha(kInk, 0.8f));
}

void Padlock(Canvas& cv, V2 c, float s, Rgba metal) {
  // The shackle's arc is centred at the height of the body's top edge, and its legs run 0.15 s
  // below that. The body is painted later and hides their lower ends, so the order of the two
  // Marks matters.
  const V2 top = c + V2{0, 0.08f * s};
  auto shackle = [=](V2 p) {
    float d = Arc(p, top, 0.22f * s, 0, 180, 0.07f * s);
    d = std::min(d, Segment(p, top + V2{-0.22f * s, 0}, top + V2{-0.22f * s, -0.15f * s}, 0.07f * s));
    return std::min(d, Segment(p, top + V2{0.22f * s, 0}, top + V2{0.22f * s, -0.15f * s}, 0.07f * s));
  };
  Mark(cv, shackle, BallShade(top, 0.3f * s, kSteel), 0.018f);
  auto body = [=](V2 p) { return Box(p, c + V2{0, -0.2f * s}, {0.36f * s, 0.28f * s}, 0.08f * s); };
  Mark(cv, body, Vertical(Shade(metal, 0.35f), Shade(metal, -0.25f), c.y - 0.48f * s, c.y + 0.08f * s), 0.02f);
  cv.Fill([=](V2 p) {
    // Keyhole: a circle joined with a trapezoid that widens downwards and starts inside the
    // circle.
    return std::min(Circle(p, c + V2{0, -0.14f * s}, 0.07f * s),
                    Polygon(p, {c + V2{-0.04f * s, -0.16f * s}, c + V2{0.04f * s, -0.16f * s}, c + V2{0.06f * s, -0.34f * s},
                                c + V2{-0.06f * s, -0.34f * s}}));
  }, kInk);
}

float LinkShape(V2 p, V2 c, float turn, float len) {
  const V2 q = Rotate(p, -turn, c);
  // The absolute value turns the filled box into its outline, and the subtraction gives that
  // outline a half width of 0.028, which leaves a hole in the link.
  return std::fabs(Box(q, c, {len, 0.075f}, 0.075f)) - 0.028f;
}

// A chain across the cell at `turn` degrees, links alternating face-on and edge-on.
void Chain(Canvas& cv, float turn) {
  // Five links centred from -0.34 to 0.34 along the turned line. The remainder of a negative odd
  // number is -1, not 1, so the test below compares with 0.
  for (int i = -2; i <= 2; ++i) {
    const V2 c = Rotate({0.17f * static_cast<float>(i), 0}, turn);
    if (i % 2 == 0) {
      Mark(cv, [=](V2 p) { return LinkShape(p, c, turn, 0.07f); }, BallShade(c, 0.2f, kSteel, 1.4f), 0.016f);
    } else {
      // The sample point is turned back about the link's centre, which lets the segment be written
      // along x. With its caps it reaches 0.145 each way, nearly a full step of 0.17, so it
      // overlaps its neighbours and the chain looks joined.
      Mark(cv, [=](V2 p) { return Segment(Rotate(p, -turn, c), c - V2{0.11f, 0}, c + V2{0.11f, 0}, 0.035f); },
           BallShade(c, 0.2f, Shade(kSteel, -0.1f), 1.4f), 0.016f);
    }
  }
}

float CloudShape(V2 p, V2 c, float s) {
  float d = Circle(p, c + V2{0, 0.08f * s}, 0.3f * s);
  d = SmoothMin(d, Circle(p, c + V2{-0.3f * s, -0.06f * s}, 0.22f * s), 0.08f * s);
  d = SmoothMin(d, Circle(p, c + V2{0.3f * s, -0.05f * s}, 0.24f * s), 0.08f * s);
  // The corner radius equals the box's half height, so the base of the cloud has fully round ends.
  d = SmoothMin(d, Box(p, c + V2{0, -0.16f * s}, {0.42f * s, 0.12f * s}, 0.12f * s), 0.08f * s);
  return d;
}

void CloudIcon(Canvas& cv, V2 c, float s, Rgba colour, float alpha = 1) {
  // `alpha` scales the outline as well as the body: at 0.8 the outline comes to 0.56. The outline
  // shape is also filled beneath the body, so it tints a translucent cloud slightly.
  cv.Fill([=](V2 p) { return CloudShape(p, c, s) - 0.016f; }, WithAlpha(Shade(colour, -0.45f), 0.7f * alpha));
  cv.Fill([=](V2 p) { return CloudShape(p, c, s); },
          [=](V2 p) { return WithAlpha(Mix(Shade(colour, -0.15f), Shade(colour, 0.3f), Clamp01((p.y - c.y) / s + 0.5f)), alpha); });
}

void Dice(Canvas& cv, V2 c, float s) {
  Mark(cv, [=](V2 p) { return Box(Rotate(p, -12, c), c, {0.42f * s, 0.42f * s}, 0.12f * s); },
       Vertical(kWhite, Hex(0xd8dcef), c.y - 0.42f * s, c.y + 0.42f * s));
  // The box above turns the sample point by -12, while the pips turn their own positions by +12.
  // The opposite signs make both lean the same way and must change together.
  const V2 pips[] = {{-0.22f, 0.22f}, {0.22f, -0.22f}, {0, 0}, {0.22f, 0.22f}, {-0.22f, -0.22f}};
  for (V2 pip : pips)
    cv.Fill([=](V2 p) { return Circle(p, c + Rotate(pip * s, 12), 0.08f * s); }, kInk);
}

void Swirl(Canvas& cv, V2 c, float s, Rgba colour) {
  // Two arms of an Archimedean spiral drawn as bands.
  auto spiral = [=](V2 p) {
    const V2 d = p - c;
    const float rho = Length(d);
    // Cuts the arms off at a circle of radius 0.5 s. Inside it the angle decides; outside, the
    // distance to that circle is enough.
    if (rho > 0.5f * s) return rho - 0.5f * s;
    const float theta = std::atan2(d.y, d.x);
    const float pitch = 0.25f * s;  // radius gained per turn
    float best = 1e9f;
    // Along any one direction an arm is met once per turn. Each candidate radius is tried and the
    // nearest kept. For s = 0.62 the pitch is 0.155, and the second arm, half a turn on, falls
    // midway at 0.0775.
    for (int arm = 0; arm < 2; ++arm) {
      const float offset = static_cast<float>(arm) * kPi;
      for (int k = -1; k < 4; ++k) {
        const float r = pitch * (theta + offset + 2 * kPi * static_cast<float>(k)) / (2 * kPi);
        // Radii at or below zero belong to no point on the arm.
        if (r > 0) best = std::min(best, std::fabs(rho - r));
      }
    }
    // The band widens outwards, from a half width of 0.015 s at the centre to 0.03 s at the rim.
    return best - 0.03f * s * (0.5f + rho / s);
  };
  cv.Fill(spiral, colour);
  cv.Fill([=](V2 p) { return Circle(p, c, 0.07f * s); }, Shade(colour, -0.4f));
}

void Gift(Canvas& cv, V2 c, float s, Rgba paper, Rgba ribbon) {
  auto box = [=](V2 p) { return Box(p, c + V2{0, -0.12f * s}, {0.4f * s, 0.32f * s}, 0.04f * s); };
  auto lid = [=](V2 p) { return Box(p, c + V2{0, 0.22f * s}, {0.46f * s, 0.1f * s}, 0.04f * s); };
  Mark(cv, box, Vertical(paper, Shade(paper, -0.25f), c.y - 0.44f * s, c.y + 0.2f * s));
  Mark(cv, lid, Shade(paper, 0.12f));
  // The upright strip runs from the box's bottom at -0.44 s to just above the lid's top, and the
  // second box crosses the lid. It is painted after both so the ribbon lies over them.
  cv.Fill([=](V2 p) { return std::min(Box(p, c + V2{0, -0.05f * s}, {0.08f * s, 0.39f * s}), Box(p, c + V2{0, 0.22f * s}, {0.46f * s, 0.05f * s})); },
          ribbon);
  for (float side : {-1.0f, 1.0f})
    Mark(cv, [=](V2 p) { return Ring(Rotate(p, side * 25, c + V2{side * 0.16f * s, 0.42f * s}), c + V2{side * 0.16f * s, 0.42f * s}, 0.1f * s, 0.04f * s); },
         ribbon, 0.015f);
  // The knot comes last because it covers the place where the two loops meet.
  cv.Fill([=](V2 p) { return Circle(p, c + V2{0, 0.36f * s}, 0.07f * s); }, Shade(ribbon, -0.2f));
}

void Face(Canvas& cv, V2 c, float s) {
  const Rgba skin = Hex(0xffd2a8);
  // The head goes first, then the hair. The hair is one circle with a lower one taken out of it,
  // written as max with a negated distance, which leaves a cap over the forehead.
  Mark(cv, [=](V2 p) { return Circle(p, c, 0.42f * s); }, BallShade(c, 0.42f * s, skin, 0.6f), 0.02f);
  // Hair tuft and cheeks.
  cv.Fill([=](V2 p) { return std::max(Circle(p, c + V2{0, 0.1f * s}, 0.44f * s), -Circle(p, c + V2{0.05f * s, -0.12f * s}, 0.5f * s)); },
          Hex(0x7a4a2a));
  for (float side : {-1.0f, 1.0f}) {
    cv.Fill([=](V2 p) { return Circle(p, c + V2{side * 0.24f * s, -0.1f * s}, 0.07f * s); }, WithAlpha(Hex(0xff7d8a), 0.55f), 0.03f * s);
    cv.Fill([=](V2 p) { return Ellipse(p, c + V2{side * 0.14f * s, 0.02f * s}, {0.05f * s, 0.07f * s}); }, kInk);
    // The shift of -0.015 s is not multiplied by `side`, so both glints sit to the left of their
    // pupil, as if from the same light.
    cv.Fill([=](V2 p) { return Circle(p, c + V2{side * 0.14f * s - 0.015f * s, 0.05f * s}, 0.02f * s); }, kWhite);
  }
  // Angles from 200 to 340 pass through 270, the bottom of the circle, so the curve is a smile.
  cv.Fill([=](V2 p) { return Arc(p, c + V2{0, -0.06f * s}, 0.14f * s, 200, 340, 0.025f * s); }, Hex(0x9a3b3b));
}

void Bird(Canvas& cv, Rgba body, float flap) {
  const V2 c{0, -0.02f};
  Mark(cv, [=](V2 p) { return Ellipse(p, c, {0.2f, 0.16f}); }, BallShade(c, 0.2f, body), 0.018f);
  Mark(cv, [=](V2 p) { return Polygon(p, {c + V2{0.17f, 0.05f}, c + V2{0.28f, 0.0f}, c + V2{0.17f, -0.04f}}); }, kGold, 0.012f);
  // The wing turns about a point near the shoulder instead of its own centre, so it swings. The
  // sample point is turned by +flap, and the wing itself therefore turns clockwise by that angle.
  Mark(cv, [=](V2 p) { return Ellipse(Rotate(p, flap, c + V2{-0.04f, 0.02f}), c + V2{-0.1f, 0.06f}, {0.13f, 0.07f}); },
       Shade(body, -0.15f), 0.014f);
  cv.Fill([=](V2 p) { return Circle(p, c + V2{0.09f, 0.05f}, 0.028f); }, kInk);
  cv.Fill([=](V2 p) { return Circle(p, c + V2{0.082f, 0.058f}, 0.01f); }, kWhite);
}

// A soft radial burst: glow and spikes, for the effects.
void Burst(Canvas& cv, Rgba colour, int spikes, float reach) {
  // The glow fades in a straight line, from alpha 0.6 at the centre to zero at 0.7 of the reach,
  // so the edge of its circle does not show.
  cv.Fill([=](V2 p) { return Circle(p, {}, reach * 0.7f); },
          [=](V2 p) { return WithAlpha(colour, 0.6f * (1 - Clamp01(Length(p) / (reach * 0.7f)))); });
  cv.Fill([=](V2 p) {
    float d = 1e9f;
    for (int i = 0; i < spikes; ++i) {
      // Spreads the spikes evenly: 12 of them stand 30 degrees apart. With none, the distance
      // stays huge and nothing is painted.
      const float a = 360.0f * static_cast<float>(i) / static_cast<float>(spikes);
      d = std::min(d, Polygon(p, {Rotate({0.1f * reach, 0.05f * reach}, a), Rotate({reach, 0}, a), Rotate({0.1f * reach, -0.05f * reach}, a)}));
    }
    return d;
  }, WithAlpha(Shade(colour, 0.4f), 0.9f), 0.01f);
  // Hides the inner ends of the spikes, and its wide feather lets it melt into the glow.
  cv.Fill([=](V2 p) { return Circle(p, {}, 0.18f * reach); }, WithAlpha(kWhite, 0.95f), 0.08f * reach);
}

// A round badge: a coloured disc with a light ring, the icon drawn after it.
void Badge(Canvas& cv, float r, Rgba colour) {
  cv.Fill([=](V2 p) { return Circle(p, {}, r); }, Shade(colour, -0.5f));
  // Leaves 0.02 of the darker disc visible as a rim. The margins are in world units and do not
  // grow with r, unlike those in TwoBadge.
  cv.Fill([=](V2 p) { return Circle(p, {}, r - 0.02f); }, BallShade({}, r, colour, 0.8f));
  cv.Fill([=](V2 p) { return Ring(p, {}, r - 0.04f, 0.012f); }, WithAlpha(kWhite, 0.5f));
}

// "+2" on green or "-2" on red, on a badge of radius r.
void TwoBadge(Canvas& cv, float r, bool plus) {
  Badge(cv, r, Hex(plus ? 0x2fae4a : 0xe53935));
  // The layout is designed for a radius of 0.2 and every offset and width is multiplied by k. At r
  // = 0.42, k is 2.1 and the stroke's half width about 0.046.
  const float k = r / 0.2f, w = 0.022f * k;
  cv.Fill([=](V2 p) {
    const float sign = plus ? GlyphPlus(p, V2{-0.075f, 0} * k, 0.1f * k, w) : GlyphMinus(p, V2{-0.07f, 0} * k, 0.1f * k, w);
    return std::min(sign, GlyphTwo(p, V2{0.06f, 0.01f} * k, 0.2f * k, w));
  }, kWhite);
}

void Shield(Canvas& cv, V2 c, float s, Rgba colour) {
  auto shape = [=](V2 p) {
    const float top = Box(p, c + V2{0, 0.12f * s}, {0.38f * s, 0.3f * s}, 0.08f * s);
    // The triangle's flat side is at the centre line while the box reaches down to -0.18 s, so
    // they overlap well and the smooth union leaves no waist.
    const float point = Polygon(p, {c + V2{-0.38f * s, 0.0f}, c + V2{0.38f * s, 0.0f}, c + V2{0, -0.5f * s}});
    return SmoothMin(top, point, 0.05f * s);
  };
  Mark(cv, shape, Vertical(Shade(colour, 0.3f), Shade(colour, -0.2f), c.y - 0.5f * s, c.y + 0.42f * s), 0.018f);
}

// A red bar across an icon: the thing it guards against.
void Forbid(Canvas& cv, V2 c, float s) {
  cv.Fill([=](V2 p) { return Ring(p, c, 0.42f * s, 0.06f * s); }, Hex(0xe53935));
  // The bar rises from lower left to upper right. Its ends reach 0.4 s, within the band of the
  // ring, so ring and bar join.
  cv.Fill([=](V2 p) { return Segment(p, c + Rotate({-0.4f * s, 0}, 45), c + Rotate({0.4f * s, 0}, 45), 0.06f * s); }, Hex(0xe53935));
}

void CircleArrows(Canvas& cv, V2 c, float s, Rgba colour) {
  for (float turn : {0.0f, 180.0f}) {
    // Each pass covers 130 degrees, and the second is the first turned by half a circle, which
    // leaves two gaps for the arrowheads.
    cv.Fill([=](V2 p) { return Arc(Rotate(p, -turn, c), c, 0.3f * s, 20, 150, 0.07f * s); }, colour);
    // The arc's 20 degree end, turned like the arc itself; it is the middle of the arrowhead's
    // base. The point lies 0.16 s further on, so the pair reads as clockwise.
    const V2 tip = c + Rotate({0.3f * s * std::cos(20 * kPi / 180), 0.3f * s * std::sin(20 * kPi / 180)}, turn);
    cv.Fill([=](V2 p) {
      return Polygon(p, {tip + Rotate({-0.15f * s, 0}, turn), tip + Rotate({0.15f * s, 0}, turn), tip + Rotate({0, -0.16f * s}, turn)});
    }, colour);
  }
}

// ---- the lantern's glass and its water, sharing one outline ----------------------------------

constexpr float kLanternW = 0.5f, kLanternH = 0.6f;

// The glass, its outline and the water all derive from this one distance, each with its own inset.
// A change here moves them together, which keeps the separate glass and water pictures aligned.
float LanternGlass(V2 p) { return Box(p, {0, -0.01f}, {0.19f, 0.2f}, 0.09f); }

// Any name not listed, "Yellow" among them, gets Palette(2).
Rgba LanternColour(const std::string& which) {
  if (which == "Red") return Palette(1);
  if (which == "Blue") return Palette(0);
  if (which == "Green") return Palette(3);
  return Palette(2);
}

void Lantern(Canvas& cv, Rgba tint) {
  // Cap, handle and base in gold; the glass tinted and clear enough to show the water behind.
  cv.Fill([](V2 p) { return Arc(p, {0, 0.22f}, 0.08f, 0, 180, 0.018f); }, Shade(kGold, -0.3f));
  Mark(cv, [](V2 p) { return Box(p, {0, 0.215f}, {0.15f, 0.04f}, 0.02f); }, Vertical(Shade(kGold, 0.3f), Shade(kGold, -0.2f), 0.17f, 0.26f), 0.014f);
  Mark(cv, [](V2 p) { return Box(p, {0, -0.235f}, {0.16f, 0.04f}, 0.02f); }, Vertical(Shade(kGold, 0.3f), Shade(kGold, -0.2f), -0.28f, -0.19f), 0.014f);
  cv.Fill([](V2 p) { return std::fabs(LanternGlass(p)) - 0.012f; }, Shade(tint, -0.45f));
  // The inset of 0.012 starts the glass where the outline band ends. Its alpha grows from 0.22 in
  // the middle to 0.42 at the sides, as if the glass were seen edge-on there.
  cv.Fill([](V2 p) { return LanternGlass(p) + 0.012f; }, [=](V2 p) { return WithAlpha(Mix(tint, kWhite, 0.55f), 0.22f + 0.2f * Clamp01(std::fabs(p.x) / 0.19f)); });
  cv.Fill([](V2 p) { return Box(p, {-0.1f, 0.03f}, {0.025f, 0.12f}, 0.025f); }, WithAlpha(kWhite, 0.6f), 0.01f);
}

void LanternWater(Canvas& cv, Rgba tint) {
  cv.Fill([](V2 p) { return LanternGlass(p) + 0.016f; }, [=](V2 p) {
    // The fraction is 0 at height 0.2 and 1 at -0.2, so the lighter shade is on top.
    Rgba c = Mix(Shade(tint, 0.2f), Shade(tint, -0.25f), Clamp01((0.2f - p.y) / 0.4f));
    return WithAlpha(c, 0.92f);
  });
  // The surface line is drawn longer than the lantern is wide and then clipped to the water's
  // outline by max, so it ends exactly at the glass.
  cv.Fill([](V2 p) { return std::max(LanternGlass(p) + 0.016f, Segment(p, {-0.25f, 0.175f}, {0.25f, 0.175f}, 0.012f)); },
          WithAlpha(kWhite, 0.5f));
}

// ---- full-screen and UI pieces ---------------------------------------------------------------

void Backdrop(Canvas& cv, Rgba top, Rgba bottom, Rgba bokeh, int seed) {
  const float h = cv.halfHeight();
  // A shape that is everywhere 1 unit inside gives full coverage, so this paints the whole canvas.
  cv.Fill([](V2) { return -1.0f; }, Vertical(top, bottom, -h, h));
  for (int i = 0; i < 14; ++i) {
    // The second argument of Noise serves as a channel: 1 and 2 place the spot, 3 sets its radius
    // and 4 its alpha. Using one channel twice would tie those values together. The centres spread
    // over the whole canvas.
    const V2 c{(Noise(i, 1, seed) - 0.5f) * 2 * cv.halfWidth(), (Noise(i, 2, seed) - 0.5f) * 2 * h};
    const float r = 0.25f + 0.6f * Noise(i, 3, seed);
    cv.Fill([=](V2 p) { return Circle(p, c, r); }, WithAlpha(bokeh, 0.08f + 0.08f * Noise(i, 4, seed)), 0.15f);
  }
}

void PlayBackground(Canvas& cv) {
  Backdrop(cv, Hex(0x8fd3ff), Hex(0xd9c2ff), kWhite, 7);
  // A hill is the height of the point above a wave, negative below it. That is a distance along y
  // only, close enough for gentle slopes with a thin feather. The lower, nearer hill is painted
  // second and covers the foot of the other.
  const float h = cv.halfHeight();
  // Soft hills at the foot, behind the launcher.
  cv.Fill([=](V2 p) { return p.y - (-h + 1.6f + 0.25f * std::sin(p.x * 1.3f + 0.5f)); }, WithAlpha(Hex(0x9fe3b0), 0.8f), 0.04f);
  cv.Fill([=](V2 p) { return p.y - (-h + 1.0f + 0.2f * std::sin(p.x * 1.7f + 2.0f)); }, Hex(0x6cc98a), 0.04f);
}

void MapBackground(Canvas& cv) {
  Backdrop(cv, Hex(0xa6e6ff), Hex(0x8fdc8c), kWhite, 11);
  const float h = cv.halfHeight();
  for (int i = 0; i < 4; ++i) {
    const float base = -h + 1.2f + 2.4f * static_cast<float>(i);
    const Rgba green = Shade(Hex(0x5cc46a), 0.1f * static_cast<float>(i));
    cv.Fill([=](V2 p) { return p.y - (base + 0.35f * std::sin(p.x * 1.1f + static_cast<float>(i) * 1.7f)); }, WithAlpha(green, 0.55f), 0.05f);
  }
  // Round trees along the hills.
  for (int i = 0; i < 12; ++i) {
    // The height climbs by 0.8 per tree, so only x and the radius come from noise. The x range of
    // 2.8 either way keeps the centres inside the 6 unit wide picture.
    const V2 c{(Noise(i, 5, 13) - 0.5f) * 5.6f, -h + 0.9f + 0.8f * static_cast<float>(i)};
    const float r = 0.22f + 0.12f * Noise(i, 6, 13);
    // The trunk's top is 0.6 r below the crown's centre, so the crown painted next hides it.
    cv.Fill([=](V2 p) { return Box(p, c - V2{0, r * 1.2f}, {0.04f, r * 0.6f}); }, Hex(0x8a5a3a));
    cv.Fill([=](V2 p) { return Circle(p, c, r); }, [=](V2 p) { return BallShade(c, r, Hex(0x3fae55), 0.7f)(p); });
  }
}

void RoundedPanel(Canvas& cv, Rgba face, Rgba edge, float corner) {
  // The margin of 0.03 leaves room for the soft shadow, which is shifted down by 0.02. The sizes
  // follow the canvas, so one function serves every panel size in the table.
  const V2 half{cv.halfWidth() - 0.03f, cv.halfHeight() - 0.03f};
  cv.Fill([=](V2 p) { return Box(p, {0, -0.02f}, half, corner); }, WithAlpha(kInk, 0.35f), 0.03f);
  cv.Fill([=](V2 p) { return Box(p, {}, half, corner); }, edge);
  const V2 inner{half.x - 0.08f, half.y - 0.08f};
  cv.Fill([=](V2 p) { return Box(p, {}, inner, corner * 0.8f); }, Vertical(Shade(face, 0.25f), Shade(face, -0.1f), -inner.y, inner.y));
  // The second term is negative above 0.35 of the inner half height, so max keeps only the upper
  // part of the face as a sheen.
  cv.Fill([=](V2 p) { return std::max(Box(p, {}, inner, corner * 0.8f), -p.y + inner.y * 0.35f); }, WithAlpha(kWhite, 0.18f));
}

void StarShape(Canvas& cv, float s, bool lit) {
  const Rgba colour = lit ? kGold : Hex(0xb7b2c6);
  // The outline is scaled by s / 0.5 to stay in proportion, about 0.0145 for the 0.33 stars in the
  // table. MapButton draws a smaller one through the same code.
  Mark(cv, [=](V2 p) { return Star(p, {}, 0.5f * s, 0.22f * s); }, BallShade({}, 0.5f * s, colour), 0.022f * s / 0.5f);
  if (lit) cv.Fill([=](V2 p) { return Ellipse(Rotate(p, 30, {-0.1f * s, 0.12f * s}), {-0.1f * s, 0.12f * s}, {0.05f * s, 0.1f * s}); }, WithAlpha(kWhite, 0.7f), 0.01f);
}

void MapButton(Canvas& cv, Rgba colour, int kind) {
  const float r = 0.37f;
  Ball(cv, {}, r, colour, 0.9f);
  cv.Fill([=](V2 p) { return Ring(p, {}, r - 0.035f, 0.015f); }, WithAlpha(kWhite, 0.45f));
  // Kind 1 adds a padlock and kind 2 a lit star; any other value, such as the 0 used for the plain
  // button, leaves the face empty.
  if (kind == 1) Padlock(cv, {0, 0.01f}, 0.4f, Hex(0xc8ccd8));
  if (kind == 2) StarShape(cv, 0.3f, true);
}

void Launcher(Canvas& cv) {
  // A ring the loaded bubble sits in, on a stand; its middle stays clear for the bubble.
  cv.Fill([](V2 p) { return Box(p, {0, -0.4f}, {0.34f, 0.14f}, 0.07f); }, Vertical(Hex(0xb07a4a), Hex(0x6e4326), -0.54f, -0.26f));
  // Wood grain over the same box. The height is cut into strips 1/80 unit tall and each strip gets
  // one noise value; those above 0.6 are darkened at alpha 0.25 and the rest stay untouched.
  cv.Fill([](V2 p) { return Box(p, {0, -0.4f}, {0.34f, 0.14f}, 0.07f); }, [](V2 p) {
    return WithAlpha(Hex(0x4a2b17), 0.25f * (Noise(static_cast<int>(p.y * 80), 3, 5) > 0.6f ? 1.0f : 0.0f));
  });
  cv.Fill([](V2 p) { return Ring(p, {}, 0.49f, 0.055f); }, Shade(kGold, -0.5f));
  // Doubling p brings the ring's radius of 0.49 close to 1, so the light term runs over nearly its
  // full range. The darker ring beneath is 0.01 wider on each side and serves as the outline.
  cv.Fill([](V2 p) { return Ring(p, {}, 0.49f, 0.045f); }, [](V2 p) { return Shade(kGold, 0.35f * Dot(p * 2.0f, kLight)); });
  for (int i = 0; i < 8; ++i) {
    // Starts at 22.5 degrees, so the eight bolts lie evenly on the ring with none exactly at the
    // top or side.
    const V2 bolt = Rotate({0.49f, 0}, 22.5f + 45.0f * static_cast<float>(i));
    cv.Fill([=](V2 p) { return Circle(p, bolt, 0.022f); }, Shade(kGold, -0.45f));
  }
}

void Arrow(Canvas& cv) {
  auto shape = [](V2 p) {
    // The shaft ends at -0.04, just below the head's flat side at -0.02, so the union has no gap.
    // The arrow points down.
    return std::min(Box(p, {0, 0.12f}, {0.1f, 0.16f}, 0.03f), Polygon(p, {{-0.24f, -0.02f}, {0.24f, -0.02f}, {0, -0.28f}}));
  };
  Mark(cv, shape, Vertical(Hex(0xffe36b), Hex(0xff9f1c), -0.28f, 0.28f), 0.03f);
}

void Cat(Canvas& cv) {
  const Rgba fur = Hex(0xf6a04d);
  auto head = [](V2 p) {
    float d = Ellipse(p, {0, -0.08f}, {0.42f, 0.36f});
    // The ears are blended into the head before marking, which gives one outline around the whole
    // silhouette.
    for (float side : {-1.0f, 1.0f}) d = SmoothMin(d, Polygon(p, {{side * 0.38f, 0.05f}, {side * 0.34f, 0.46f}, {side * 0.1f, 0.22f}}), 0.04f);
    return d;
  };
  Mark(cv, head, BallShade({0, -0.08f}, 0.45f, fur, 0.7f), 0.025f);
  for (float side : {-1.0f, 1.0f}) {
    cv.Fill([=](V2 p) { return Polygon(p, {{side * 0.33f, 0.1f}, {side * 0.31f, 0.36f}, {side * 0.16f, 0.2f}}); }, Hex(0xffc3c8));
    cv.Fill([=](V2 p) { return Ellipse(p, {side * 0.16f, 0.0f}, {0.06f, 0.085f}); }, kInk);
    cv.Fill([=](V2 p) { return Circle(p, {side * 0.16f - 0.02f, 0.03f}, 0.022f); }, kWhite);
    for (float dy : {-0.02f, -0.08f})
      cv.Fill([=](V2 p) { return Segment(p, {side * 0.2f, -0.12f}, {side * 0.46f, -0.12f + dy * 1.5f}, 0.007f); }, WithAlpha(kInk, 0.7f));
    // Stripes on the forehead.
    cv.Fill([=](V2 p) { return Segment(p, {side * 0.06f, 0.26f}, {side * 0.08f, 0.14f}, 0.018f); }, Shade(fur, -0.3f));
  }
  cv.Fill([](V2 p) { return Polygon(p, {{-0.04f, -0.08f}, {0.04f, -0.08f}, {0, -0.13f}}); }, Hex(0xff7d8a));
  // Two small lower arcs side by side, meeting under the nose, form the mouth.
  cv.Fill([](V2 p) { return std::min(Arc(p, {-0.04f, -0.15f}, 0.04f, 200, 340, 0.01f), Arc(p, {0.04f, -0.15f}, 0.04f, 200, 340, 0.01f)); }, kInk);
}

// ---- the table of every picture ----------------------------------------------------------

struct Drawing {
  // Size in world units; the pixel size follows from pixelsPerUnit when the Canvas is made. The
  // last two members have defaults, so most table entries give only a size and a function.
  float w, h;
  std::function<void(Canvas&)> draw;
  int supersample = kSupersample;
  float pixelsPerUnit = kPixelsPerUnit;
};

using Table = std::map<std::string, Drawing>;

Drawing OnBubble(std::function<void(Canvas&)> icon, Rgba base) {
  // The returned function holds its own copies of `icon` and `base`, since it runs long after this
  // call. The bubble is painted first and the icon over it.
  return {kBubbleCell, kBubbleCell,
          [=](Canvas& cv) {
            Bubble(cv, base);
            icon(cv);
          },
          kSupersample, kCellPixelsPerUnit};
}

Drawing Cell(std::function<void(Canvas&)> draw) {
  return {kBubbleCell, kBubbleCell, std::move(draw), kSupersample, kCellPixelsPerUnit};
}

void AddBubbles(Table& t) {
  for (int i = 0; i < 6; ++i) {
    const std::string name = art_palette::kBubbleColours[static_cast<std::size_t>(i)].name;
    // `i` is captured by value because the function runs after the loop has ended. The key keeps
    // the palette name's own capitals, while the aim dot's key below is in lower case, and lookups
    // are case-sensitive.
    t["bubble_" + name] = Cell([i](Canvas& cv) { Bubble(cv, Palette(i)); });
    std::string lower = name;
    // The cast to unsigned char is needed because tolower is undefined for negative values other
    // than EOF.
    for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    t["aim_dot_" + lower] = {0.12f, 0.12f, [i](Canvas& cv) { Ball(cv, {}, 0.055f, Palette(i), 0.6f); }};
  }
  t["aim_dot_other"] = {0.12f, 0.12f, [](Canvas& cv) { Ball(cv, {}, 0.055f, kCream, 0.5f); }};
  t["AimDot"] = {0.12f, 0.12f, [](Canvas& cv) { Ball(cv, {}, 0.055f, kWhite, 0.4f); }};
  t["bubble_transparent"] = Cell([](Canvas& cv) { GlassShell(cv, {}, kBubbleRadius, Hex(0xbfe8ff)); });

  t["Fire"] = OnBubble([](Canvas& cv) { Flame(cv, {0, 0.01f}, 0.5f); }, Hex(0xff7a2a));
  t["Water"] = OnBubble([](Canvas& cv) { Drop(cv, {0, 0.01f}, 0.48f); }, Hex(0x2aa8e8));
  t["Leaf"] = OnBubble([](Canvas& cv) { LeafIcon(cv, {0, 0}, 0.5f, -35, Hex(0x8be04e)); }, Hex(0x2f9e44));
  t["Sun"] = OnBubble([](Canvas& cv) { SunIcon(cv, {}, 0.56f); }, Hex(0xffa21f));
  t["Rainbow"] = Cell([](Canvas& cv) {
    const float r = kBubbleRadius;
    cv.Fill([=](V2 p) { return Circle(p, {}, r); }, Hex(0x5b3c88));
    cv.Fill([=](V2 p) { return Circle(p, {}, r - 0.022f); }, [=](V2 p) {
      static const std::uint32_t bands[] = {0xff4d4d, 0xffa23a, 0xffe14d, 0x58d36a, 0x4aa3ff, 0x9b6bff};
      // {0.6, 0.8} has length 1, so the projection divided by r runs from -1 to 1 across the ball
      // and t from 0 to 1. The bands therefore lie at a slant.
      const float t = Clamp01((Dot(p, V2{0.6f, 0.8f}) / r + 1) / 2);
      // At t = 1 the product is 6, one past the last band, hence the limit of 5. The centre, t =
      // 0.5, falls in band 3.
      const int band = std::min(5, static_cast<int>(t * 6));
      return BallShade({}, r, Hex(bands[band]))(p);
    });
    Gloss(cv, {}, r);
  });
  t["Metal"] = Cell([](Canvas& cv) { Ball(cv, {}, kBubbleRadius, kSteel, 1.8f); });
  t["Spike"] = Cell([](Canvas& cv) {
    cv.Fill([](V2 p) {
      float d = 1e9f;
      for (int i = 0; i < 12; ++i) {
        // Spikes every 30 degrees with an offset of 15. The corners of their bases lie about 0.27
        // from the centre and are hidden by the ball of radius 0.3 painted over them.
        const float a = 30.0f * static_cast<float>(i) + 15;
        d = std::min(d, Polygon(p, {Rotate({0.26f, 0.08f}, a), Rotate({0.43f, 0}, a), Rotate({0.26f, -0.08f}, a)}));
      }
      return d;
    }, BallShade({}, 0.43f, Hex(0x8891a3), 1.5f));
    Ball(cv, {}, 0.3f, Hex(0x5a6275), 1.5f);
  });
  t["Ice"] = Cell([](Canvas& cv) {
    const float r = kBubbleRadius;
    cv.Fill([=](V2 p) { return Circle(p, {}, r); }, Hex(0x6fb6d8));
    cv.Fill([=](V2 p) { return Circle(p, {}, r - 0.02f); }, [=](V2 p) {
      // The mean of a fine and a coarse noise, so the frost has both grain and larger patches. It
      // stays in 0..1 and lightens the ice by at most 0.35.
      const float frost = SmoothNoise(p, 28, 3) * 0.5f + SmoothNoise(p, 9, 4) * 0.5f;
      return WithAlpha(Shade(BallShade({}, r, Hex(0xa9e4fb), 0.8f)(p), 0.35f * frost), 0.93f);
    });
    // Facets: cracks from near the centre.
    const V2 cracks[][2] = {{{-0.05f, 0.04f}, {-0.3f, 0.22f}}, {{-0.05f, 0.04f}, {0.2f, 0.3f}}, {{-0.05f, 0.04f}, {0.05f, -0.36f}},
                            {{0.05f, -0.16f}, {0.3f, -0.2f}}, {{-0.17f, 0.13f}, {-0.34f, -0.05f}}};
    for (auto& c : cracks) cv.Fill([=](V2 p) { return Segment(p, c[0], c[1], 0.008f); }, WithAlpha(kWhite, 0.8f));
    Gloss(cv, {}, r);
  });
  t["Death"] = OnBubble([](Canvas& cv) { Skull(cv, {0, 0}, 0.56f, Hex(0xf4f0ff)); }, Hex(0x3b2a4f));
  t["Question"] = OnBubble([](Canvas& cv) {
    Mark(cv, [](V2 p) { return GlyphQuestion(p, {0, 0.02f}, 0.55f, 0.045f); }, kWhite, 0.022f);
  }, Hex(0x6d5bd0));
  t["Random"] = OnBubble([](Canvas& cv) { Dice(cv, {}, 0.5f); }, Hex(0xe86bd2));
  t["LanternDrain"] = OnBubble([](Canvas& cv) { Swirl(cv, {}, 0.62f, Hex(0x12325e)); }, Hex(0x62d5f0));
  // A copy under a second name. It must follow the entry it copies: operator[] on an absent name
  // would insert a drawing of zero size with an empty function, which throws when called.
  t["Drain"] = t["LanternDrain"];
  t["Smoke"] = Cell([](Canvas& cv) {
    const V2 puffs[] = {{-0.16f, -0.1f}, {0.16f, -0.08f}, {0, 0.12f}, {-0.1f, 0.2f}, {0.18f, 0.16f}, {0, -0.2f}};
    for (std::size_t i = 0; i < std::size(puffs); ++i) {
      const V2 c = puffs[i];
      // Later puffs are smaller, from 0.2 down to 0.125, and lie over the earlier ones.
      const float r = 0.2f - 0.015f * static_cast<float>(i);
      cv.Fill([=](V2 p) { return Circle(p, c, r); }, [=](V2 p) { return WithAlpha(BallShade(c, r, Hex(0x9a98a8), 0.9f)(p), 0.9f); }, 0.02f);
    }
  });
  t["Cannon"] = OnBubble([](Canvas& cv) {
    Mark(cv, [](V2 p) { return Box(Rotate(p, -50, {0, -0.02f}), {0.1f, -0.02f}, {0.2f, 0.09f}, 0.04f); },
         BallShade({0.1f, 0.05f}, 0.3f, Hex(0x4a4f5c), 1.5f));
    // The muzzle's position is turned by +50 about the same pivot for which the barrel's sample
    // point is turned by -50, so it stays on the barrel's end. The two angles and the pivot belong
    // together.
    cv.Fill([](V2 p) { return Circle(p, Rotate({0.28f, -0.02f}, 50, {0, -0.02f}), 0.06f); }, kInk);
    Mark(cv, [](V2 p) { return Circle(p, {-0.06f, -0.16f}, 0.12f); }, Hex(0xb07a4a));
    cv.Fill([](V2 p) { return Circle(p, {-0.06f, -0.16f}, 0.035f); }, Hex(0x6e4326));
  }, Hex(0xd34f4f));
  t["Gift"] = Cell([](Canvas& cv) { Gift(cv, {0, -0.02f}, 0.78f, Hex(0xff5f8f), Hex(0xffe14d)); });
  t["Kid"] = Cell([](Canvas& cv) {
    Face(cv, {0, -0.01f}, 0.62f);
    // Comes after the face so that the glass tint and highlight lie over it.
    GlassShell(cv, {}, kBubbleRadius, Hex(0x9ad8ff));
  });
  t["Face"] = {0.5f, 0.5f, [](Canvas& cv) { Face(cv, {}, 0.55f); }};
  t["Cloud"] = Cell([](Canvas& cv) { CloudIcon(cv, {0, 0}, 0.8f, Hex(0xeef3ff)); });
  t["CloudPuff"] = {0.5f, 0.5f, [](Canvas& cv) { CloudIcon(cv, {}, 0.44f, kWhite, 0.85f); }};
  t["CloudExplosion"] = {1.2f, 1.2f, [](Canvas& cv) {
    // Seven steps of 51.4 degrees make almost exactly a full circle.
    for (int i = 0; i < 7; ++i) CloudIcon(cv, Rotate({0.32f, 0}, 51.4f * static_cast<float>(i)), 0.32f, kWhite, 0.8f);
  }};
}

void AddBlockers(Table& t) {
  t["Chain16"] = Cell([](Canvas& cv) { Chain(cv, 0); });
  t["Chain35"] = Cell([](Canvas& cv) { Chain(cv, 60); });
  t["Chain38"] = Cell([](Canvas& cv) { Chain(cv, -60); });
  t["Chain"] = t["Chain16"];
  // Three locks: steel, gold and bronze over a dimmed bubble.
  const std::pair<const char*, std::uint32_t> locks[] = {{"Lock19", 0xc8ccd8}, {"Lock44", 0xf6b92b}, {"Lock47", 0xd08a4a}};
  for (auto [name, metal] : locks) {
    // Decoded once and captured by value, so each of the three entries keeps its own metal.
    const Rgba m = Hex(metal);
    t[name] = Cell([m](Canvas& cv) {
      Ball(cv, {}, kBubbleRadius, Hex(0x7b8aa6), 0.8f);
      Padlock(cv, {0, 0.02f}, 0.6f, m);
    });
  }
  t["Lock"] = t["Lock19"];
  t["Bumper22"] = Cell([](Canvas& cv) {
    cv.Fill([](V2 p) { return Circle(p, {}, 0.4f); }, Shade(kSteel, -0.6f));
    // The factor 2.5 is the inverse of the bumper's radius of 0.4, which puts the light term in
    // the range that Shade expects.
    cv.Fill([](V2 p) { return Ring(p, {}, 0.31f, 0.08f); }, [](V2 p) { return Shade(kSteel, 0.5f * Dot(p * 2.5f, kLight)); });
    cv.Fill([](V2 p) { return Circle(p, {}, 0.2f); }, BallShade({}, 0.2f, Hex(0xe53935)));
    for (int i = 0; i < 6; ++i) cv.Fill([=](V2 p) { return Circle(p, Rotate({0.31f, 0}, 60.0f * static_cast<float>(i) + 30), 0.025f); }, Shade(kSteel, -0.5f));
    Gloss(cv, {}, 0.4f, 0.7f);
  });
  t["Bumper"] = t["Bumper22"];
  for (const char* name : {"Bumper23", "Bumper41"}) {
    const bool striped = std::string(name) == "Bumper41";
    t[name] = Cell([striped](Canvas& cv) {
      // The steel is shaded by height alone, from 0.6 darker at the lower edge to 0.6 lighter at
      // the upper one, like a lying tube.
      Mark(cv, [](V2 p) { return Box(p, {}, {0.38f, 0.08f}, 0.08f); }, [](V2 p) { return Shade(kSteel, 0.6f * p.y / 0.08f); }, 0.018f);
      if (striped)
        for (int i = -3; i <= 3; ++i)
          cv.Fill([=](V2 p) { return std::max(Box(p, {}, {0.36f, 0.06f}, 0.06f), Segment(p, {0.1f * static_cast<float>(i) - 0.03f, -0.07f}, {0.1f * static_cast<float>(i) + 0.03f, 0.07f}, 0.018f)); },
                  Hex(0xffc21f));
      for (float x : {-0.3f, 0.3f}) cv.Fill([=](V2 p) { return Circle(p, {x, 0}, 0.025f); }, Shade(kSteel, -0.5f));
    });
  }
  // The picture is 0.04 wider than the badge of radius 0.2, so the round edge is not cut off.
  t["MinusTwo"] = {0.44f, 0.44f, [](Canvas& cv) { TwoBadge(cv, 0.2f, false); }};
  t["PlusTwo"] = {0.44f, 0.44f, [](Canvas& cv) { TwoBadge(cv, 0.2f, true); }};
  t["Minus"] = {0.9f, 0.9f, [](Canvas& cv) { TwoBadge(cv, 0.42f, false); }};
  t["Plus"] = {0.9f, 0.9f, [](Canvas& cv) { TwoBadge(cv, 0.42f, true); }};
  t["LanternFill"] = {0.3f, 0.3f, [](Canvas& cv) {
    cv.Fill([](V2 p) { return Circle(p, {}, 0.14f); }, [](V2 p) { return WithAlpha(Hex(0xfff3a0), 0.7f * (1 - Clamp01(Length(p) / 0.14f))); });
    Ball(cv, {}, 0.06f, Hex(0xffd84d), 0.6f);
  }};
}

void AddEffects(Table& t) {
  t["Effect"] = {1.0f, 1.0f, [](Canvas& cv) { Burst(cv, Hex(0xfff1a8), 12, 0.48f); }};
  t["CombineFirstEffect"] = {1.0f, 1.0f, [](Canvas& cv) { Burst(cv, Hex(0xc9a0ff), 8, 0.48f); }};
  t["DragonBurst"] = {1.2f, 1.2f, [](Canvas& cv) {
    Burst(cv, Hex(0xff8a3a), 16, 0.58f);
    for (int i = 0; i < 6; ++i) Flame(cv, Rotate({0.36f, 0}, 60.0f * static_cast<float>(i)), 0.22f);
  }};
  t["DragonEffect"] = {0.9f, 0.9f, [](Canvas& cv) { Flame(cv, {0, 0}, 0.8f); }};
  t["DragonEgg"] = Cell([](Canvas& cv) {
    auto egg = [](V2 p) { return Ellipse(p, {0, -0.02f}, {0.3f, 0.4f}); };
    Mark(cv, egg, BallShade({0, -0.02f}, 0.4f, Hex(0x6fd47a)), 0.02f);
    const V2 spots[] = {{-0.12f, 0.14f}, {0.1f, 0.02f}, {-0.06f, -0.16f}, {0.14f, -0.2f}, {0.02f, 0.26f}};
    // Taking max with the egg trims any spot that would reach past the shell.
    for (V2 s : spots) cv.Fill([=](V2 p) { return std::max(Circle(p, s, 0.05f), egg(p)); }, Hex(0xffb020));
    Gloss(cv, {0, -0.02f}, 0.36f, 0.7f);
  });
  t["GiftExplosion"] = {1.2f, 1.2f, [](Canvas& cv) {
    const std::uint32_t colours[] = {0xff5f8f, 0xffe14d, 0x4aa3ff, 0x58d36a, 0xc9a0ff};
    for (int i = 0; i < 18; ++i) {
      // Pieces sit every 20 degrees, one full circle for 18, at distances from 0.18 to 0.54. Noise
      // channel 1 sets the distance and channel 2 the piece's own turn.
      const V2 c = Rotate({0.18f + 0.36f * Noise(i, 1, 9), 0}, 20.0f * static_cast<float>(i));
      const float turn = 360 * Noise(i, 2, 9);
      const Rgba col = Hex(colours[i % 5]);
      cv.Fill([=](V2 p) { return Box(Rotate(p, -turn, c), c, {0.045f, 0.022f}, 0.006f); }, col);
    }
    Burst(cv, Hex(0xffe7a8), 10, 0.3f);
  }};
  t["ScoredText"] = {0.8f, 0.4f, [](Canvas& cv) {
    cv.Fill([](V2 p) { return Ellipse(p, {}, {0.36f, 0.16f}); }, [](V2 p) { return WithAlpha(Hex(0xfff3a0), 0.6f * (1 - Clamp01(Length(V2{p.x / 0.36f, p.y / 0.16f})))); });
  }};
  const std::pair<const char*, std::pair<std::uint32_t, float>> leaves[] = {
      {"Tree1Green", {0x58c94a, 20}}, {"Tree3Green", {0x3d9e3a, -40}}, {"Tree11Green", {0x9be05a, 70}}, {"Tree3Red", {0xe0563a, -10}}};
  for (auto [name, look] : leaves) {
    const Rgba colour = Hex(look.first);
    const float turn = look.second;
    t[name] = {0.4f, 0.4f, [colour, turn](Canvas& cv) { LeafIcon(cv, {}, 0.32f, turn, colour); }};
  }
  const std::pair<const char*, std::uint32_t> birds[] = {{"Bird2", 0x4aa3ff}, {"Bird3", 0xff7a5a}, {"Bird4", 0xffd23a}, {"Bird5", 0x7ad36a}};
  // Each bird gets a different wing angle: 10, 22, 34 and 46 degrees. The lambda copies the value,
  // so the later increase does not reach entries already stored.
  float flap = 10;
  for (auto [name, colour] : birds) {
    const Rgba c = Hex(colour);
    t[name] = {0.6f, 0.5f, [c, flap](Canvas& cv) { Bird(cv, c, flap); }};
    flap += 12;
  }
  t["star_on"] = {0.36f, 0.36f, [](Canvas& cv) { StarShape(cv, 0.33f, true); }};
  t["star_off"] = {0.36f, 0.36f, [](Canvas& cv) { StarShape(cv, 0.33f, false); }};
  t["Star"] = t["star_on"];
  t["StarEmpty"] = t["star_off"];
}

void AddUi(Table& t) {
  // One sample per pixel. At 768 by 1370 pixels the float buffer is already about 17 MB, and the
  // default of 4 by 4 sub-pixels would need sixteen times that. The shapes are mostly soft, so
  // little is lost.
  t["Background"] = {6.0f, 10.7f, [](Canvas& cv) { PlayBackground(cv); }, 1};
  t["MapBackground"] = {6.0f, 10.7f, [](Canvas& cv) { MapBackground(cv); }, 1};
  t["Launcher"] = {1.2f, 1.2f, [](Canvas& cv) { Launcher(cv); }};
  for (const char* which : {"Red", "Blue", "Green", "Yellow"}) {
    const Rgba tint = LanternColour(which);
    // Glass and water share the same canvas size and centre, so the two pictures line up when laid
    // over each other.
    t[std::string("Lantern") + which] = {kLanternW, kLanternH, [tint](Canvas& cv) { Lantern(cv, tint); }};
    t[std::string("LanternWater") + which] = {kLanternW, kLanternH, [tint](Canvas& cv) { LanternWater(cv, tint); }};
  }
  // Halving the sample point doubles the shape, and doubling the result turns it back into a true
  // distance, so insets such as 0.024 remain in world units. The water is cut at y = 0 by max, and
  // is painted before the gold parts and the glass that cover it.
  t["Lantern"] = {1.0f, 1.2f, [](Canvas& cv) {
    // The tutorial's picture: a lantern twice the size, half full.
    cv.Fill([](V2 p) { return std::max(LanternGlass(p * 0.5f) * 2 + 0.03f, p.y); }, WithAlpha(Palette(1), 0.9f));
    cv.Fill([](V2 p) { return Arc(p, {0, 0.44f}, 0.16f, 0, 180, 0.036f); }, Shade(kGold, -0.3f));
    Mark(cv, [](V2 p) { return Box(p, {0, 0.43f}, {0.3f, 0.08f}, 0.04f); }, kGold, 0.028f);
    Mark(cv, [](V2 p) { return Box(p, {0, -0.47f}, {0.32f, 0.08f}, 0.04f); }, kGold, 0.028f);
    cv.Fill([](V2 p) { return std::fabs(LanternGlass(p * 0.5f) * 2) - 0.024f; }, Shade(Palette(1), -0.45f));
    cv.Fill([](V2 p) { return LanternGlass(p * 0.5f) * 2 + 0.024f; }, WithAlpha(Mix(Palette(1), kWhite, 0.6f), 0.25f));
  }};
  const Rgba boosterBack = Hex(0x7b4fd6);
  t["Booster_RainbowBubble"] = {0.5f, 0.5f, [=](Canvas& cv) {
    Badge(cv, 0.24f, boosterBack);
    for (int i = 0; i < 6; ++i) {
      const Rgba col = Palette(i);
      // Each wedge is a triangle from the centre to radius 0.3, cut to a circle of 0.15. The
      // triangle's far side is never closer than about 0.26, so the circle alone forms the rim.
      cv.Fill([=](V2 p) { return std::max(Circle(p, {}, 0.15f), Polygon(p, {{0, 0}, Rotate({0.3f, 0}, 60.0f * static_cast<float>(i)), Rotate({0.3f, 0}, 60.0f * static_cast<float>(i + 1))})); }, col);
    }
    Gloss(cv, {}, 0.15f);
  }};
  t["Booster"] = t["Booster_RainbowBubble"];
  t["Booster_SuperAim"] = {0.5f, 0.5f, [=](Canvas& cv) {
    Badge(cv, 0.24f, boosterBack);
    cv.Fill([](V2 p) {
      float d = Ring(p, {}, 0.12f, 0.018f);
      // Four strokes from 0.06 to 0.18 cross the ring at 0.12 and leave the middle open for the
      // red dot.
      for (int i = 0; i < 4; ++i) d = std::min(d, Segment(p, Rotate({0.06f, 0}, 90.0f * static_cast<float>(i)), Rotate({0.18f, 0}, 90.0f * static_cast<float>(i)), 0.018f));
      return d;
    }, kWhite);
    cv.Fill([](V2 p) { return Circle(p, {}, 0.03f); }, Hex(0xff4d4d));
  }};
  t["Booster_SuperSwap"] = {0.5f, 0.5f, [=](Canvas& cv) {
    Badge(cv, 0.24f, boosterBack);
    CircleArrows(cv, {}, 0.42f, kWhite);
  }};
  t["Booster_DragonEgg"] = {0.5f, 0.5f, [=](Canvas& cv) {
    Badge(cv, 0.24f, boosterBack);
    Mark(cv, [](V2 p) { return Ellipse(p, {0, -0.005f}, {0.1f, 0.135f}); }, BallShade({}, 0.13f, Hex(0x6fd47a)), 0.014f);
    for (V2 s : {V2{-0.04f, 0.05f}, V2{0.04f, -0.02f}, V2{-0.02f, -0.07f}}) cv.Fill([=](V2 p) { return Circle(p, s, 0.02f); }, Hex(0xffb020));
  }};
  t["Booster_AntiVillain"] = {0.5f, 0.5f, [=](Canvas& cv) {
    Badge(cv, 0.24f, boosterBack);
    Shield(cv, {0, 0.01f}, 0.32f, Hex(0x4aa3ff));
    Forbid(cv, {0, 0.01f}, 0.2f);
  }};
  t["Booster_AntiDeath"] = {0.5f, 0.5f, [=](Canvas& cv) {
    Badge(cv, 0.24f, boosterBack);
    Skull(cv, {0, 0.005f}, 0.26f, kWhite);
    Forbid(cv, {0, 0}, 0.36f);
  }};
  t["Booster_AntiLanternDrain"] = {0.5f, 0.5f, [=](Canvas& cv) {
    Badge(cv, 0.24f, boosterBack);
    cv.Fill([](V2 p) { return Circle(p, {}, 0.15f); }, Hex(0x62d5f0));
    Swirl(cv, {}, 0.28f, Hex(0x12325e));
    Forbid(cv, {0, 0}, 0.36f);
  }};
  t["StarBarFrame"] = {3.0f, 0.34f, [](Canvas& cv) {
    // Shares its canvas size with StarBarFill. The inner trough is this half size less 0.04, which
    // is {1.42, 0.09}, exactly the fill's half size, so a change to one needs the same in the
    // other.
    const V2 half{1.46f, 0.13f};
    cv.Fill([=](V2 p) { return Box(p, {}, half, 0.13f); }, Hex(0x4a2f6e));
    cv.Fill([=](V2 p) { return Box(p, {}, half - V2{0.04f, 0.04f}, 0.09f); }, WithAlpha(Hex(0x1e1230), 0.55f));
    // Max with a negated box takes the inner box out of the outer one and leaves a thin line
    // between them.
    cv.Fill([=](V2 p) { return std::max(Box(p, {}, half - V2{0.01f, 0.01f}, 0.12f), -Box(p, {}, half - V2{0.03f, 0.03f}, 0.1f)); }, WithAlpha(kWhite, 0.35f));
  }};
  t["StarBarFill"] = {3.0f, 0.34f, [](Canvas& cv) {
    const V2 half{1.42f, 0.09f};
    cv.Fill([=](V2 p) { return Box(p, {}, half, 0.09f); }, Vertical(Hex(0xffe36b), Hex(0xf29a16), -0.09f, 0.09f));
    cv.Fill([=](V2 p) { return Box(p, {0, 0.04f}, {1.36f, 0.025f}, 0.025f); }, WithAlpha(kWhite, 0.45f));
  }};
  t["MapButton"] = {0.8f, 0.8f, [](Canvas& cv) { MapButton(cv, Hex(0x3d8cf0), 0); }};
  t["MapButtonLocked"] = {0.8f, 0.8f, [](Canvas& cv) { MapButton(cv, Hex(0x8d8a9c), 1); }};
  t["MapButtonWon"] = {0.8f, 0.8f, [](Canvas& cv) { MapButton(cv, Hex(0xf3a21b), 2); }};
  t["Panel"] = {4.0f, 3.0f, [](Canvas& cv) { RoundedPanel(cv, kCream, Hex(0x7b4fd6), 0.3f); }, 2};
  t["ShopPanel"] = {5.4f, 6.6f, [](Canvas& cv) { RoundedPanel(cv, kCream, Hex(0x7b4fd6), 0.3f); }, 2};
  t["StorePanel"] = {5.4f, 3.4f, [](Canvas& cv) { RoundedPanel(cv, kCream, Hex(0x7b4fd6), 0.3f); }, 2};
  // Behind the star bar and the score: the board's top rows pass under it, never over the HUD.
  t["HudBand"] = {5.8f, 1.0f, [](Canvas& cv) {
    cv.Fill([](V2 p) { return Box(p, {}, {2.9f, 0.5f}, 0); }, Vertical(Hex(0x24173a), Hex(0x3b2760), -0.5f, 0.5f));
    // A stripe along the lower edge, from -0.5 to -0.44, painted over the gradient.
    cv.Fill([](V2 p) { return Box(p, {0, -0.47f}, {2.9f, 0.03f}, 0); }, Hex(0x7b4fd6));
  }, 2};
  t["PanelButton"] = {1.6f, 0.5f, [](Canvas& cv) {
    const V2 half{0.77f, 0.22f};
    // The dark shape reaches 0.05 below the face painted next, while their tops meet at 0.2, so it
    // shows as a raised lip underneath.
    cv.Fill([=](V2 p) { return Box(p, {0, -0.02f}, half, 0.22f); }, Hex(0x1f7a34));
    cv.Fill([=](V2 p) { return Box(p, {0, 0.005f}, half - V2{0.01f, 0.025f}, 0.2f); }, Vertical(Hex(0x7ee38f), Hex(0x33b24f), -0.2f, 0.2f));
    cv.Fill([=](V2 p) { return Box(p, {0, 0.09f}, {0.66f, 0.06f}, 0.06f); }, WithAlpha(kWhite, 0.35f), 0.02f);
  }};
  t["CounterBox"] = {1.2f, 0.6f, [](Canvas& cv) { RoundedPanel(cv, Hex(0x5b3c88), Hex(0x2e1d48), 0.18f); }};
  // Behind a help text: dark and see-through, so the text reads over the sky, the board or the aim.
  t["HelpCard"] = {5.3f, 1.5f, [](Canvas& cv) {
    const V2 half{cv.halfWidth() - 0.03f, cv.halfHeight() - 0.03f};
    cv.Fill([=](V2 p) { return Box(p, {}, half, 0.22f); }, WithAlpha(Hex(0x2e1d48), 0.72f), 0.02f);
    cv.Fill([=](V2 p) { return std::max(Box(p, {}, half, 0.22f), -Box(p, {}, half - V2{0.03f, 0.03f}, 0.19f)); }, WithAlpha(kWhite, 0.5f));
  }};
  // Under a booster's count, so the number stands off the button's ring.
  t["CountBadge"] = {0.36f, 0.36f, [](Canvas& cv) {
    cv.Fill([](V2 p) { return Circle(p, {}, 0.17f); }, kWhite, 0.01f);
    // Smaller than the white disc by 0.025, which stays visible as a rim.
    cv.Fill([](V2 p) { return Circle(p, {}, 0.145f); }, Vertical(Hex(0xe0544a), Hex(0xa82a2a), -0.145f, 0.145f), 0.01f);
  }};
  // The map's feedback button: a letter on a round badge.
  t["FeedbackButton"] = {0.6f, 0.6f, [](Canvas& cv) {
    Badge(cv, 0.28f, Hex(0x7b4fd6));
    const V2 half{0.15f, 0.1f};
    cv.Fill([=](V2 p) { return Box(p, {}, half, 0.02f); }, kCream, 0.01f);
    cv.Fill([=](V2 p) {
      // Two strokes from the envelope's upper corners meet just below its centre and form the
      // flap.
      return std::min(Segment(p, {-0.13f, 0.08f}, {0, -0.015f}, 0.014f), Segment(p, {0.13f, 0.08f}, {0, -0.015f}, 0.014f));
    }, Hex(0x7b4fd6));
  }};
  t["TutorialArrow"] = {0.6f, 0.6f, [](Canvas& cv) { Arrow(cv); }};
  t["TutorialCat"] = {1.0f, 1.0f, [](Canvas& cv) { Cat(cv); }};
}

const Table& Drawings() {
  // A function-local static is built once, on the first call, and C++ makes other threads wait for
  // it. The reference returned remains valid until the program ends.
  static const Table table = [] {
    Table t;
    AddBubbles(t);
    AddBlockers(t);
    AddEffects(t);
    AddUi(t);
    return t;
  }();
  return table;
}

}  // namespace

std::optional<Picture> Draw(const std::string& name) {
  const auto it = Drawings().find(name);
  // An unknown name is an ordinary result, not an error; the caller decides what it means.
  if (it == Drawings().end()) return std::nullopt;
  Canvas cv(it->second.w, it->second.h, it->second.supersample, it->second.pixelsPerUnit);
  it->second.draw(cv);
  // The size comes from the canvas because rounding and pixelsPerUnit decide it, and it has to
  // agree with the byte count that Resolve returns.
  return Picture{cv.width(), cv.height(), cv.Resolve()};
}

bool HasDrawing(const std::string& name) { return Drawings().count(name) > 0; }

std::vector<std::string> Undrawn(const std::set<std::string>& names) {
  // Filled in the set's order, so the result is sorted and free of duplicates. Nothing is drawn;
  // only the table is consulted.
  std::vector<std::string> out;
  for (const std::string& n : names)
    if (!HasDrawing(n)) out.push_back(n);
  return out;
}

}  // namespace art_gen
