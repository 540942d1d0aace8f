/*
 * Paints guns, bullets, nets, coins, effects, backgrounds, avatars and UI pieces, each as a fresh
 * Bitmap built from layered shapes. Order matters within a painter, as later shapes cover earlier
 * ones. Nothing is random: scattered details come from loop indices and sines, so the same
 * arguments give the same picture. Guns, bullets and nets take their colour from one table, which
 * keeps a model's three pictures matched.
 */
#include "client/art/ItemArt.h"

#include "client/art/FishArt.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace finshot::art {

using engine::Vec2;

namespace {
constexpr float kTau = 2 * std::numbers::pi_v<float>;

// Wraps around the eight colours: model 9 gets index 8 % 8 = 0, the colour of model 1. Adding
// kGunModels keeps the index from going negative for model 0.
Rgba GunColor(int model) {
    static const std::uint32_t colors[kGunModels] = {0x8a9aaa, 0x4a90d0, 0x40b070, 0xd0a030,
                                                     0xc04a4a, 0x9a50c0, 0x30c0c0, 0xf0d040};
    return Rgba::Hex(colors[(model - 1 + kGunModels) % kGunModels]);
}
}  // namespace

const std::vector<std::string>& AvatarNames() {
    static const std::vector<std::string> names{"caduoi", "denlong", "nemo", "rua", "sua"};
    return names;
}

Bitmap PaintGun(int model) {
    // Barrel points up from the turret, whose centre (kGunPivotFromBottom of the height up)
    // is where the gun turns.
    Bitmap b(96, 150);
    Rgba c = GunColor(model);
    // y is 100 from the top, so 50 from the bottom of 150: the same point as kGunPivotFromBottom.
    // Move both together.
    const Vec2 hub{48, 100};
    // Width grows from 22.5 at model 1 to 60 at model 16. There the two muzzles, 70 wide around x
    // = 35 and 61, span 0 to 96, the whole picture; anything wider would be cut off.
    float barrel = 20 + model * 2.5f;
    int barrels = model >= 5 ? 2 : 1;
    // Barrels come before the turret, whose disc then covers their lower ends at y = 96.
    for (int i = 0; i < barrels; ++i) {
        float x = 48 + (barrels == 2 ? (i ? 13 : -13) : 0);
        b.RoundRect(x - barrel / 2, 6, barrel, 90, 6, c.Scaled(0.75f));
        b.RoundRect(x - barrel / 2 + 3, 10, barrel * 0.3f, 80, 3, Rgba::Hex(0xffffff, 0.35f));
        b.RoundRect(x - barrel / 2 - 5, 2, barrel + 10, 16, 5, c.Scaled(1.2f));
    }
    b.RoundRect(8, 112, 80, 34, 10, c.Scaled(0.55f));  // the turret's back
    b.ShadedEllipse(hub, {44, 44}, c);
    b.Ring(hub, 44, 38, Rgba::Hex(0x202830, 0.7f));
    b.Polygon(StarPoints(hub, 16, 7, model % 2 ? 5 : 6), Rgba::Hex(0xffe070));
    if (model > kGunModels) {
        b.Ring(hub, 47, 42, Rgba::Hex(0xffd040));
        b.Polygon({{24, 124}, {30, 108}, {40, 120}, {48, 104}, {56, 120}, {66, 108}, {72, 124}}, Rgba::Hex(0xffd040));
    }
    return b;
}

Bitmap PaintGunBase() {
    // A dome over a plinth: the dome's centre (40% down) sits under the turret, the plinth's
    // foot on the screen edge.
    Bitmap b(160, 200);
    const Vec2 dome{80, 80};
    b.RoundRect(6, 80, 148, 120, 10, Rgba::Hex(0x2a3340));
    b.ShadedEllipse(dome, {76, 76}, Rgba::Hex(0x4a5668));
    b.Ring(dome, 76, 70, Rgba::Hex(0x1a2028, 0.8f));
    b.RoundRect(10, 150, 140, 10, 4, Rgba::Hex(0xc8a040));  // a brass band across the plinth
    return b;
}

Bitmap PaintBullet(int model) {
    Bitmap b(28, 56);
    Rgba c = GunColor(model);
    // The faint ellipse reaches down to y = 54, past the body's end at 40, and so shows as a trail
    // behind the upward-pointing bullet.
    b.Ellipse({14, 40}, {8, 14}, c.WithAlpha(0.35f));
    b.ShadedEllipse({14, 22}, {9, 18}, c.Scaled(1.2f));
    b.Ellipse({11, 16}, {3, 7}, Rgba::Hex(0xffffff, 0.7f));
    return b;
}

Bitmap PaintNet(int model) {
    Bitmap b(200, 200);
    Rgba c = GunColor(model).Scaled(1.3f);
    Vec2 ctr{100, 100};
    b.Ellipse(ctr, {96, 96}, c.WithAlpha(0.15f));
    for (int i = 0; i < 12; ++i) {
        float a = i * kTau / 12;
        b.Line(ctr, ctr + Vec2{std::cos(a), std::sin(a)} * 94, 2.5f, c.WithAlpha(0.9f));
    }
    for (float r : {30.0f, 60.0f, 92.0f}) b.Ring(ctr, r + 1.5f, r - 1.5f, c.WithAlpha(0.9f));
    return b;
}

