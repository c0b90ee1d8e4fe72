#pragma once
// Textures, render targets and sprites of the headless engine layer.
//
// Pixels are 8-bit RGBA, row-major, row 0 at the bottom (engine texture space). There is no
// GPU: a texture's pixel buffer is both its CPU copy and its "uploaded" image, so Apply and
// Compress only record that they happened. Main thread only.
#include <cstdint>
#include <span>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"

namespace engine {

enum class TextureFormat { RGBA32, ARGB32, RGB24, Alpha8 };
enum class FilterMode { Point, Bilinear, Trilinear };
enum class TextureWrapMode { Repeat, Clamp, Mirror, MirrorOnce };

class Graphics;

class Texture : public Object {
 public:
  // Largest width or height; bigger requests are limited to it.
  static constexpr int kMaxSize = 16384;

  const char* TypeName() const override { return "Texture"; }

  int width() const { return width_; }
  int height() const { return height_; }

  FilterMode filterMode() const { return filterMode_; }
  void filterMode(FilterMode v) { filterMode_ = v; }
  int anisoLevel() const { return anisoLevel_; }
  void anisoLevel(int v) { anisoLevel_ = v; }
  float mipMapBias() const { return mipMapBias_; }
  void mipMapBias(float v) { mipMapBias_ = v; }
  TextureWrapMode wrapMode() const { return wrapMode_; }
  void wrapMode(TextureWrapMode v) { wrapMode_ = v; }

 protected:
  Texture(int width, int height);

  // Resizes the buffer; the content becomes transparent black.
  void SetSize(int width, int height);
  Color32 Texel(int x, int y) const;  // x, y wrapped by wrapMode
  Color SampleBilinear(float u, float v) const;
  Color SamplePoint(float u, float v) const;

  std::vector<Color32> pixels_;

 private:
  friend class Graphics;
  friend class Texture2D;

  int width_ = 1;
  int height_ = 1;
  FilterMode filterMode_ = FilterMode::Bilinear;
  int anisoLevel_ = 1;
  float mipMapBias_ = 0.0f;
  TextureWrapMode wrapMode_ = TextureWrapMode::Repeat;
};

class Texture2D : public Texture {
 public:
  // Width and height are limited to 1..kMaxSize (an error is logged when limited).
  // The content starts transparent black.
  Texture2D(int width, int height, TextureFormat format = TextureFormat::RGBA32, bool mipChain = true);

  const char* TypeName() const override { return "Texture2D"; }

  TextureFormat format() const { return format_; }
  // 1 without a mip chain, else 1 + floor(log2(max(width, height))).
  int mipmapCount() const;
  bool isReadable() const { return readable_; }
  bool isCompressed() const { return compressed_; }
  int applyCount() const { return applyCount_; }
  bool mipmapsUpdated() const { return mipmapsUpdated_; }  // as asked by the last Apply

  // Reading or writing pixels of a texture that is not readable logs an error and does
  // nothing (reads give transparent black). Coordinates outside the texture wrap or clamp by
  // wrapMode when read; writes outside are ignored. RGB24 stores alpha as 255; Alpha8 keeps
  // only alpha and reads its colour channels as 255.
  Color GetPixel(int x, int y) const;
  void SetPixel(int x, int y, Color color);
  std::vector<Color32> GetPixels32() const;
  // The span must hold width * height pixels, else an error is logged and false returned.
  bool SetPixels32(std::span<const Color32> pixels);

  // u, v in 0..1 across the texture (texel centres at (i + 0.5) / size), filtered
  // bilinearly between the four nearest texels, addressed by wrapMode.
  Color GetPixelBilinear(float u, float v) const;

  void Apply(bool updateMipmaps = true, bool makeNoLongerReadable = false);
  void Compress(bool highQuality);

  // New size; content becomes transparent black. False (and no change) for sizes outside
  // 1..kMaxSize.
  bool Reinitialize(int width, int height);
  bool Resize(int width, int height) { return Reinitialize(width, height); }

  // Decodes a PNG or JPEG file into this texture: size and content are replaced, the format
  // becomes RGBA32 (PNG) or RGB24 (JPEG), the texture is readable and uncompressed.
  // On any failure it returns false and the texture becomes a 2x2 opaque magenta
  // placeholder (as the engine turns a failed load into a placeholder); callers check the
  // result.
  bool LoadImage(std::span<const std::uint8_t> data);

