#pragma once
// What one frame shows, in drawing order: the scene's visible sprite renderers, UI images and
// texts, lines and playing particle systems, placed through the main camera in output pixels
// (origin top-left, y down). Building it touches no window, so tests check placement and order
// without a display.
#include <functional>
#include <string>
#include <vector>

#include "engine/math.h"

namespace engine::sdl {

enum class DrawKind { Sprite, Image, Text, Line, Particle };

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
  std::vector<Vector2> points;  // a line's points in output pixels
  float lineWidth = 0;          // output pixels
};

// A sprite's size in world units, by name.
using WorldSizeOf = std::function<Vector2(const std::string& name)>;

// Height of a text line in world units.
inline constexpr float kTextHeight = 0.32f;

// Screen (engine::Screen) must be the output's size. Empty without a main camera.
std::vector<DrawItem> CollectDrawList(const WorldSizeOf& sizeOf);

}  // namespace engine::sdl