Bitmap PaintCoin(float phase) {
    Bitmap b(64, 64);
    // The cosine narrows the coin as it turns: full width at phase 0, nothing at 0.5. The floor of
    // 4 keeps the edge-on coin visible, and the star is dropped when too narrow to read.
    float squeeze = std::abs(std::cos(phase * std::numbers::pi_v<float>));
    float rx = std::max(4.0f, 28 * squeeze);
    b.Ellipse({32, 32}, {rx, 28}, Rgba::Hex(0xb07a10));
    b.ShadedEllipse({32, 32}, {rx * 0.85f, 24}, Rgba::Hex(0xffc830));
    if (squeeze > 0.4f) b.Polygon(StarPoints({32, 32}, 12 * squeeze, 5 * squeeze, 5), Rgba::Hex(0xfff2a0));
    return b;
}

Bitmap PaintGem() {
    Bitmap b(64, 64);
    b.Polygon({{32, 4}, {58, 24}, {32, 60}, {6, 24}}, Rgba::Hex(0x2aa0f0));
    b.Polygon({{32, 4}, {44, 24}, {32, 60}, {20, 24}}, Rgba::Hex(0x80d8ff));
    b.Polygon({{6, 24}, {58, 24}, {32, 30}}, Rgba::Hex(0xc8f0ff, 0.8f));
    return b;
}

Bitmap PaintBurst(Rgba color, int frame, int size) {
    Bitmap b(size, size);
    // The + 1 gives frame 0 some size: t goes from 1/6 to 1. For size 140 the radius grows from
    // 11.2 to 67.2 while fade falls from about 0.87 to 0.2.
    float t = (frame + 1.0f) / kEffectFrames;
    Vec2 c{size / 2.0f, size / 2.0f};
    float R = size * 0.48f * t;
    float fade = 1 - t * 0.8f;
    b.Ellipse(c, {R, R}, color.WithAlpha(0.25f * fade));
    b.Ring(c, R, R * 0.82f, color.WithAlpha(0.9f * fade));
    b.Polygon(StarPoints(c, R * 0.9f, R * 0.35f, 8, frame * 9.0f), Rgba::Mix(color, Rgba::Hex(0xffffff), 0.5f).WithAlpha(fade));
    for (int i = 0; i < 10; ++i) {
        float a = i * kTau / 10 + frame * 0.2f;
        b.Ellipse(c + Vec2{std::cos(a), std::sin(a)} * (R * 1.02f), {size * 0.02f, size * 0.02f}, Rgba::Hex(0xffffff, fade));
    }
    return b;
}

Bitmap PaintBackground(int map, int width, int height) {
    static const std::uint32_t tops[kMaps] = {0x1a7ab8, 0x137a7a, 0x2a4a9a, 0x5a3a8a};
    static const std::uint32_t bottoms[kMaps] = {0x06284a, 0x06302e, 0x0a1638, 0x1a0a30};
    // Wraps like GunColor, so map 5 looks like map 1. The index also shifts shafts, sand, rocks
    // and bubbles, giving each map its own layout.
    int i = (map - 1 + kMaps) % kMaps;
    Bitmap b(width, height);
    b.VerticalGradient(Rgba::Hex(tops[i]), Rgba::Hex(bottoms[i]));
    float W = static_cast<float>(width), H = static_cast<float>(height);
    // Light shafts from the surface.
    for (int k = 0; k < 5; ++k) {
        float x = W * (0.1f + 0.2f * k + 0.03f * i);
        b.Polygon({{x, 0}, {x + W * 0.06f, 0}, {x + W * 0.16f, H}, {x + W * 0.02f, H}}, Rgba::Hex(0xffffff, 0.05f));
    }
    // Sand, rocks and weed.
    std::vector<Vec2> sand{{0, H}};
    // An uneven top edge between the two bottom corners; at height 360 it stays within 9 pixels of
    // y = 316.8.
    for (int k = 0; k <= 16; ++k) sand.push_back({W * k / 16, H * 0.88f + std::sin(k * 1.3f + i) * H * 0.025f});
    sand.push_back({W, H});
    b.Polygon(sand, Rgba::Hex(i == 3 ? 0x4a3a5a : 0xc8b080, 0.9f));
    for (int k = 0; k < 6; ++k) {
        float x = W * (0.07f + 0.17f * k + 0.05f * ((k + i) % 3));
        b.ShadedEllipse({x, H * 0.9f}, {W * 0.05f, H * 0.06f}, Rgba::Hex(0x5a6a70));
        for (int s = 0; s < 3; ++s) {
            Vec2 prev{x + s * 12 - 12, H * 0.88f};
            // Seven pieces, each starting where the last ended and rising 0.03 of the height:
            // about 76 pixels of weed at height 360.
            for (int seg = 1; seg < 8; ++seg) {
                Vec2 next{prev.x + std::sin(seg * 0.8f + k + s) * 6, prev.y - H * 0.03f};
                b.Line(prev, next, 5, Rgba::Hex(0x2a9a4a, 0.85f));
                prev = next;
            }
        }
    }
    for (int k = 0; k < 30; ++k) {
        // Fixed steps wrapped by fmod scatter the bubbles: on map 1 at 640 by 360, k = 7 lands at
        // x = 679 - 640 = 39, y = 371 - 288 = 83.
        float x = std::fmod(k * 97.0f + i * 41, W), y = std::fmod(k * 53.0f + i * 23, H * 0.8f);
        b.Ring({x, y}, 4 + k % 4, 2.5f + k % 4, Rgba::Hex(0xffffff, 0.3f));
    }
    return b;
}

