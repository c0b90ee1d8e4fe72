#include "engine/sdl/window.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <optional>
#include <thread>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/platform/device.h"
#include "engine/platform/screen_capture.h"
#include "engine/sdl/display_watch.h"
#include "engine/sdl/draw_list.h"

namespace engine::sdl {

namespace {

constexpr int kPlaceholderSize = 128;
// A text or scaled picture unused for this many frames is freed.
constexpr std::uint64_t kKeepFrames = 120;
// Larger than this a picture is scaled as it is drawn, not kept scaled.
constexpr int kMaxScaledSide = 4096;
constexpr SDL_Color kClear{18, 22, 38, 255};

struct ArtEntry {
  SDL_Texture* texture = nullptr;  // null: no picture, the placeholder draws
  SDL_Surface* pixels = nullptr;   // the picture, kept for scaling on the software renderer
  Vector2 worldSize;
};

// A picture scaled once to the pixels it is drawn at: the software renderer would otherwise
// scale it again every frame.
struct ScaledKey {
  SDL_Surface* source;
  int width;
  int height;
  bool operator==(const ScaledKey&) const = default;
};

struct ScaledKeyHash {
  std::size_t operator()(const ScaledKey& k) const {
    std::size_t h = std::hash<const void*>()(k.source);
    h = h * 31 + static_cast<std::size_t>(k.width);
    return h * 31 + static_cast<std::size_t>(k.height);
  }
};

struct ScaledEntry {
  SDL_Texture* texture = nullptr;
  std::uint64_t used = 0;
};

struct TextKey {
  int px;
  int wrap;
  bool operator==(const TextKey&) const = default;
};

struct TextKeyHash {
  std::size_t operator()(const TextKey& k) const {
    return std::hash<int>()(k.px) * 31 + std::hash<int>()(k.wrap);
  }
};

struct TextEntry {
  SDL_Texture* texture = nullptr;
  int width = 0;
  int height = 0;
  std::uint64_t used = 0;
};

// Frees the entries (a texture and the frame it was last used) that were not used of late.
template <class Map>
void DropUnused(Map& entries, std::uint64_t frame) {
  for (auto it = entries.begin(); it != entries.end();) {
    if (frame - it->second.used > kKeepFrames) {
      if (it->second.texture) SDL_DestroyTexture(it->second.texture);
      it = entries.erase(it);
    } else {
      ++it;
    }
  }
}

Uint8 Channel(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); }

// The GL's own name for a GL renderer's context ("" for other renderers or when unknown).
std::string GlRendererName(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name || SDL_strncmp(info.name, "opengl", 6) != 0) return {};
  using GetString = const unsigned char* (*)(unsigned int);
  auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  constexpr unsigned int kGlRenderer = 0x1F01;
  const unsigned char* name = get ? get(kGlRenderer) : nullptr;
  return name ? std::string(reinterpret_cast<const char*>(name)) : std::string();
}

}  // namespace

bool IsSoftwareGlRenderer(std::string_view glRenderer) {
  std::string lower(glRenderer);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const char* mark : {"llvmpipe", "softpipe", "software", "swrast"})
    if (lower.find(mark) != std::string::npos) return true;
  return lower.rfind("swr", 0) == 0;
}

struct Window::Impl {
  bool lostReported = false;
  WindowOptions options;
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* placeholder = nullptr;      // round pictures
  SDL_Texture* placeholderRect = nullptr;  // backdrops, panels, bars
  SDL_Surface* placeholderPixels = nullptr;
  SDL_Surface* placeholderRectPixels = nullptr;
  std::unordered_map<std::string, ArtEntry> art;
  std::unordered_map<int, TTF_Font*> fonts;  // by pixel height
  // By pixel height and wrap width, then by text: a lookup makes no key.
  std::unordered_map<TextKey, std::unordered_map<std::string, TextEntry>, TextKeyHash> texts;
  std::unordered_map<ScaledKey, ScaledEntry, ScaledKeyHash> scaled;
  bool prescale = false;  // the renderer scales on the CPU
  int scaledForWidth = 0, scaledForHeight = 0;
  std::vector<SDL_Vertex> lineVertices;
  DrawList drawList;
  std::uint64_t frame = 0;
  int hook = -1;
  int wheel = 0;
  bool controllers = false;
  bool captureNext = false;
  std::string capturePath;
  Picture capture;
  bool fontWarned = false;
  FramePacer pacer;
  std::optional<bool> neverSleep;  // as last given to SDL

