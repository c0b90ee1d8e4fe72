/*
 * Keeps images as RGBA pixels in main memory and samples, edits, decodes, encodes and copies them.
 * Encoded bytes pass signature and structure checks, then a size check, before stb decodes them;
 * rows are flipped on the way in and out because row 0 is the bottom one. The indexing relies on
 * the pixel vector holding exactly width times height entries, so size and pixels change together.
 * Blit leaves its destination as the active render target, which ReadPixels then copies from. That
 * target and the pool of temporaries are state shared by all callers.
 */
#include "engine/platform/texture.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "engine/log.h"

// The stb implementations live here, static to this file so that no other copy (or libstb)
// can clash with them. Only PNG and JPEG are decoded, as the engine's image loader does.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
// Has to be defined before stb_image.h is included, since the header falls back to a default of
// its own otherwise.
#define STBI_MAX_DIMENSIONS 16384
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wtype-limits"
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace engine {
namespace {

// Keeps the decoder's limit and the texture limit equal; changing one without the other stops the
// build.
static_assert(Texture::kMaxSize == STBI_MAX_DIMENSIONS);

// Corrects a bad size instead of failing: 0 becomes 1 and 20000 becomes 16384, each with a logged
// error. context may be null, as GetTemporary passes it.
int LimitSize(int v, const char* what, const Object* context) {
  if (v >= 1 && v <= Texture::kMaxSize) return v;
  const int limited = std::clamp(v, 1, Texture::kMaxSize);
  Debug::LogError(std::string(what) + " " + std::to_string(v) + " is outside 1.." +
                      std::to_string(Texture::kMaxSize) + "; using " + std::to_string(limited),
                  context);
  return limited;
}

bool SizeOk(int w, int h) { return w >= 1 && h >= 1 && w <= Texture::kMaxSize && h <= Texture::kMaxSize; }

// Maps any texel index into 0..n-1; n must be at least 1, which the texture size limits ensure.
int WrapIndex(int i, int n, TextureWrapMode mode) {
  switch (mode) {
    case TextureWrapMode::Repeat: {
      const int r = i % n;
      // The remainder takes the sign of i, so negatives are shifted up: with n = 4, -1 becomes 3.
      return r < 0 ? r + n : r;
    }
    case TextureWrapMode::Mirror: {
      const int p = 2 * n;
      int r = i % p;
      if (r < 0) r += p;
      // One period is the row forwards and then backwards. With n = 4, index 4 gives 3 and index
      // -1, shifted to 7, gives 0, so edge texels repeat once at each fold.
      return r < n ? r : p - 1 - r;
    }
    case TextureWrapMode::MirrorOnce: {
      // Reflects around the edge between -1 and 0: -1 gives 0 and -2 gives 1. Adding 1 before
      // negating avoids overflow at the smallest int.
      const int r = i < 0 ? -(i + 1) : i;
      return std::min(r, n - 1);
    }
    case TextureWrapMode::Clamp:
    default:
      return std::clamp(i, 0, n - 1);
  }
}

// Brings a texel-space coordinate into a range that converts to int safely, without changing
// which texels it addresses.
double Reduce(double f, int n, TextureWrapMode mode) {
  // NaN and infinities cannot be converted to int, so they address the first texel.
  if (!std::isfinite(f)) return 0.0;
  switch (mode) {
    case TextureWrapMode::Repeat:
      // fmod keeps the sign, so the result may be negative; WrapIndex deals with that. Removing
      // whole periods leaves the fraction for the bilinear weights.
      return std::fmod(f, static_cast<double>(n));
    case TextureWrapMode::Mirror:
      return std::fmod(f, 2.0 * n);
    default:
      // For Clamp and MirrorOnce everything this far out already lands on an edge texel. With n =
      // 4 the range is -10 to 10, and MirrorOnce turns -10 into 9 and then into 3.
      return std::clamp(f, -2.0 * n - 2.0, 2.0 * n + 2.0);
  }
}

constexpr Color32 kTransparent{0, 0, 0, 0};
constexpr Color32 kPlaceholder{255, 0, 255, 255};

// The pool lists both free and handed-out temporaries; the temporaryFree_ flag on each one tells
// them apart.
struct RenderState {
  std::vector<Ref<RenderTexture>> temporaries;
  Ref<RenderTexture> active;
};
RenderState& State() {
  static RenderState s;
  return s;
}

// Write callback for stb, which may call it several times per image; context is the output vector.
// Growing the vector can throw, and both encoders catch that.
void AppendBytes(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(context);
  const auto* p = static_cast<const std::uint8_t*>(data);
  out->insert(out->end(), p, p + size);
}

}  // namespace

// ---- Texture ----

Texture::Texture(int width, int height)
    : width_(LimitSize(width, "Texture width", this)), height_(LimitSize(height, "Texture height", this)) {
  pixels_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), kTransparent);
}