Bitmap PaintWave(int width, int height) {
    Bitmap b(width, height);
    float W = static_cast<float>(width), H = static_cast<float>(height);
    std::vector<Vec2> crest{{W, 0}};
    // The wavy left edge of a shape that fills the picture to its right side. The foam below
    // repeats this formula and must change with it.
    for (int k = 0; k <= 24; ++k) crest.push_back({W * 0.35f + std::sin(k * 0.9f) * W * 0.08f, H * k / 24});
    crest.push_back({W, H});
    b.Polygon(crest, Rgba::Hex(0x4ac0f0, 0.55f));
    for (int k = 0; k <= 24; ++k)
        b.Ellipse({W * 0.35f + std::sin(k * 0.9f) * W * 0.08f, H * k / 24}, {W * 0.05f, H * 0.03f}, Rgba::Hex(0xffffff, 0.8f));
    return b;
}

Bitmap PaintAvatar(const std::string& name) {
    Bitmap b(100, 100);
    std::uint32_t hash = 0;
    // Unsigned overflow wraps by definition, so a name of any length gets a steady rim colour.
    for (char ch : name) hash = hash * 31 + static_cast<unsigned char>(ch);
    static const std::uint32_t rims[] = {0x2a6ad0, 0xd05a2a, 0x2ab06a, 0xb02ab0, 0xd0b02a};
    b.Ellipse({50, 50}, {49, 49}, Rgba::Hex(rims[hash % 5]));
    b.Ellipse({50, 50}, {44, 44}, Rgba::Hex(0x0a3060));
    // Each built-in avatar shows the fish it is named after.
    std::string kind = name == "denlong" ? "cadenlong" : name == "nemo" ? "cahe" : name == "sua" ? "bachtuoc" : name;
    Bitmap fish = PaintFish(LookOf(kind), 0);
    // Scales the fish's longer side to 70 pixels. The shade function works backwards, from avatar
    // point to fish pixel: with a fish 200 wide, k is 0.35 and x = 67.5 reads 50 pixels right of
    // the fish's centre.
    float k = 70.0f / std::max(fish.width(), fish.height());
    const auto& px = fish.pixels();
    b.Fill(0, 0, 100, 100, [](float x, float y) { return (x - 50) * (x - 50) + (y - 50) * (y - 50) <= 44 * 44; },
           [&](float x, float y) {
               int fx = static_cast<int>((x - 50) / k + fish.width() / 2.0f);
               int fy = static_cast<int>((y - 50) / k + fish.height() / 2.0f);
               // Points beyond the fish picture get zero alpha, so the disc shows there; the check
               // also keeps the index below inside the pixel array.
               if (fx < 0 || fy < 0 || fx >= fish.width() || fy >= fish.height()) return Rgba{0, 0, 0, 0};
               const float* p = &px[(fy * fish.width() + fx) * 4];
               return Rgba{p[0], p[1], p[2], p[3]};
           });
    return b;
}

Bitmap PaintPanel(int width, int height, Rgba fill, Rgba edge, float radius, bool sheen) {
    Bitmap b(width, height);
    // Small corners get a thinner border: radius 24 gives 6, radius 14 about 4.7. The edge colour
    // is painted over the full shape and the inset fill covers all but the border.
    const float border = std::min(6.0f, radius / 3);
    b.RoundRect(0, 0, width, height, radius, edge);
    b.RoundRect(border, border, width - 2 * border, height - 2 * border, radius - border * 2 / 3, fill);
    if (sheen)
        b.RoundRect(border + 4, border + 4, width - 2 * border - 8, height * 0.25f, std::max(radius - 8, 2.0f),
                    Rgba::Hex(0xffffff, 0.08f));
    return b;
}

Bitmap PaintButton(int width, int height, Rgba fill) {
    Bitmap b(width, height);
    float r = height / 2.0f;
    // The dark shape reaches the bottom while the face stops 6 pixels short, leaving a lip that
    // gives the button depth.
    b.RoundRect(0, 2, width, height - 2, r, fill.Scaled(0.55f));
    b.RoundRect(0, 0, width, height - 6, r, fill);
    b.RoundRect(8, 4, width - 16, (height - 6) * 0.4f, r * 0.6f, Rgba::Hex(0xffffff, 0.3f));
    return b;
}

}  // namespace finshot::art
