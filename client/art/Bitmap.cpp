/*
 * A small software painter on a float RGBA canvas with y running down and colour not multiplied by
 * alpha. Shapes reduce to a bounding box and an inside test, which one fill routine samples and
 * blends pixel by pixel, so later shapes cover earlier ones. Conversion to bytes comes last and
 * copies the pixels.
 */
#include "client/art/Bitmap.h"

#include <algorithm>
#include <cmath>

namespace finshot::art {

using engine::Vec2;

namespace {
// Samples per side: 3 gives 9 inside tests per pixel and edge coverage in ninths.
constexpr int kSamples = 3;
}

// Sizes below 1 become 1, and the canvas starts fully transparent. w_ and h_ must be declared
// before px_, whose size is computed from them.
Bitmap::Bitmap(int width, int height) : w_(std::max(1, width)), h_(std::max(1, height)), px_(w_ * h_ * 4, 0.0f) {}

// Source-over blending; x and y must lie on the canvas. White at alpha 0.5 over opaque black gives
// alpha 1 and grey 0.5; over an empty pixel the colour is kept as it is.
void Bitmap::Blend(int x, int y, Rgba c, float coverage) {
    float a = c.a * coverage;
    if (a <= 0) return;
    float* p = &px_[(y * w_ + x) * 4];
    float outA = a + p[3] * (1 - a);
    if (outA <= 0) return;
    p[0] = (c.r * a + p[0] * p[3] * (1 - a)) / outA;
    p[1] = (c.g * a + p[1] * p[3] * (1 - a)) / outA;
    p[2] = (c.b * a + p[2] * p[3] * (1 - a)) / outA;
    p[3] = outA;
}

// The box must enclose the shape, as nothing outside it is tested. It is cut to the canvas, so
// shapes may hang over the edge. Colour is taken once, at the pixel's centre.
void Bitmap::Fill(float x0, float y0, float x1, float y1, const Inside& inside,
                  const std::function<Rgba(float, float)>& shade) {
    int ix0 = std::max(0, static_cast<int>(std::floor(x0))), iy0 = std::max(0, static_cast<int>(std::floor(y0)));
    int ix1 = std::min(w_ - 1, static_cast<int>(std::ceil(x1))), iy1 = std::min(h_ - 1, static_cast<int>(std::ceil(y1)));
    for (int y = iy0; y <= iy1; ++y)
        for (int x = ix0; x <= ix1; ++x) {
            int hits = 0;
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx)
                    if (inside(x + (sx + 0.5f) / kSamples, y + (sy + 0.5f) / kSamples)) ++hits;
            if (hits) Blend(x, y, shade(x + 0.5f, y + 0.5f), static_cast<float>(hits) / (kSamples * kSamples));
        }
}

void Bitmap::Fill(float x0, float y0, float x1, float y1, const Inside& inside, Rgba color) {
    Fill(x0, y0, x1, y1, inside, [color](float, float) { return color; });
}

namespace {
// Whether a point lies in the ellipse of centre c and radii r turned by rot degrees.
Bitmap::Inside InEllipse(Vec2 c, Vec2 r, float rot) {
    // Turns the point back by rot instead of turning the ellipse, then tests it against upright
    // radii.
    float a = -rot * engine::kDegToRad, cs = std::cos(a), sn = std::sin(a);
    return [=](float x, float y) {
        float dx = x - c.x, dy = y - c.y;
        float u = dx * cs - dy * sn, v = dx * sn + dy * cs;
        return (u * u) / (r.x * r.x) + (v * v) / (r.y * r.y) <= 1;
    };
}
}  // namespace

void Bitmap::Ellipse(Vec2 c, Vec2 r, Rgba color, float rot) {
    float m = std::max(r.x, r.y);
    Fill(c.x - m, c.y - m, c.x + m, c.y + m, InEllipse(c, r, rot), color);
}