  void FollowSleep() {
    const bool never = Device().sleepTimeout == kSleepNeverSleep;
    if (neverSleep == never) return;
    neverSleep = never;
    // SDL keeps the screen saver off from its start unless told otherwise.
    if (never)
      SDL_DisableScreenSaver();
    else
      SDL_EnableScreenSaver();
  }

  ~Impl() {
    if (hook >= 0) Engine::RemoveHook(hook);
    // Every X call on a broken connection ends the process: what SDL holds goes with the process.
    if (DisplayLost()) return;
    for (auto& [name, e] : art) {
      if (e.texture) SDL_DestroyTexture(e.texture);
      if (e.pixels) SDL_FreeSurface(e.pixels);
    }
    DropScaled();
    for (auto& [key, byText] : texts)
      for (auto& [text, e] : byText) SDL_DestroyTexture(e.texture);
    for (auto& [size, font] : fonts) TTF_CloseFont(font);
    if (placeholder) SDL_DestroyTexture(placeholder);
    if (placeholderRect) SDL_DestroyTexture(placeholderRect);
    if (placeholderPixels) SDL_FreeSurface(placeholderPixels);
    if (placeholderRectPixels) SDL_FreeSurface(placeholderRectPixels);
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    if (TTF_WasInit()) TTF_Quit();
    if (controllers) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  Viewport Port() const {
    Viewport v;
    SDL_GetWindowSize(window, &v.windowWidth, &v.windowHeight);
    SDL_GetRendererOutputSize(renderer, &v.drawWidth, &v.drawHeight);
    return v;
  }

  void FollowSize() {
    const Viewport v = Port();
    Device().screenWidth = std::max(v.drawWidth, 1);
    Device().screenHeight = std::max(v.drawHeight, 1);
    // Another size draws every picture at other sizes.
    if (v.drawWidth != scaledForWidth || v.drawHeight != scaledForHeight) {
      DropScaled();
      scaledForWidth = v.drawWidth;
      scaledForHeight = v.drawHeight;
    }
  }

  void DropScaled() {
    for (auto& [key, e] : scaled)
      if (e.texture) SDL_DestroyTexture(e.texture);
    scaled.clear();
  }

  // The picture at exactly w x h pixels, scaled the way the software renderer scales it; null
  // when that cannot be made (the caller then draws the picture scaled).
  SDL_Texture* Scaled(SDL_Surface* source, int w, int h) {
    if (w <= 0 || h <= 0 || w > kMaxScaledSide || h > kMaxScaledSide) return nullptr;
    auto it = scaled.find({source, w, h});
    if (it == scaled.end()) {
      ScaledEntry e;
      if (SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, source->format->format)) {
        if (SDL_SoftStretchLinear(source, nullptr, s, nullptr) == 0) e.texture = SDL_CreateTextureFromSurface(renderer, s);
        SDL_FreeSurface(s);
      }
      if (e.texture) SDL_SetTextureBlendMode(e.texture, SDL_BLENDMODE_BLEND);
      it = scaled.emplace(ScaledKey{source, w, h}, e).first;
    }
    it->second.used = frame;
    return it->second.texture;
  }

