#include "engine/sdl/art.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <unordered_map>

#include "engine/object.h"
#include "engine/platform/texture.h"

namespace engine::sdl {

namespace {

// The board's cell pitch (twelve bubbles across the field): most pictures without a size of
// their own are a bubble or a part of one.
constexpr float kBubble = 0.47f;

// The sizes the art is made at, for the names whose picture is not a bubble's size.
const std::unordered_map<std::string, Vector2>& Sizes() {
  // Built once, on the first call. The loops below join prefix and suffix into full keys, so "Red"
  // adds both "LanternRed" and "LanternWaterRed" at 0.5 by 0.6.
  static const std::unordered_map<std::string, Vector2> sizes = [] {
    std::unordered_map<std::string, Vector2> m = {
        {"Background", {6, 10.7f}}, {"MapBackground", {6, 10.7f}}, {"Launcher", {1.2f, 1.2f}},
        {"StarBarFrame", {3.6f, 0.3f}}, {"StarBarFill", {3.6f, 0.3f}}, {"Star", {0.4f, 0.4f}},
        {"StarEmpty", {0.4f, 0.4f}}, {"star_on", {0.3f, 0.3f}}, {"star_off", {0.3f, 0.3f}},
        {"MapButton", {0.8f, 0.8f}}, {"MapButtonLocked", {0.8f, 0.8f}}, {"MapButtonWon", {0.8f, 0.8f}},
        {"Panel", {4, 3}}, {"PanelButton", {1.6f, 0.5f}}, {"AimDot", {0.12f, 0.12f}},
        {"TutorialArrow", {0.6f, 0.6f}}, {"TutorialCat", {1.2f, 1.2f}}, {"CounterBox", {0.9f, 0.6f}},
    };
    for (const char* c : {"Red", "Blue", "Green", "Yellow"}) {
      m[std::string("Lantern") + c] = {0.5f, 0.6f};
      m[std::string("LanternWater") + c] = {0.5f, 0.6f};
    }
    for (const char* b : {"RainbowBubble", "SuperAim", "SuperSwap", "DragonEgg", "AntiVillain", "AntiDeath",
                          "AntiLanternDrain"})
      m[std::string("Booster_") + b] = {0.5f, 0.5f};
    return m;
  }();
  return sizes;
}


}  // namespace

Vector2 PlaceholderSize(const std::string& name) {
  const auto& m = Sizes();
  const auto it = m.find(name);
  return it != m.end() ? it->second : Vector2(kBubble, kBubble);
}

Color32 PlaceholderColor(const std::string& name) {
  // A name that says its colour shows it; backdrops and panels are dim, so what lies on them
  // stands out.
  const Vector2 size = PlaceholderSize(name);
  // The limit is an area in square world units: Panel at 4 by 3 gives 12 and is dimmed, Launcher
  // at 1.2 by 1.2 gives 1.44 and is not.
  const bool large = size.x * size.y > 6;
  auto dim = [large](Color32 c) {
    // The product is computed as int, so it cannot overflow a byte before the division: 230
    // becomes 460 / 5 = 92. Alpha is left alone, which keeps the colour opaque.
    if (large) c.r = static_cast<std::uint8_t>(c.r * 2 / 5), c.g = static_cast<std::uint8_t>(c.g * 2 / 5),
               c.b = static_cast<std::uint8_t>(c.b * 2 / 5);
    return c;
  };
  static const std::pair<const char*, Color32> kNamed[] = {
      {"red", {230, 50, 50, 255}},    {"blue", {50, 110, 235, 255}},  {"green", {60, 190, 70, 255}},
      {"yellow", {240, 210, 40, 255}}, {"purple", {150, 70, 210, 255}}, {"pink", {245, 120, 190, 255}},
  };
  std::string lower = name;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // The word may stand anywhere in the lowercased name, and the first match in table order wins.
  for (const auto& [word, colour] : kNamed)
    if (lower.find(word) != std::string::npos) return dim(colour);
  // Otherwise FNV-1a, then a bright colour from the hash's hue.
  std::uint32_t h = 2166136261u;
  // Hashes the name as given, not the lowercased copy, so names differing only in case can get
  // different colours. Unsigned overflow wraps, which the hash relies on.
  for (unsigned char c : name) h = (h ^ c) * 16777619u;
  // The hue lies in [0, 6), one unit per sector of the colour wheel. For h % 360 = 90 it is 1.5, x
  // is 0.5 and case 1 applies, giving channels 157, 255 and 60.
  const float hue = static_cast<float>(h % 360u) / 60.0f;
  const float x = 1 - std::abs(std::fmod(hue, 2.0f) - 1);
  float r = 0, g = 0, b = 0;
  switch (static_cast<int>(hue)) {
    case 0: r = 1, g = x; break;
    case 1: r = x, g = 1; break;
    case 2: g = 1, b = x; break;
    case 3: g = x, b = 1; break;
    case 4: r = x, b = 1; break;
    default: r = 1, b = x; break;
  }
  auto channel = [](float v) { return static_cast<std::uint8_t>(60 + v * 195); };
  return dim({channel(r), channel(g), channel(b), 255});
}

Color32 Picture::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return {};
  // Widened before multiplying so large pictures do not overflow int. The bounds check looks only
  // at width and height, so rgba must hold width * height * 4 bytes.
  const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
  return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
}

// The platform's image codec, through a texture made for the call: row 0 is its bottom row.
std::optional<Picture> LoadPicture(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return std::nullopt;
  std::vector<std::uint8_t> bytes;
  std::uint8_t buf[65536];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) bytes.insert(bytes.end(), buf, buf + n);
  std::fclose(f);
  // The 1 by 1 size is only a start; the real size is read back after decoding.
  auto* tex = New<Texture2D>(1, 1);
  std::optional<Picture> out;
  if (tex->LoadImage(bytes)) {
    Picture p;
    p.width = tex->width();
    p.height = tex->height();
    const std::vector<Color32> px = tex->GetPixels32();
    p.rgba.reserve(px.size() * 4);
    // Starts at the texture's last row, which is the picture's top: with height 3 the rows are
    // taken as 2, 1, 0.
    for (int y = p.height - 1; y >= 0; --y)
      for (int x = 0; x < p.width; ++x) {
        const Color32 c = px[static_cast<std::size_t>(y) * static_cast<std::size_t>(p.width) + static_cast<std::size_t>(x)];
        p.rgba.insert(p.rgba.end(), {c.r, c.g, c.b, c.a});
      }
    out = std::move(p);
  }
  // Reached whether or not decoding worked, so the temporary texture does not outlive the call.
  DestroyImmediate(tex);
  return out;
}

bool SavePicture(const std::string& path, const Picture& picture) {
  if (picture.width <= 0 || picture.height <= 0) return false;
  auto* tex = New<Texture2D>(picture.width, picture.height, TextureFormat::RGBA32, false);
  std::vector<Color32> px;
  px.reserve(static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height));
  for (int y = picture.height - 1; y >= 0; --y)
    for (int x = 0; x < picture.width; ++x) px.push_back(picture.At(x, y));
  const bool set = tex->SetPixels32(px);
  const std::vector<std::uint8_t> bytes = set ? tex->EncodeToPNG() : std::vector<std::uint8_t>{};
  DestroyImmediate(tex);
  // Checked before the file is opened, because "wb" would empty an existing file even when there
  // is nothing to write.
  if (bytes.empty()) return false;
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // The file is closed even after a short write, and a failed close counts as failure since
  // buffered bytes may be written only then.
  return std::fclose(f) == 0 && ok;
}

}  // namespace engine::sdl
