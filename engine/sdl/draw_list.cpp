#include "engine/sdl/draw_list.h"

#include <algorithm>
#include <cmath>

#include "engine/internal/world.h"
#include "engine/platform/animation.h"
#include "engine/platform/camera.h"
#include "engine/platform/device.h"
#include "engine/platform/line_renderer.h"
#include "engine/platform/mesh.h"
#include "engine/platform/particles.h"
#include "engine/platform/rect_transform.h"
#include "engine/platform/renderer.h"
#include "engine/platform/ui.h"
#include "engine/scene.h"

namespace engine::sdl {

namespace {

constexpr int kParticleDots = 8;
constexpr float kParticleSize = 0.14f;
constexpr float kLineWidth = 0.05f;

}  // namespace

// An animation's change of look in output pixels: p' = scale * turn(angle) * p + shift, the
// turn clockwise on the screen (y runs down), and the opacity it multiplies.
struct Look {
  float scale = 1;
  float angle = 0;  // degrees, clockwise on the screen
  float cos = 1, sin = 0;
  Vector2 shift;
  float alpha = 1;
  bool identity = true;

  Vector2 Apply(Vector2 p) const {
    return {scale * (cos * p.x - sin * p.y) + shift.x, scale * (sin * p.x + cos * p.y) + shift.y};
  }
  // This look after `inner`: inner's change first.
  Look After(const Look& inner) const {
    Look out;
    out.scale = scale * inner.scale;
    out.angle = angle + inner.angle;
    const float r = out.angle * Mathf::Deg2Rad;
    out.cos = std::cos(r);
    out.sin = std::sin(r);
    const Vector2 t = Apply(inner.shift);
    out.shift = t;
    out.alpha = alpha * inner.alpha;
    out.identity = false;
    return out;
  }
  // A motion's key about `pivot`: scaled and turned about it, then moved.
  static Look About(Vector2 pivot, const MotionKey& k, float ppu) {
    Look l;
    l.scale = k.scale;
    l.angle = -k.angle;  // the key turns anticlockwise as the world sees it
    const float r = l.angle * Mathf::Deg2Rad;
    l.cos = std::cos(r);
    l.sin = std::sin(r);
    const Vector2 turned{l.scale * (l.cos * pivot.x - l.sin * pivot.y), l.scale * (l.sin * pivot.x + l.cos * pivot.y)};
    l.shift = {pivot.x - turned.x + k.offset.x * ppu, pivot.y - turned.y - k.offset.y * ppu};
    l.alpha = k.alpha;
    l.identity = false;
    return l;
  }
};

class Collector {
 public:
  Collector(DrawList& list, const Camera& cam, const WorldSizeOf& sizeOf) : list_(list), cam_(cam), sizeOf_(sizeOf) {
    // Pixels per world unit at the camera's focus; the cameras of the scenes are orthographic.
    const Transform* ct = cam.transform();
    const Vector3 focus = ct->position() + ct->forward() * 10.0f;
    const Vector3 a = cam.WorldToScreenPoint(focus);
    const Vector3 b = cam.WorldToScreenPoint(focus + ct->up());
    ppu_ = std::fabs(b.y - a.y);
    height_ = static_cast<float>(Screen::height());
  }

  void Walk(GameObject* go) {
    static const Look kPlain;
    Walk(go, kPlain);
  }

  void Walk(GameObject* go, const Look& outer) {
    if (!go || !go->activeInHierarchy()) return;
    Look look = outer;
    if (motions_) {
      MotionKey key;
      if (OwnMotion(*go, key)) look = outer.After(Look::About(ToPixels(go->transform()->position()), key, ppu_));
    }
    const Look* was = look_;
    const float wasAlpha = uiAlpha_;
    look_ = &look;
    for (Component* c : go->components())
      if (auto* g = dynamic_cast<CanvasGroup*>(c); g && g->enabled()) uiAlpha_ *= g->alpha();
    for (Component* c : go->components())
      if (c && c->enabled()) Visit(*go, c);
    Transform* t = go->transform();
    for (int i = 0; i < t->childCount(); ++i) Walk(t->GetChild(i)->gameObject(), look);
    look_ = was;
    uiAlpha_ = wasAlpha;
  }

  // The sequence breaks every tie, so an unstable sort keeps the order found (and, unlike a
  // stable one, needs no buffer).
  void Sort() {
    std::sort(list_.order_.begin(), list_.order_.end(), [](const DrawList::Keyed& a, const DrawList::Keyed& b) {
      if (a.layer != b.layer) return a.layer < b.layer;
      if (a.order != b.order) return a.order < b.order;
      if (a.z != b.z) return a.z > b.z;
      return a.sequence < b.sequence;
    });
  }

 private:
  Vector2 ToPixels(Vector3 world) const {
    const Vector3 s = cam_.WorldToScreenPoint(world);
    return {s.x, height_ - s.y};
  }

  bool Finite(Vector2 p) const { return std::isfinite(p.x) && std::isfinite(p.y); }