  SDL_Texture* Upload(const Picture& p, SDL_Surface** keep = nullptr) {
    SDL_Texture* t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, p.width, p.height);
    if (!t) return nullptr;
    SDL_UpdateTexture(t, nullptr, p.rgba.data(), p.width * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    if (keep && prescale) {
      // In the format the renderer scales in, so scaling once gives the pixels it would draw.
      if (SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(p.rgba.data()), p.width,
                                                              p.height, 32, p.width * 4, SDL_PIXELFORMAT_RGBA32)) {
        *keep = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(s);
      }
    }
    return t;
  }

  // White shapes with a darker rim, tinted per name when a picture is missing: a disc with a soft
  // edge, and a rectangle.
  void MakePlaceholders() {
    Picture disc, rect;
    disc.width = disc.height = rect.width = rect.height = kPlaceholderSize;
    disc.rgba.resize(static_cast<std::size_t>(kPlaceholderSize * kPlaceholderSize) * 4);
    rect.rgba.resize(disc.rgba.size());
    const float r = kPlaceholderSize / 2.0f;
    for (int y = 0; y < kPlaceholderSize; ++y)
      for (int x = 0; x < kPlaceholderSize; ++x) {
        const std::size_t i = static_cast<std::size_t>(y * kPlaceholderSize + x) * 4;
        const float d = std::hypot(static_cast<float>(x) + 0.5f - r, static_cast<float>(y) + 0.5f - r);
        disc.rgba[i] = disc.rgba[i + 1] = disc.rgba[i + 2] = Channel(d > r * 0.85f ? 0.7f : 1.0f);
        disc.rgba[i + 3] = Channel(std::clamp(r - d, 0.0f, 1.0f));
        const int edge = std::min({x, y, kPlaceholderSize - 1 - x, kPlaceholderSize - 1 - y});
        rect.rgba[i] = rect.rgba[i + 1] = rect.rgba[i + 2] = Channel(edge < 4 ? 0.7f : 1.0f);
        rect.rgba[i + 3] = 255;
      }
    placeholder = Upload(disc, &placeholderPixels);
    placeholderRect = Upload(rect, &placeholderRectPixels);
  }

  // Round for pictures about as wide as high.
  SDL_Texture* PlaceholderFor(Vector2 size) const {
    const float w = std::fabs(size.x), h = std::fabs(size.y);
    return std::fabs(w - h) <= 0.05f * std::max(w, h) ? placeholder : placeholderRect;
  }

  const ArtEntry& Art(const std::string& name) {
    const auto it = art.find(name);
    if (it != art.end()) return it->second;
    ArtEntry e;
    e.worldSize = PlaceholderSize(name);
    if (!name.empty() && name.find_first_of("/\\") == std::string::npos) {
      if (const std::optional<Picture> p = LoadPicture(options.artDir + "/" + name + ".png")) {
        e.texture = Upload(*p, &e.pixels);
        e.worldSize = {static_cast<float>(p->width) / kPixelsPerUnit, static_cast<float>(p->height) / kPixelsPerUnit};
      }
    }
    return art.emplace(name, e).first->second;
  }

  TTF_Font* Font(int px) {
    const auto it = fonts.find(px);
    if (it != fonts.end()) return it->second;
    TTF_Font* f = TTF_OpenFont(options.fontPath.c_str(), px);
    // A text of several lines reads as a block centred on its place.
    if (f) TTF_SetFontWrappedAlign(f, TTF_WRAPPED_ALIGN_CENTER);
    if (!f && !fontWarned) {
      fontWarned = true;
      Debug::LogWarning(std::string("window: no font for texts (") + TTF_GetError() + ")");
    }
    fonts[px] = f;
    return f;
  }

  // Lines longer than the output's width wrap.
  TextEntry* TextTexture(const std::string& text, int px, int wrap) {
    auto& byText = texts[{px, wrap}];
    auto it = byText.find(text);
    if (it == byText.end()) {
      TTF_Font* font = Font(px);
      if (!font) return nullptr;
      // Only a text too wide for one line is wrapped: a wrapped picture is the wrap's whole width.
      int width = 0;
      const bool oneLine = text.find('\n') == std::string::npos && TTF_SizeUTF8(font, text.c_str(), &width, nullptr) == 0 &&
                           width <= wrap;
      const SDL_Color white{255, 255, 255, 255};
      SDL_Surface* s = oneLine ? TTF_RenderUTF8_Blended(font, text.c_str(), white)
                               : TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), white, static_cast<Uint32>(std::max(wrap, 1)));
      if (!s) return nullptr;
      TextEntry e;
      e.texture = SDL_CreateTextureFromSurface(renderer, s);
      e.width = s->w;
      e.height = s->h;
      SDL_FreeSurface(s);
      if (!e.texture) return nullptr;
      it = byText.emplace(text, e).first;
    }
    it->second.used = frame;
    return &it->second;
  }

  void DropOldTexts() {
    for (auto& [key, byText] : texts) DropUnused(byText, frame);
  }

  void Tint(SDL_Texture* t, Color c) {
    SDL_SetTextureColorMod(t, Channel(c.r), Channel(c.g), Channel(c.b));
    SDL_SetTextureAlphaMod(t, Channel(c.a));
  }

  void DrawPicture(const DrawItem& d) {
    const ArtEntry& a = Art(d.name);
    SDL_Texture* t = a.texture ? a.texture : PlaceholderFor(a.worldSize);
    if (!t) return;
    // The renderer draws at whole pixels, cut towards zero.
    const int w = static_cast<int>(d.size.x), h = static_cast<int>(d.size.y);
    SDL_Surface* pixels = a.texture ? a.pixels : t == placeholder ? placeholderPixels : placeholderRectPixels;
    bool prescaled = false;
    if (prescale && pixels && (w != pixels->w || h != pixels->h)) {
      if (SDL_Texture* s = Scaled(pixels, w, h)) t = s, prescaled = true;
    }
    Color tint = d.tint;
    if (!a.texture) {
      const Color32 c = PlaceholderColor(d.name);
      tint = Color(tint.r * c.r / 255.0f, tint.g * c.g / 255.0f, tint.b * c.b / 255.0f, tint.a);
    }
    Tint(t, tint);
    int tw = 0, th = 0;
    SDL_QueryTexture(t, nullptr, nullptr, &tw, &th);
    const float fill = std::clamp(d.fill, 0.0f, 1.0f);
    const float cut = 1 - fill;  // the part hidden at the top
    SDL_Rect src{0, static_cast<int>(std::lround(static_cast<float>(th) * cut)), tw, 0};
    src.h = th - src.y;
    if (src.h <= 0) return;
    SDL_FRect dst{d.centre.x - d.size.x / 2, d.centre.y - d.size.y / 2 + d.size.y * cut, d.size.x, d.size.y * fill};
    // Already at its size: drawn pixel for pixel.
    if (prescaled) dst.w = static_cast<float>(src.w), dst.h = static_cast<float>(src.h);
    const SDL_FPoint pivot{d.size.x / 2, d.size.y / 2 - d.size.y * cut};
    const int flip = (d.flipX ? SDL_FLIP_HORIZONTAL : 0) | (d.flipY ? SDL_FLIP_VERTICAL : 0);
    if (flip == 0 && d.angle == 0)
      SDL_RenderCopyF(renderer, t, &src, &dst);
    else
      SDL_RenderCopyExF(renderer, t, &src, &dst, d.angle, &pivot, static_cast<SDL_RendererFlip>(flip));
  }

  void DrawText(const DrawItem& d) {
    const int px = std::clamp(static_cast<int>(std::lround(d.size.y)), 6, 200);
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    TextEntry* e = TextTexture(d.text, px, w * 9 / 10);
    if (!e) return;
    const float tw = static_cast<float>(e->width), th = static_cast<float>(e->height);
    // Kept on screen: a text near an edge moves in rather than being cut.
    const float x = std::clamp(d.centre.x - tw / 2, 0.0f, std::max(static_cast<float>(w) - tw, 0.0f));
    const float y = d.centre.y - th / 2;
    const SDL_FRect shadow{x + 1.5f, y + 1.5f, tw, th};
    // A dark shadow lifts a light text off the board; a dark text on a light panel gets a light one.
    const bool light = 0.3f * d.tint.r + 0.59f * d.tint.g + 0.11f * d.tint.b >= 0.5f;
    Tint(e->texture, light ? Color(0, 0, 0, d.tint.a * 0.8f) : Color(1, 1, 1, d.tint.a * 0.6f));
    SDL_RenderCopyF(renderer, e->texture, nullptr, &shadow);
    const SDL_FRect dst{x, y, tw, th};
    Tint(e->texture, d.tint);
    SDL_RenderCopyF(renderer, e->texture, nullptr, &dst);
  }

  void DrawLine(const DrawItem& d) {
    const SDL_Color c{Channel(d.tint.r), Channel(d.tint.g), Channel(d.tint.b), Channel(d.tint.a)};
    std::vector<SDL_Vertex>& v = lineVertices;
    v.clear();
    const float half = std::max(d.lineWidth / 2, 0.5f);
    for (std::size_t i = 0; i + 1 < d.points.size(); ++i) {
      const Vector2 a = d.points[i], b = d.points[i + 1];
      const float dx = b.x - a.x, dy = b.y - a.y;
      const float len = std::hypot(dx, dy);
      if (len <= 0) continue;
      const float nx = -dy / len * half, ny = dx / len * half;
      const SDL_Vertex q[4] = {{{a.x + nx, a.y + ny}, c, {0, 0}},
                               {{b.x + nx, b.y + ny}, c, {0, 0}},
                               {{b.x - nx, b.y - ny}, c, {0, 0}},
                               {{a.x - nx, a.y - ny}, c, {0, 0}}};
      for (int k : {0, 1, 2, 0, 2, 3}) v.push_back(q[k]);
    }
    if (!v.empty()) SDL_RenderGeometry(renderer, nullptr, v.data(), static_cast<int>(v.size()), nullptr, 0);
  }

  void DrawMesh(const DrawItem& d) {
    std::vector<SDL_Vertex>& v = lineVertices;
    v.clear();
    for (std::size_t i = 0; i < d.points.size(); ++i) {
      const Color32 c = d.colors[i];
      v.push_back({{d.points[i].x, d.points[i].y},
                   {c.r, c.g, c.b, static_cast<Uint8>(std::lround(c.a * std::clamp(d.tint.a, 0.0f, 1.0f)))},
                   {0, 0}});
    }
    SDL_RenderGeometry(renderer, nullptr, v.data(), static_cast<int>(v.size()), d.indices.data(),
                       static_cast<int>(d.indices.size()));
  }

  void DrawScene() {
    ++frame;
    FollowSize();
    SDL_SetRenderDrawColor(renderer, kClear.r, kClear.g, kClear.b, kClear.a);
    SDL_RenderClear(renderer);
    drawList.Collect([this](const std::string& name) { return Art(name).worldSize; });
    for (std::size_t i = 0; i < drawList.size(); ++i) {
      const DrawItem& d = drawList[i];
      switch (d.kind) {
        case DrawKind::Sprite:
        case DrawKind::Image:
        case DrawKind::Particle: DrawPicture(d); break;
        case DrawKind::Text: DrawText(d); break;
        case DrawKind::Line: DrawLine(d); break;
        case DrawKind::Mesh: DrawMesh(d); break;
      }
    }
    DropOldTexts();
    DropUnused(scaled, frame);
    if (captureNext || ScreenCapture::Requested()) Capture();
    SDL_RenderPresent(renderer);
  }

  void Capture() {
    captureNext = false;
    const Viewport v = Port();
    Picture p;
    p.width = v.drawWidth;
    p.height = v.drawHeight;
    p.rgba.resize(static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height) * 4);
    if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, p.rgba.data(), p.width * 4) != 0) {
      Debug::LogWarning(std::string("window: the frame could not be read (") + SDL_GetError() + ")");
      return;
    }
    // What shows on screen is opaque.
    for (std::size_t i = 3; i < p.rgba.size(); i += 4) p.rgba[i] = 255;
    capture = std::move(p);
    if (ScreenCapture::Requested()) ScreenCapture::Provide(ScreenPixels{capture.width, capture.height, capture.rgba});
    if (!capturePath.empty() && !SavePicture(capturePath, capture))
      Debug::LogWarning("window: the screenshot could not be written to " + capturePath.substr(0, 200));
    capturePath.clear();
  }
};

