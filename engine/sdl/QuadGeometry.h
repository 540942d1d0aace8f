#pragma once
// The triangles that draw one quad of the draw list, honouring its fill amount. Points are in
// the quad's own unit square (s left to right, t bottom to top); Place maps them onto the
// quad's four corners, which may be rotated or flipped.
#include "engine/render/DrawList.h"

#include <array>
#include <vector>

namespace engine::sdl {

// Triangles as consecutive triples of unit-square points; empty when nothing shows.
std::vector<Vec2> FillTriangles(const render::DrawItem& item);

// The point at unit-square st on a quad with corners bottom-left, top-left, top-right,
// bottom-right.
Vec2 Place(const std::array<Vec2, 4>& corners, Vec2 st);

}  // namespace engine::sdl