void Bitmap::ShadedEllipse(Vec2 c, Vec2 r, Rgba color, float rot) {
    float m = std::max(r.x, r.y);
    Fill(c.x - m, c.y - m, c.x + m, c.y + m, InEllipse(c, r, rot),
         [=](float, float y) {
             // Follows the picture's vertical, even for a turned ellipse, which can reach past
             // r.y; hence the clamp.
             float t = std::clamp((y - (c.y - r.y)) / (2 * r.y), 0.0f, 1.0f);
             return Rgba::Mix(color.Scaled(1.35f), color.Scaled(0.6f), t);
         });
}

void Bitmap::Polygon(const std::vector<Vec2>& pts, Rgba color) {
    if (pts.size() < 3) return;
    float x0 = pts[0].x, x1 = x0, y0 = pts[0].y, y1 = y0;
    for (Vec2 p : pts) {
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    Fill(x0, y0, x1, y1,
         [&pts](float x, float y) {
             // Even-odd rule: each edge crossed to the right flips the answer. The edge must span
             // y, so the divisor is never zero.
             bool in = false;
             for (std::size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
                 if ((pts[i].y > y) != (pts[j].y > y) &&
                     x < (pts[j].x - pts[i].x) * (y - pts[i].y) / (pts[j].y - pts[i].y) + pts[i].x)
                     in = !in;
             }
             return in;
         },
         color);
}

void Bitmap::RoundRect(float x, float y, float w, float h, float radius, Rgba color) {
    // Keeps the clamp bounds below in order: a 40 by 10 bar with radius 14 gets 5.
    radius = std::min({radius, w / 2, h / 2});
    Fill(x, y, x + w, y + h,
         [=](float px, float py) {
             float cx = std::clamp(px, x + radius, x + w - radius), cy = std::clamp(py, y + radius, y + h - radius);
             float dx = px - cx, dy = py - cy;
             return px >= x && px <= x + w && py >= y && py <= y + h && dx * dx + dy * dy <= radius * radius;
         },
         color);
}

void Bitmap::Ring(Vec2 c, float outer, float inner, Rgba color) {
    Fill(c.x - outer, c.y - outer, c.x + outer, c.y + outer,
         [=](float x, float y) {
             float d = (x - c.x) * (x - c.x) + (y - c.y) * (y - c.y);
             return d <= outer * outer && d >= inner * inner;
         },
         color);
}

void Bitmap::Line(Vec2 a, Vec2 b, float width, Rgba color) {
    // Half the width goes to each side of the line, and the ends are cut square.
    Vec2 d = (b - a).Normalized();
    Vec2 n{-d.y * width / 2, d.x * width / 2};
    Polygon({a + n, b + n, b - n, a - n}, color);
}

void Bitmap::VerticalGradient(Rgba top, Rgba bottom) {
    for (int y = 0; y < h_; ++y) {
        Rgba c = Rgba::Mix(top, bottom, h_ > 1 ? static_cast<float>(y) / (h_ - 1) : 0);
        for (int x = 0; x < w_; ++x) Blend(x, y, c, 1);
    }
}

engine::SpritePtr Bitmap::ToSprite(std::string name, float ppu) const {
    auto s = std::make_shared<engine::Sprite>();
    s->name = std::move(name);
    s->width = w_;
    s->height = h_;
    s->pixelsPerUnit = ppu;
    auto bytes = std::make_shared<std::vector<std::uint8_t>>(px_.size());
    // Values above 1, as from brightened shading, would not fit a byte without the clamp. 0.5
    // becomes 128.
    for (std::size_t i = 0; i < px_.size(); ++i)
        (*bytes)[i] = static_cast<std::uint8_t>(std::lround(std::clamp(px_[i], 0.0f, 1.0f) * 255));
    s->rgba = std::move(bytes);
    return s;
}

// Outer and inner points alternate: 5 tips give 10 points, 36 degrees apart, beginning with a tip
// at rot.
std::vector<Vec2> StarPoints(Vec2 c, float outer, float inner, int tips, float rot) {
    std::vector<Vec2> pts;
    for (int i = 0; i < tips * 2; ++i) {
        float a = (rot + 180.0f * i / tips) * engine::kDegToRad;
        float r = i % 2 ? inner : outer;
        pts.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
    }
    return pts;
}

}  // namespace finshot::art