// Does no range check, so callers must pass sizes within 1..kMaxSize. The old contents are lost,
// even when the size stays the same.
void Texture::SetSize(int width, int height) {
  width_ = width;
  height_ = height;
  pixels_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), kTransparent);
}

// Accepts any coordinates, since both axes go through the wrap mode. Rows lie one after another,
// so (1, 2) in a texture 4 wide is entry 9.
Color32 Texture::Texel(int x, int y) const {
  const int xi = WrapIndex(x, width_, wrapMode_);
  const int yi = WrapIndex(y, height_, wrapMode_);
  return pixels_[static_cast<std::size_t>(yi) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(xi)];
}

Color Texture::SampleBilinear(float u, float v) const {
  // Texel centres lie at half coordinates, hence the - 0.5. With u = 0.5 and width 4, fx is 1.5,
  // so texels 1 and 2 are mixed equally.
  const double fx = Reduce(static_cast<double>(u) * width_ - 0.5, width_, wrapMode_);
  const double fy = Reduce(static_cast<double>(v) * height_ - 0.5, height_, wrapMode_);
  const double x0f = std::floor(fx);
  const double y0f = std::floor(fy);
  const int x0 = static_cast<int>(x0f);
  const int y0 = static_cast<int>(y0f);
  const float tx = static_cast<float>(fx - x0f);
  const float ty = static_cast<float>(fy - y0f);
  // Each neighbour wraps on its own, so at the right edge x0 + 1 comes from column 0 under Repeat
  // and from the edge column again under Clamp.
  const Color c00 = Texel(x0, y0);
  const Color c10 = Texel(x0 + 1, y0);
  const Color c01 = Texel(x0, y0 + 1);
  const Color c11 = Texel(x0 + 1, y0 + 1);
  const Color bottom = Color::LerpUnclamped(c00, c10, tx);
  const Color top = Color::LerpUnclamped(c01, c11, tx);
  return Color::LerpUnclamped(bottom, top, ty);
}

// Has no half-texel shift, because the texel that contains the point is wanted: u = 0.5 with width
// 4 gives texel 2.
Color Texture::SamplePoint(float u, float v) const {
  const double fx = Reduce(static_cast<double>(u) * width_, width_, wrapMode_);
  const double fy = Reduce(static_cast<double>(v) * height_, height_, wrapMode_);
  return Texel(static_cast<int>(std::floor(fx)), static_cast<int>(std::floor(fy)));
}

// ---- Texture2D ----

Texture2D::Texture2D(int width, int height, TextureFormat format, bool mipChain)
    : Texture(width, height), format_(format), mipChain_(mipChain) {}

// Derived from the larger side by halving down to 1: 8x4 gives 8, 4, 2, 1 and so 4. The levels
// themselves are not stored.
int Texture2D::mipmapCount() const {
  if (!mipChain_) return 1;
  int n = 1;
  for (int s = std::max(width(), height()); s > 1; s >>= 1) ++n;
  return n;
}

// Callers return early with an empty or transparent result when this fails. Apply can switch
// readable_ off; LoadImage and MakePlaceholder switch it on again.
bool Texture2D::CheckReadable(const char* operation) const {
  if (readable_) return true;
  Debug::LogError(std::string("Texture2D.") + operation + ": texture '" + name() + "' is not readable", this);
  return false;
}