Window::Window(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

Window::~Window() { ScreenCapture::SetRenderer(false); }

std::string Window::rendererName() const {
  SDL_RendererInfo info{};
  return SDL_GetRendererInfo(impl_->renderer, &info) == 0 && info.name ? info.name : "";
}

std::unique_ptr<Window> Window::Open(const WindowOptions& options, std::string* why) {
  auto fail = [&](const std::string& what) {
    if (why) *why = what + ": " + SDL_GetError();
    return nullptr;
  };
  auto set = [](const char* name) {
    const char* v = SDL_getenv(name);
    return v && *v;
  };
  // Without a display to name SDL would only probe (and complain on stderr).
  if (!set("DISPLAY") && !set("WAYLAND_DISPLAY") && !set("SDL_VIDEODRIVER")) {
    if (why) *why = "no display (DISPLAY and WAYLAND_DISPLAY are not set)";
    return nullptr;
  }
  // A touch is fed as a touch; the mouse events SDL would make of it would press twice.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return fail("no display");
  // SDL falls back to a driver without a screen; that is a display only when asked for by name.
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver && !set("SDL_VIDEODRIVER") && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0)) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    if (why) *why = std::string("no display (only SDL's ") + driver + " video driver)";
    return nullptr;
  }
  auto impl = std::make_unique<Impl>();
  impl->options = options;
  // Controllers are optional: without the subsystem the axes read the keys alone.
  impl->controllers = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  impl->window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                                  options.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!impl->window) return fail("no window");
  WatchDisplay(impl->window);
  Uint32 flags = options.software ? SDL_RENDERER_SOFTWARE : SDL_RENDERER_ACCELERATED;
  if (options.vsync && !options.software) flags |= SDL_RENDERER_PRESENTVSYNC;
  // The software renderer shows its frame through the display's own surface; left to itself SDL
  // would copy it through a GPU texture, which under a virtual display costs more than the frame.
  auto software = [] { SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0"); };
  if (options.software) software();
  impl->renderer = SDL_CreateRenderer(impl->window, -1, flags);
  // A GL that rasterises on the processor (a display without a GPU) spends many times what SDL's
  // own software renderer spends on the same frame, over every core: take the software one. The
  // window goes too, as the GL renderer made it a GL window.
  if (impl->renderer && !options.software && IsSoftwareGlRenderer(GlRendererName(impl->renderer))) {
    SDL_DestroyRenderer(impl->renderer);
    impl->renderer = nullptr;
    SDL_DestroyWindow(impl->window);
    impl->window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    options.width, options.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!impl->window) return fail("no window");
  }
  if (!impl->renderer) {
    software();
    impl->renderer = SDL_CreateRenderer(impl->window, -1, SDL_RENDERER_SOFTWARE);
  }
  if (!impl->renderer) return fail("no renderer");
  SDL_RendererInfo info{};
  impl->prescale = SDL_GetRendererInfo(impl->renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  SDL_SetRenderDrawBlendMode(impl->renderer, SDL_BLENDMODE_BLEND);
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  if (TTF_Init() != 0) Debug::LogWarning(std::string("window: no texts (") + TTF_GetError() + ")");
  impl->MakePlaceholders();
  impl->FollowSize();
  impl->FollowSleep();
  Impl* raw = impl.get();
  impl->hook = Engine::AddHook(FramePhase::Render, "Window", [raw] { raw->DrawScene(); });
  ScreenCapture::SetRenderer(true);
  return std::unique_ptr<Window>(new Window(std::move(impl)));
}