  // The look of what the object's enabled animator, clip player or skeleton shows now.
  static bool OwnMotion(const GameObject& go, MotionKey& out) {
    for (Component* c : go.components()) {
      auto* media = dynamic_cast<MediaComponent*>(c);
      if (!media || !media->enabled() || !media->motionLive()) continue;
      const std::string* name = nullptr;
      if (auto* a = dynamic_cast<Animator*>(media)) {
        name = &a->currentState();
      } else if (auto* clip = dynamic_cast<Animation*>(media)) {
        if (const AnimationClip* played = clip->lastPlayed()) name = &played->name();
      } else if (auto* s = dynamic_cast<SkeletonAnimation*>(media)) {
        name = &s->AnimationName();
      }
      const Motion* m = name ? Motions::Find(*name) : nullptr;
      if (!m) continue;
      out = SampleMotion(*m, media->motionSeconds());
      return true;
    }
    return false;
  }

  // The next free item, reset; its strings and points keep their storage.
  DrawItem& Fresh(DrawKind kind) {
    if (list_.used_ == list_.items_.size()) list_.items_.emplace_back();
    DrawItem& d = list_.items_[list_.used_];
    d.kind = kind;
    d.name.clear();
    d.centre = d.size = Vector2();
    d.angle = 0;
    d.flipX = d.flipY = false;
    d.tint = Color::white;
    d.fill = 1;
    d.text.clear();
    d.points.clear();
    d.lineWidth = 0;
    d.colors.clear();
    d.indices.clear();
    return d;
  }

  // The object's placement: centre, scale and screen angle.
  DrawItem& Placed(const GameObject& go, DrawKind kind, const std::string& name, Vector2 worldSize) {
    const Transform* t = go.transform();
    const Vector3 scale = t->lossyScale();
    DrawItem& d = Fresh(kind);
    d.name = name;
    d.centre = ToPixels(t->position());
    d.size = {std::fabs(worldSize.x * scale.x) * ppu_, std::fabs(worldSize.y * scale.y) * ppu_};
    d.flipX = scale.x < 0;
    d.flipY = scale.y < 0;
    float z = t->eulerAngles().z;
    if (z > 180) z -= 360;
    d.angle = -z;
    return d;
  }

  // Keeps the item Fresh handed out last, in the look of the animations above it.
  void Add(int layer, int order, const GameObject& go, DrawItem& d) {
    if (look_ && !look_->identity) {
      const Look& l = *look_;
      d.centre = l.Apply(d.centre);
      // Texts keep their size: each size would be a font and pictures of its own.
      if (d.kind != DrawKind::Text) d.size = {d.size.x * l.scale, d.size.y * l.scale};
      if (d.kind != DrawKind::Text) d.angle += l.angle;
      for (Vector2& p : d.points) p = l.Apply(p);
      d.lineWidth *= l.scale;
      d.tint.a *= l.alpha;
      if (d.tint.a <= 0) return;
    }
    if (!Finite(d.centre)) return;
    list_.order_.push_back({layer, order, go.transform()->position().z, static_cast<int>(list_.used_++)});
  }

  void Visit(GameObject& go, Component* c) {
    if (auto* r = dynamic_cast<SpriteRenderer*>(c)) {
      const Sprite* s = r->sprite();
      if (!s || r->color().a <= 0) return;
      DrawItem& d = Placed(go, DrawKind::Sprite, s->name(), sizeOf_(s->name()));
      d.tint = r->color();
      Add(0, r->sortingOrder(), go, d);
    } else if (auto* img = dynamic_cast<Image*>(c)) {
      const Sprite* s = img->sprite.get();
      const float alpha = img->color.a * uiAlpha_;
      if (!s || img->fillAmount() <= 0 || alpha <= 0) return;
      // A rectangle with a size of its own gives the picture its size.
      Vector2 size = sizeOf_(s->name());
      if (const auto* rect = go.GetComponent<RectTransform>()) {
        const Vector2 r = rect->size();
        if (r.x > 0 && r.y > 0) size = r;
      }
      DrawItem& d = Placed(go, DrawKind::Image, s->name(), size);
      d.fill = img->fillAmount();
      d.tint = img->color;
      d.tint.a = alpha;
      Add(1, 0, go, d);
    } else if (auto* text = dynamic_cast<Text*>(c)) {
      Color tint = text->color;
      tint.a *= uiAlpha_;
      AddText(go, text->text, tint);
    } else if (auto* mesh = dynamic_cast<TextMesh*>(c)) {
      AddText(go, mesh->text, mesh->color);
    } else if (auto* line = dynamic_cast<LineRenderer*>(c)) {
      if (line->positionCount() < 2) return;
      DrawItem& d = Fresh(DrawKind::Line);
      for (const Vector3& p : line->positions()) d.points.push_back(ToPixels(p));
      if (!std::all_of(d.points.begin(), d.points.end(), [this](Vector2 p) { return Finite(p); })) return;
      d.lineWidth = kLineWidth * ppu_;
      d.tint = Color(1, 1, 1, 0.8f);
      d.centre = d.points.front();
      Add(0, 0, go, d);
    } else if (auto* ps = dynamic_cast<ParticleSystem*>(c)) {
      if (!ps->isPlaying()) return;
      AddParticles(go, *ps);
    } else if (auto* mr = dynamic_cast<MeshRenderer*>(c)) {
      const auto* filter = go.GetComponent<MeshFilter>();
      if (const Mesh* mesh = filter ? filter->sharedMesh() : nullptr) AddMesh(go, *mr, *mesh);
    }
  }