// Pixels are held as four channels whatever the format, so channels the format lacks are set to
// 255 on writing. SetPixel, SetPixels32 and ReadPixels all go through here, and reads need no
// conversion.
Color32 Texture2D::Store(Color32 c) const {
  switch (format_) {
    case TextureFormat::RGB24:
      c.a = 255;
      break;
    case TextureFormat::Alpha8:
      c.r = c.g = c.b = 255;
      break;
    default:
      break;
  }
  return c;
}

Color Texture2D::GetPixel(int x, int y) const {
  if (!CheckReadable("GetPixel")) return Color(0.0f, 0.0f, 0.0f, 0.0f);
  return Texel(x, y);
}

void Texture2D::SetPixel(int x, int y, Color color) {
  if (!CheckReadable("SetPixel")) return;
  // Writes outside the texture are dropped silently, whereas GetPixel wraps such coordinates.
  if (x < 0 || y < 0 || x >= width() || y >= height()) return;
  pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width()) + static_cast<std::size_t>(x)] =
      Store(Color32(color));
}

std::vector<Color32> Texture2D::GetPixels32() const {
  if (!CheckReadable("GetPixels32")) return {};
  return pixels_;
}

bool Texture2D::SetPixels32(std::span<const Color32> pixels) {
  if (!CheckReadable("SetPixels32")) return false;
  // The count must match exactly. It is tested before the first write, so a refused call leaves
  // the texture unchanged.
  if (pixels.size() != pixels_.size()) {
    Debug::LogError("Texture2D.SetPixels32: " + std::to_string(pixels.size()) + " pixels given, " +
                        std::to_string(pixels_.size()) + " needed",
                    this);
    return false;
  }
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels_[i] = Store(pixels[i]);
  return true;
}

Color Texture2D::GetPixelBilinear(float u, float v) const {
  if (!CheckReadable("GetPixelBilinear")) return Color(0.0f, 0.0f, 0.0f, 0.0f);
  return SampleBilinear(u, v);
}

void Texture2D::Apply(bool updateMipmaps, bool makeNoLongerReadable) {
  if (!CheckReadable("Apply")) return;
  // Pixel edits are visible to the readers here without this call; it records the update and can
  // end readability.
  ++applyCount_;
  mipmapsUpdated_ = updateMipmaps;
  if (makeNoLongerReadable) readable_ = false;
}

void Texture2D::Compress(bool highQuality) {
  (void)highQuality;  // no real encoder behind this layer
  if (!CheckReadable("Compress")) return;
  // Sets a flag and leaves the pixels as they are. Loading an image clears it again.
  compressed_ = true;
}

// Refuses a bad size and keeps the old picture, unlike the constructor, which clamps. On success
// the pixels become transparent and the format stays.
bool Texture2D::Reinitialize(int width, int height) {
  if (!SizeOk(width, height)) {
    Debug::LogError("Texture2D.Reinitialize: size " + std::to_string(width) + "x" + std::to_string(height) +
                        " is outside 1.." + std::to_string(kMaxSize),
                    this);
    return false;
  }
  SetSize(width, height);
  return true;
}

// Gives a failed LoadImage a defined result: the former picture is replaced by a readable 2x2
// magenta one.
void Texture2D::MakePlaceholder() {
  SetSize(2, 2);
  std::fill(pixels_.begin(), pixels_.end(), kPlaceholder);
  format_ = TextureFormat::RGBA32;
  readable_ = true;
  compressed_ = false;
}

