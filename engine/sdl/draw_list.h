#pragma once
// What one frame shows, in drawing order: the scene's visible sprite renderers, UI images and
// texts, lines, meshes and playing particle systems, placed through the main camera in output pixels
// (origin top-left, y down). Building it touches no window, so tests check placement and order
// without a display.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "engine/math.h"

namespace engine {
class GameObject;
}

namespace engine::sdl {

enum class DrawKind { Sprite, Image, Text, Line, Particle, Mesh };

struct DrawItem {
  DrawKind kind = DrawKind::Sprite;
  std::string name;  // the sprite's name; empty for texts and lines
  Vector2 centre;    // output pixels
  Vector2 size;      // output pixels, both positive
  float angle = 0;   // degrees, clockwise on the screen
  bool flipX = false;
  bool flipY = false;
  Color tint = Color::white;
  float fill = 1;  // the part shown, from the bottom
  std::string text;
  std::vector<Vector2> points;  // a line's points, a mesh's vertices, in output pixels
  float lineWidth = 0;          // output pixels
  std::vector<Color32> colors;  // a mesh's vertex colours (tint multiplies them)
  std::vector<int> indices;     // a mesh's triangles: triples into points, none degenerate or unseen
};

// A sprite's size in world units, by name.
using WorldSizeOf = std::function<Vector2(const std::string& name)>;

// Height of a text line in world units.
inline constexpr float kTextHeight = 0.32f;

class Collector;

// One frame's list, rebuilt each frame in the storage of the last: after the first frames it
// allocates nothing.
class DrawList {
 public:
  DrawList();
  ~DrawList();
  DrawList(const DrawList&) = delete;
  DrawList& operator=(const DrawList&) = delete;

  // Screen (engine::Screen) must be the output's size. Empty without a main camera.
  void Collect(const WorldSizeOf& sizeOf);
  std::size_t size() const { return order_.size(); }
  // In drawing order.
  const DrawItem& operator[](std::size_t i) const;

 private:
  friend class Collector;
  // Scene sprites draw first, by sorting order, then the far ones first; the UI draws over them.
  struct Keyed {
    int layer;
    int order;
    float z;
    int sequence;  // the order found; also the item's place in items_
  };
  std::vector<DrawItem> items_;  // items_[0, used_) are this frame's, in the order found
  std::size_t used_ = 0;
  std::vector<Keyed> order_;
  std::vector<GameObject*> roots_;
};

// The same as a list of its own.
std::vector<DrawItem> CollectDrawList(const WorldSizeOf& sizeOf);

}  // namespace engine::sdl