  // PNG file bytes, 8-bit RGBA, deterministic. Empty (with an error logged) when the texture
  // is not readable or encoding fails.
  std::vector<std::uint8_t> EncodeToPNG() const;

  // Copies the region `source` (pixels, origin bottom-left) of RenderTexture::active() to
  // this texture at (destX, destY). The rect is taken in whole pixels (fractions dropped);
  // parts outside either texture are skipped and logged as an error, as is a missing
  // active render target or an unreadable texture. The copy is visible to GetPixel at once.
  void ReadPixels(Rect source, int destX, int destY, bool recalculateMipMaps = true);

 private:
  bool CheckReadable(const char* operation) const;
  Color32 Store(Color32 c) const;  // what the format keeps of a colour
  void MakePlaceholder();

  TextureFormat format_;
  bool mipChain_;
  bool readable_ = true;
  bool compressed_ = false;
  int applyCount_ = 0;
  bool mipmapsUpdated_ = false;
};

class RenderTexture : public Texture {
 public:
  // Width and height are limited to 1..kMaxSize. Content starts transparent black.
  RenderTexture(int width, int height, int depth = 0);
  // A copy is a plain render texture, never part of the temporary pool.
  RenderTexture(const RenderTexture& other);

  const char* TypeName() const override { return "RenderTexture"; }
  int depth() const { return depth_; }

  // Hands out a released temporary of the same width, height and depth (content as left
  // by its last user), or makes a new engine-owned one.
  static RenderTexture* GetTemporary(int width, int height, int depth = 0);
  // Returns a temporary to the pool. Null, a non-temporary or an already released one: no-op.
  static void ReleaseTemporary(RenderTexture* rt);

  // The render target that ReadPixels reads and Blit last drew into; null is the screen.
  static RenderTexture* active();
  static void active(RenderTexture* rt);

 private:
  int depth_ = 0;
  bool temporary_ = false;
  bool temporaryFree_ = false;
};

class Graphics {
 public:
  // Draws src over all of dst: an exact copy when the sizes match, else each destination
  // pixel samples src at its centre with src's filter (Point: nearest, otherwise bilinear)
  // and wrap mode. Afterwards dst is the active render target, as on the engine. A null
  // dst (the screen) draws nothing here; a null src logs an error and changes nothing.
  static void Blit(const Texture* src, RenderTexture* dst);
};

class Sprite : public Object {
 public:
  Sprite() = default;
  const char* TypeName() const override { return "Sprite"; }

  // A sprite over `rect` (pixels of the texture, origin bottom-left). pivot is normalised
  // over the rect: (0, 0) bottom-left, (0.5, 0.5) centre. Null (with an error logged) for a
  // missing texture, a rect that is empty or reaches outside the texture, or
  // pixelsPerUnit <= 0.
  static Sprite* Create(Texture2D* texture, Rect rect, Vector2 pivot, float pixelsPerUnit = 100.0f);

  Texture2D* texture() const { return texture_.get(); }
  const Rect& rect() const { return rect_; }
  Vector2 pivot() const { return pivot_; }
  float pixelsPerUnit() const { return pixelsPerUnit_; }

 private:
  Ref<Texture2D> texture_;
  Rect rect_;
  Vector2 pivot_{0.5f, 0.5f};
  float pixelsPerUnit_ = 100.0f;
};

// A picture that came from outside (a download): a new texture decoded from PNG or JPEG bytes,
// or null (with one bounded warning) for bytes that are neither, do not decode, or hold more
// than `maxPixels` pixels, which is refused from the header before anything is decoded.
inline constexpr long long kMaxPicturePixels = 2048LL * 2048LL;  // 16 MiB of pixels
Texture2D* DecodePicture(std::span<const std::uint8_t> data, long long maxPixels = kMaxPicturePixels);

// PNG file bytes of 8-bit RGBA pixels, rows top first, deterministic. Empty when the sizes are not
// positive or do not match the pixels, or the encoder fails.
std::vector<std::uint8_t> EncodePNG(int width, int height, std::span<const std::uint8_t> rgba);

}  // namespace engine