namespace {

// stb_image 2.27 builds a Huffman table without checking that its sixteen code counts add up to
// at most 256, and writes past the table when they do. Every place where the decoder may take a
// table is a 0xFF 0xC4 pair (entropy-coded data never holds one), so each is read here as the
// decoder would read it, bytes past the end as 0, and an overfull table refuses the file.
bool JpegTablesFit(std::span<const std::uint8_t> d) {
  const auto at = [&](std::size_t i) -> int { return i < d.size() ? d[i] : 0; };
  for (std::size_t j = 0; j + 1 < d.size(); ++j) {
    if (d[j] != 0xFF || d[j + 1] != 0xC4) continue;
    // The length field counts its own two bytes, so they are taken off to leave the size of the
    // tables.
    long long left = ((at(j + 2) << 8) | at(j + 3)) - 2;
    std::size_t p = j + 4;
    while (left > 0) {
      const int q = at(p);
      // The high half of the byte is the table class, 0 or 1, and the low half its slot, 0 to 3.
      if ((q >> 4) > 1 || (q & 15) > 3) break;  // the decoder stops at a bad table header
      int n = 0;
      for (std::size_t k = 1; k <= 16; ++k) n += at(p + k);
      if (n > 256) return false;
      // A table takes one header byte, sixteen counts and n symbols. A segment of length 31 leaves
      // 29, and a table with n = 12 uses 17 + 12 = 29 and ends it.
      p += 17 + static_cast<std::size_t>(n);
      left -= 17 + n;
    }
  }
  return true;
}

// The PNG decoder grows its buffer to a chunk's declared length before it reads the chunk, so a
// few bytes declaring a huge chunk cost gigabytes. Every chunk must end inside the data.
bool PngChunksFit(std::span<const std::uint8_t> d) {
  // Starts behind the eight signature bytes.
  std::size_t p = 8;
  while (p + 8 <= d.size()) {
    const std::uint32_t length = (std::uint32_t{d[p]} << 24) | (std::uint32_t{d[p + 1]} << 16) |
                                 (std::uint32_t{d[p + 2]} << 8) | std::uint32_t{d[p + 3]};
    // Subtracts from the size instead of adding to p, so a huge length cannot wrap. The first test
    // must come first, or the second subtraction could itself wrap.
    if (length > d.size() - p - 8 || d.size() - p - 8 - length < 4) return false;  // data and CRC
    if (std::memcmp(d.data() + p + 4, "IEND", 4) == 0) return true;
    // The 12 bytes are the length, type and CRC fields. A first chunk of 13 data bytes moves p
    // from 8 to 33.
    p += 12 + length;
  }
  // Data that runs out before IEND is not refused here; the decoder judges it.
  return true;
}

}  // namespace

bool Texture2D::LoadImage(std::span<const std::uint8_t> data) {
  static constexpr std::uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  const bool png = data.size() >= 8 && std::memcmp(data.data(), kPng, 8) == 0;
  const bool jpeg = data.size() >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
  // stb takes the length as an int, hence the INT_MAX test. The structure checks must run before
  // the first stb call, because reading a JPEG's size can already load its tables.
  if ((!png && !jpeg) || data.size() > static_cast<std::size_t>(INT_MAX) || (jpeg && !JpegTablesFit(data)) || (png && !PngChunksFit(data))) {
    MakePlaceholder();
    return false;
  }
  const int len = static_cast<int>(data.size());
  int w = 0, h = 0, comp = 0;
  // Reads only the size first, so that an oversized picture is refused before its pixels are
  // decoded.
  if (!stbi_info_from_memory(data.data(), len, &w, &h, &comp) || !SizeOk(w, h)) {
    MakePlaceholder();
    return false;
  }
  // The 4 asks for RGBA whatever the file holds; comp still reports the file's own channel count.
  // The deleter frees stb's buffer on each return path.
  std::unique_ptr<stbi_uc, void (*)(void*)> decoded(stbi_load_from_memory(data.data(), len, &w, &h, &comp, 4),
                                                    stbi_image_free);
  if (!decoded || !SizeOk(w, h)) {
    MakePlaceholder();
    return false;
  }
  // Filled apart from the texture, so the members change only after everything that can fail is
  // done.
  std::vector<Color32> pixels;
  try {
    pixels.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
  } catch (const std::exception&) {
    MakePlaceholder();
    return false;
  }
  // Files store the top row first; texture row 0 is the bottom.
  const stbi_uc* src = decoded.get();
  // With h = 3, file row 0 goes to texture row 2 and file row 2 to texture row 0.
  for (int row = 0; row < h; ++row) {
    Color32* dst = pixels.data() + static_cast<std::size_t>(h - 1 - row) * static_cast<std::size_t>(w);
    for (int x = 0; x < w; ++x, src += 4) dst[x] = Color32(src[0], src[1], src[2], src[3]);
  }
  width_ = w;
  height_ = h;
  pixels_ = std::move(pixels);
  // Follows the file type and replaces the format given at construction. A PNG without alpha is
  // still RGBA32; JPEG pixels arrive with alpha 255, as RGB24 requires.
  format_ = png ? TextureFormat::RGBA32 : TextureFormat::RGB24;
  readable_ = true;
  compressed_ = false;
  return true;
}