bool Window::PumpEvents() {
  if (DisplayLost()) {
    if (!impl_->lostReported) Debug::LogWarning("window: the connection to the display was lost; quitting");
    impl_->lostReported = true;
    return false;
  }
  bool open = true;
  const Viewport v = impl_->Port();
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (FeedPointer(e, v)) continue;
    if (FeedKeysAndAxes(e)) continue;
    switch (e.type) {
      case SDL_QUIT: open = false; break;
      case SDL_MOUSEWHEEL: impl_->wheel += e.wheel.y; break;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_FOCUS_GAINED: Engine::SetFocus(true); break;
          case SDL_WINDOWEVENT_FOCUS_LOST: Engine::SetFocus(false); break;
          case SDL_WINDOWEVENT_MINIMIZED: Engine::SetPause(true); break;
          case SDL_WINDOWEVENT_RESTORED: Engine::SetPause(false); break;
          default: break;
        }
        break;
      default: break;
    }
  }
  impl_->FollowSize();
  impl_->FollowSleep();
  return open;
}

double Window::framePeriod() const {
  SDL_DisplayMode mode{};
  const int hz = SDL_GetWindowDisplayMode(impl_->window, &mode) == 0 ? mode.refresh_rate : 0;
  return FramePeriod(Device().targetFrameRate, hz);
}

