#pragma once
// A small RGBA painter for the game's code-made pictures: filled shapes with soft edges
// (3x3 samples a pixel), painted over what is there. Coordinates are pixels from the
// top-left, y down, as pictures are stored.
#include "engine/core/Math.h"
#include "engine/core/Sprite.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace finshot::art {

struct Rgba {
    float r = 1, g = 1, b = 1, a = 1;
    static Rgba Hex(std::uint32_t rgb, float a = 1) {
        return {((rgb >> 16) & 255) / 255.0f, ((rgb >> 8) & 255) / 255.0f, (rgb & 255) / 255.0f, a};
    }
    Rgba Scaled(float k) const { return {std::min(r * k, 1.0f), std::min(g * k, 1.0f), std::min(b * k, 1.0f), a}; }
    Rgba WithAlpha(float alpha) const { return {r, g, b, alpha}; }
    static Rgba Mix(Rgba x, Rgba y, float t) {
        return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
    }
};

class Bitmap {
public:
    Bitmap(int width, int height);

    int width() const { return w_; }
    int height() const { return h_; }

    // Covers: does the point (pixel units) lie inside the shape.
    using Inside = std::function<bool(float x, float y)>;
    // Paints the shape inside the box; shade gives the colour at a point (for gradients).
    void Fill(float x0, float y0, float x1, float y1, const Inside& inside, const std::function<Rgba(float, float)>& shade);
    void Fill(float x0, float y0, float x1, float y1, const Inside& inside, Rgba color);

    void Ellipse(engine::Vec2 c, engine::Vec2 radii, Rgba color, float rotationDeg = 0);
    // Lighter at the top, darker at the bottom: a body with some volume.
    void ShadedEllipse(engine::Vec2 c, engine::Vec2 radii, Rgba color, float rotationDeg = 0);
    void Polygon(const std::vector<engine::Vec2>& points, Rgba color);
    void RoundRect(float x, float y, float w, float h, float radius, Rgba color);
    void Ring(engine::Vec2 c, float outer, float inner, Rgba color);
    void Line(engine::Vec2 a, engine::Vec2 b, float width, Rgba color);
    // A vertical gradient over the whole picture.
    void VerticalGradient(Rgba top, Rgba bottom);

    engine::SpritePtr ToSprite(std::string name, float pixelsPerUnit = 100) const;
    const std::vector<float>& pixels() const { return px_; }

private:
    void Blend(int x, int y, Rgba c, float coverage);
    int w_, h_;
    std::vector<float> px_;  // premultiplied-free RGBA floats
};

// Points of a star with n tips around c.
std::vector<engine::Vec2> StarPoints(engine::Vec2 c, float outer, float inner, int tips, float rotationDeg = -90);

}  // namespace finshot::art