  // The mesh in the object's frame. Triangles that cover nothing (two corners the same vertex,
  // or every corner transparent) are left out: a dynamic mesh keeps many unused ones.
  void AddMesh(const GameObject& go, const MeshRenderer& r, const Mesh& mesh) {
    const std::vector<int>& tri = mesh.triangles();
    if (tri.empty()) return;
    const std::vector<Vector3>& v = mesh.vertices();
    const std::vector<Color32>& colors = mesh.colors32();
    const bool coloured = colors.size() == v.size();
    DrawItem& d = Fresh(DrawKind::Mesh);
    d.name = go.name();
    for (std::size_t i = 0; i + 2 < tri.size(); i += 3) {
      const int a = tri[i], b = tri[i + 1], e = tri[i + 2];
      if (a == b || b == e || a == e) continue;
      if (coloured && colors[a].a == 0 && colors[b].a == 0 && colors[e].a == 0) continue;
      d.indices.insert(d.indices.end(), {a, b, e});
    }
    if (d.indices.empty()) return;
    const Matrix4x4 m = go.transform()->localToWorldMatrix();
    for (const Vector3& p : v) d.points.push_back(ToPixels(m.MultiplyPoint3x4(p)));
    if (!std::all_of(d.points.begin(), d.points.end(), [this](Vector2 p) { return Finite(p); })) return;
    if (coloured)
      d.colors.assign(colors.begin(), colors.end());
    else
      d.colors.assign(v.size(), Color32(255, 255, 255, 255));
    d.centre = d.points[static_cast<std::size_t>(d.indices.front())];
    Add(0, r.sortingOrder, go, d);
  }

  void AddText(const GameObject& go, const std::string& text, Color color) {
    if (text.empty() || color.a <= 0) return;
    DrawItem& d = Placed(go, DrawKind::Text, {}, {kTextHeight, kTextHeight});
    d.text = text;
    d.tint = color;
    d.angle = 0;
    Add(1, 0, go, d);
  }

  // A burst of small dots that spreads and fades over the system's duration (once a second
  // for looping systems).
  void AddParticles(const GameObject& go, const ParticleSystem& ps) {
    const float duration = ps.main().loop ? 1.0f : std::max(ps.main().duration, 0.05f);
    const float phase = std::fmod(ps.time(), duration) / duration;
    const Vector3 at = go.transform()->position();
    const float radius = 0.15f + 0.6f * phase;
    for (int i = 0; i < kParticleDots; ++i) {
      const float a = 2 * Mathf::PI * static_cast<float>(i) / kParticleDots;
      DrawItem& d = Fresh(DrawKind::Particle);
      d.name = go.name();
      d.centre = ToPixels(at + Vector3(std::cos(a) * radius, std::sin(a) * radius, 0));
      d.size = {kParticleSize * ppu_, kParticleSize * ppu_};
      d.tint = Color(1, 1, 1, 1 - phase);
      Add(0, 1000, go, d);
    }
  }

  DrawList& list_;
  const Camera& cam_;
  const WorldSizeOf& sizeOf_;
  const Look* look_ = nullptr;
  float uiAlpha_ = 1;  // the canvas groups' fade above the object being visited
  const bool motions_ = !Motions::empty();
  float ppu_ = 1;
  float height_ = 0;
};

DrawList::DrawList() = default;
DrawList::~DrawList() = default;

const DrawItem& DrawList::operator[](std::size_t i) const {
  return items_[static_cast<std::size_t>(order_[i].sequence)];
}

void DrawList::Collect(const WorldSizeOf& sizeOf) {
  used_ = 0;
  order_.clear();
  const Camera* cam = Camera::main();
  if (!cam) return;
  Collector c(*this, *cam, sizeOf);
  // A copy: nothing here changes the scene, but the list must not move under the walk.
  roots_.assign(world::Roots().begin(), world::Roots().end());
  for (GameObject* root : roots_) c.Walk(root);
  c.Sort();
}

std::vector<DrawItem> CollectDrawList(const WorldSizeOf& sizeOf) {
  DrawList list;
  list.Collect(sizeOf);
  std::vector<DrawItem> out;
  out.reserve(list.size());
  for (std::size_t i = 0; i < list.size(); ++i) out.push_back(list[i]);
  return out;
}

}  // namespace engine::sdl