void Window::WaitForNextFrame(double period) {
  const auto now = std::chrono::steady_clock::now();
  const double seconds = std::chrono::duration<double>(now.time_since_epoch()).count();
  const double wait = impl_->pacer.WaitAfterFrame(seconds, period);
  if (wait > 0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
}

void Window::Draw() { impl_->DrawScene(); }

void Window::RequestCapture(std::string path) {
  impl_->captureNext = true;
  impl_->capturePath = std::move(path);
}

const Picture& Window::lastCapture() const { return impl_->capture; }

int Window::TakeWheel() { return std::exchange(impl_->wheel, 0); }

Viewport Window::viewport() const { return impl_->Port(); }

namespace {

struct WindowPoint {
  int x, y;
};

WindowPoint ToWindowPoint(const Viewport& v, Vector2 screen) {
  const float sx = static_cast<float>(v.drawWidth) / static_cast<float>(std::max(v.windowWidth, 1));
  const float sy = static_cast<float>(v.drawHeight) / static_cast<float>(std::max(v.windowHeight, 1));
  return {static_cast<int>(std::lround(screen.x / sx)),
          static_cast<int>(std::lround((static_cast<float>(v.drawHeight) - screen.y) / sy))};
}

void PushMotion(Uint32 window, WindowPoint at) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.windowID = window;
  e.motion.x = at.x;
  e.motion.y = at.y;
  SDL_PushEvent(&e);
}

void PushButton(Uint32 window, Uint32 type, WindowPoint at) {
  SDL_Event b{};
  b.type = type;
  b.button.windowID = window;
  b.button.button = SDL_BUTTON_LEFT;
  b.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
  b.button.clicks = 1;
  b.button.x = at.x;
  b.button.y = at.y;
  SDL_PushEvent(&b);
}

}  // namespace

void Window::PushClick(Vector2 screen) {
  const WindowPoint at = ToWindowPoint(impl_->Port(), screen);
  const Uint32 id = SDL_GetWindowID(impl_->window);
  PushMotion(id, at);
  PushButton(id, SDL_MOUSEBUTTONDOWN, at);
  PushButton(id, SDL_MOUSEBUTTONUP, at);
}

void Window::PushMouse(Mouse what, Vector2 screen) {
  const WindowPoint at = ToWindowPoint(impl_->Port(), screen);
  const Uint32 id = SDL_GetWindowID(impl_->window);
  PushMotion(id, at);
  if (what == Mouse::Press) PushButton(id, SDL_MOUSEBUTTONDOWN, at);
  if (what == Mouse::Release) PushButton(id, SDL_MOUSEBUTTONUP, at);
}

Vector2 Window::SnapPoint(Vector2 screen) const {
  const Viewport v = impl_->Port();
  const WindowPoint at = ToWindowPoint(v, screen);
  return ToScreen(v, static_cast<float>(at.x), static_cast<float>(at.y));
}

}  // namespace engine::sdl