std::vector<std::uint8_t> Texture2D::EncodeToPNG() const {
  if (!CheckReadable("EncodeToPNG")) return {};
  const int w = width();
  const int h = height();
  std::vector<std::uint8_t> out;
  try {
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    std::uint8_t* dst = rgba.data();
    // Walks from the last row down, since the file wants the top row first. This undoes the flip
    // made by LoadImage.
    for (int row = h - 1; row >= 0; --row) {
      const Color32* src = pixels_.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(w);
      for (int x = 0; x < w; ++x) {
        *dst++ = src[x].r;
        *dst++ = src[x].g;
        *dst++ = src[x].b;
        *dst++ = src[x].a;
      }
    }
    // Output may already hold part of a file when writing fails, so it is cleared and the caller
    // gets either a whole PNG or nothing.
    if (!stbi_write_png_to_func(AppendBytes, &out, w, h, 4, rgba.data(), w * 4)) out.clear();
  } catch (const std::exception&) {
    out.clear();
  }
  if (out.empty()) Debug::LogError("Texture2D.EncodeToPNG: encoding failed", this);
  return out;
}

// Takes rows in file order, top first, and does not flip them. A size outside the limits or a
// buffer that is not exactly width * height * 4 bytes gives an empty result without a log entry.
std::vector<std::uint8_t> EncodePNG(int width, int height, std::span<const std::uint8_t> rgba) {
  std::vector<std::uint8_t> out;
  if (width <= 0 || height <= 0 || width > Texture::kMaxSize || height > Texture::kMaxSize ||
      rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4)
    return out;
  // A screen is mostly runs along its rows: the "Sub" filter on every row, with a shorter match
  // search, encodes a 540 x 960 frame in about two thirds of the time of trying every filter per
  // row, and smaller. The encoder's settings go back for the texture encoder.
  const int level = stbi_write_png_compression_level, filter = stbi_write_force_png_filter;
  stbi_write_png_compression_level = 4;
  stbi_write_force_png_filter = 1;
  try {
    if (!stbi_write_png_to_func(AppendBytes, &out, width, height, 4, rgba.data(), width * 4)) out.clear();
  } catch (const std::exception&) {
    out.clear();
  }
  // Reached after a caught exception too, so the shared encoder settings are restored on both
  // paths.
  stbi_write_png_compression_level = level;
  stbi_write_force_png_filter = filter;
  return out;
}

void Texture2D::ReadPixels(Rect source, int destX, int destY, bool recalculateMipMaps) {
  (void)recalculateMipMaps;  // mip levels are not modelled
  if (!CheckReadable("ReadPixels")) return;
  // Copies from whatever target was last made active, by the setter or by Blit.
  const RenderTexture* rt = RenderTexture::active();
  if (!rt) {
    Debug::LogError("Texture2D.ReadPixels: no active render target to read from", this);
    return;
  }
  if (!std::isfinite(source.x) || !std::isfinite(source.y) || !std::isfinite(source.width) ||
      !std::isfinite(source.height)) {
    Debug::LogError("Texture2D.ReadPixels: the source rect is not finite", this);
    return;
  }
  // Drops the fraction towards zero. The clamp keeps the conversion defined, and in 64 bits the
  // sums with the loop index and destination cannot overflow.
  auto whole = [](float f) {
    return static_cast<std::int64_t>(std::clamp(f, -2.0e9f, 2.0e9f));
  };
  const std::int64_t sx = whole(source.x), sy = whole(source.y);
  const std::int64_t sw = whole(source.width), sh = whole(source.height);
  bool clipped = false;
  for (std::int64_t j = 0; j < sh; ++j) {
    const std::int64_t ry = sy + j, dy = destY + j;
    // Clipping skips pixels without shifting the rest: with source x -1 and destX 0, column 0 of
    // the target still goes to column 1. A width or height of zero or less copies nothing and logs
    // nothing.
    if (ry < 0 || ry >= rt->height() || dy < 0 || dy >= height()) {
      clipped = true;
      continue;
    }
    for (std::int64_t i = 0; i < sw; ++i) {
      const std::int64_t rx = sx + i, dx = destX + i;
      if (rx < 0 || rx >= rt->width() || dx < 0 || dx >= width()) {
        clipped = true;
        continue;
      }
      pixels_[static_cast<std::size_t>(dy * width() + dx)] =
          Store(rt->pixels_[static_cast<std::size_t>(ry * rt->width() + rx)]);
    }
  }
  if (clipped) Debug::LogError("Texture2D.ReadPixels: reading pixels out of bounds; the outside part is skipped", this);
}

// ---- RenderTexture ----

RenderTexture::RenderTexture(int width, int height, int depth) : Texture(width, height), depth_(depth) {}

// The temporary flags are not copied from other, so copying a pooled target does not carry over
// its place in the pool.
RenderTexture::RenderTexture(const RenderTexture& other) : Texture(other), depth_(other.depth_) {}

RenderTexture* RenderTexture::GetTemporary(int width, int height, int depth) {
  // Clamped before the search, because pooled targets hold clamped sizes; a request for 20000
  // would otherwise never match the 16384 one made for it.
  width = LimitSize(width, "RenderTexture width", nullptr);
  height = LimitSize(height, "RenderTexture height", nullptr);
  auto& pool = State().temporaries;
  // Must precede the loop below, which dereferences each entry.
  std::erase_if(pool, [](const Ref<RenderTexture>& r) { return !r; });
  for (auto& r : pool) {
    RenderTexture* rt = r.get();
    // Size and depth must match exactly. A reused target keeps its earlier pixels, while a new one
    // starts transparent.
    if (rt->temporaryFree_ && rt->width() == width && rt->height() == height && rt->depth_ == depth) {
      rt->temporaryFree_ = false;
      return rt;
    }
  }
  RenderTexture* rt = New<RenderTexture>(width, height, depth);
  rt->temporary_ = true;
  pool.emplace_back(rt);
  return rt;
}

// Only marks the target as free. It stays in the pool and may be handed out again by the next
// matching GetTemporary, so the caller should stop using the pointer. Null and targets not from
// the pool are ignored.
void RenderTexture::ReleaseTemporary(RenderTexture* rt) {
  if (!rt || !rt->temporary_) return;
  rt->temporaryFree_ = true;
}

RenderTexture* RenderTexture::active() { return State().active.get(); }

void RenderTexture::active(RenderTexture* rt) { State().active = Ref<RenderTexture>(rt); }

// ---- Graphics ----

void Graphics::Blit(const Texture* src, RenderTexture* dst) {
  if (!src) {
    Debug::LogError("Graphics.Blit: the source texture is null");
    return;
  }
  // The target stays active after the call. A null dst clears the active target and copies
  // nothing.
  RenderTexture::active(dst);
  if (!dst) return;
  // Equal sizes copy the pixels exactly, without the rounding of sampling.
  if (src->width_ == dst->width_ && src->height_ == dst->height_) {
    dst->pixels_ = src->pixels_;
    return;
  }
  std::vector<Color32> out(dst->pixels_.size());
  const bool point = src->filterMode_ == FilterMode::Point;
  const int dw = dst->width_, dh = dst->height_;
  for (int y = 0; y < dh; ++y) {
    // Samples at pixel centres: with dw = 2, u is 0.25 and 0.75, which in a source 4 wide under
    // Point filtering pick texels 1 and 3.
    const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(dh);
    for (int x = 0; x < dw; ++x) {
      const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(dw);
      out[static_cast<std::size_t>(y) * static_cast<std::size_t>(dw) + static_cast<std::size_t>(x)] =
          Color32(point ? src->SamplePoint(u, v) : src->SampleBilinear(u, v));
    }
  }
  dst->pixels_ = std::move(out);
}

// ---- Sprite ----

Sprite* Sprite::Create(Texture2D* texture, Rect rect, Vector2 pivot, float pixelsPerUnit) {
  if (!texture) {
    Debug::LogError("Sprite.Create: the texture is null");
    return nullptr;
  }
  // Needed besides the range tests, since comparisons with NaN are false and would let it through.
  const bool finite = std::isfinite(rect.x) && std::isfinite(rect.y) && std::isfinite(rect.width) &&
                      std::isfinite(rect.height);
  if (!finite || rect.width <= 0.0f || rect.height <= 0.0f || rect.x < 0.0f || rect.y < 0.0f ||
      rect.xMax() > static_cast<float>(texture->width()) || rect.yMax() > static_cast<float>(texture->height())) {
    Debug::LogError("Sprite.Create: the rect is empty or reaches outside the texture", texture);
    return nullptr;
  }
  // Written as a negated comparison so that NaN is refused as well as zero and negatives.
  if (!(pixelsPerUnit > 0.0f) || !std::isfinite(pixelsPerUnit)) {
    Debug::LogError("Sprite.Create: pixelsPerUnit must be positive", texture);
    return nullptr;
  }
  Sprite* s = New<Sprite>();
  // The sprite refers to the texture and copies no pixels, so later edits to the texture show in
  // it.
  s->texture_ = Ref<Texture2D>(texture);
  s->rect_ = rect;
  s->pivot_ = pivot;
  s->pixelsPerUnit_ = pixelsPerUnit;
  return s;
}

// Returns null on each failure and logs a warning, so the magenta placeholder of LoadImage does
// not reach the caller. maxPixels limits the area, in addition to the side limit that LoadImage
// applies.
Texture2D* DecodePicture(std::span<const std::uint8_t> data, long long maxPixels) {
  static constexpr std::uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  const bool png = data.size() >= 8 && std::memcmp(data.data(), kPng, 8) == 0;
  const bool jpeg = data.size() >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
  if (!png && !jpeg) {
    Debug::LogWarning("DecodePicture: " + std::to_string(data.size()) + " bytes that are neither PNG nor JPEG");
    return nullptr;
  }
  if (jpeg && !JpegTablesFit(data)) {  // even reading the size would take an overfull table
    Debug::LogWarning("DecodePicture: the picture does not decode");
    return nullptr;
  }
  int w = 0, h = 0, comp = 0;
  // The size test must stand first, because the cast to int after it relies on it.
  if (data.size() > static_cast<std::size_t>(INT_MAX) ||
      !stbi_info_from_memory(data.data(), static_cast<int>(data.size()), &w, &h, &comp)) {
    Debug::LogWarning("DecodePicture: the picture's header does not read");
    return nullptr;
  }
  // Widened before multiplying so that the area cannot overflow an int. Testing it here means that
  // an oversized picture costs only a header read.
  if (w < 1 || h < 1 || static_cast<long long>(w) * h > maxPixels) {
    Debug::LogWarning("DecodePicture: a picture of " + std::to_string(w) + "x" + std::to_string(h) +
                      " pixels is larger than allowed (" + std::to_string(maxPixels) + ")");
    return nullptr;
  }
  // The 1x1 size is provisional; LoadImage replaces it. If that fails, the unique_ptr destroys the
  // texture.
  auto texture = std::make_unique<Texture2D>(1, 1);
  if (!texture->LoadImage(data)) {
    Debug::LogWarning("DecodePicture: the picture does not decode");
    return nullptr;
  }
  // Taken before the move, which empties the unique_ptr. The store owns the texture from then on,
  // and the returned pointer does not.
  Texture2D* raw = texture.get();
  ObjectStore::Adopt(std::move(texture));
  return raw;
}

}  // namespace engine
