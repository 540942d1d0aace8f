/*
 * Turns a fish kind's name into a painted swim frame. A table of looks is built once; a look from
 * it, perhaps with its body colour replaced by a skin, goes to PaintFish, which sizes a canvas
 * from hit radius and body plan, reduces the phase to one stroke value s between -1 and 1, and
 * calls that plan's painter. Painters place parts in fractions of the canvas, so small and large
 * kinds share one drawing. They paint from back to front, so a body painted after its limbs hides
 * where they join.
 */
#include "client/art/FishArt.h"

#include <cmath>
#include <numbers>

namespace finshot::art {

using engine::Vec2;

namespace {

constexpr float kTau = 2 * std::numbers::pi_v<float>;

// Fields not set here keep the FishLook defaults: an untweaked kind has an aspect of 0.55, two
// beats a second, no flags and no skins.
FishLook L(std::string type, BodyPlan plan, float radius, std::uint32_t body, std::uint32_t fin) {
    FishLook l;
    l.type = std::move(type);
    l.plan = plan;
    l.radius = radius;
    l.body = Rgba::Hex(body);
    l.fin = Rgba::Hex(fin);
    return l;
}

// Row order is the order callers see. LookOf takes the first row with a matching type, so a
// repeated type would leave its later row unreachable by name.
std::vector<FishLook> MakeLooks() {
    std::vector<FishLook> v;
    auto add = [&](FishLook l, auto&& tweak) {
        tweak(l);
        v.push_back(std::move(l));
    };
    auto none = [](FishLook&) {};
    add(L("canho", BodyPlan::Fish, 0.3f, 0x9fd8e8, 0x5aa0c0), [](FishLook& l) { l.aspect = 0.4f; l.beatsPerSecond = 3; });
    add(L("cavangnho", BodyPlan::Fish, 0.3f, 0xffc21a, 0xff8a00), [](FishLook& l) { l.beatsPerSecond = 3; });
    add(L("cachuon", BodyPlan::Fish, 0.35f, 0x4a7fd6, 0xa8d8ff), [](FishLook& l) { l.aspect = 0.38f; l.forkTail = true; l.spines = true; });
    // Aspect and the five flags are read for the Fish plan alone, so rows of other plans tweak
    // only beat and skins.
    add(L("canoc", BodyPlan::Puffer, 0.35f, 0xe8d27a, 0xb08a3a), none);
    add(L("caxanh", BodyPlan::Fish, 0.4f, 0x1f5fe0, 0xffd81a), [](FishLook& l) { l.aspect = 0.7f; });
    add(L("saobien", BodyPlan::Star, 0.4f, 0xff6a4a, 0xffb08a), [](FishLook& l) { l.beatsPerSecond = 0.7f; });
    add(L("ech", BodyPlan::Frog, 0.45f, 0x4cbf3a, 0xd8f080), [](FishLook& l) { l.beatsPerSecond = 1.5f; });
    add(L("cahe", BodyPlan::Fish, 0.45f, 0xff7a1a, 0x202020), [](FishLook& l) { l.stripes = true; l.aspect = 0.6f; });
    add(L("cua", BodyPlan::Crab, 0.5f, 0xe0402a, 0xffa080), [](FishLook& l) { l.beatsPerSecond = 2.5f; });
    add(L("cachinh", BodyPlan::Eel, 0.55f, 0x6a8a3a, 0xc8d070), [](FishLook& l) { l.beatsPerSecond = 1.2f; });
    add(L("rua", BodyPlan::Turtle, 0.6f, 0x3f9a5a, 0xa07a3a), [](FishLook& l) {
        l.beatsPerSecond = 0.9f;
        l.skins = {{"1", Rgba::Hex(0x3f9a5a)}, {"2", Rgba::Hex(0x9a6a3a)}};
    });
    add(L("casutu", BodyPlan::Fish, 0.65f, 0xc0503a, 0xf0e0d0), [](FishLook& l) { l.stripes = true; l.spines = true; l.aspect = 0.55f; });
    add(L("cadenlong", BodyPlan::Fish, 0.7f, 0x2a2a5a, 0xfff27a), [](FishLook& l) { l.lure = true; l.aspect = 0.6f; });
    add(L("caduoi", BodyPlan::Ray, 0.8f, 0x6a6f8a, 0xb0b8d0), [](FishLook& l) { l.beatsPerSecond = 0.8f; });
    add(L("cacanhbuom", BodyPlan::Fish, 0.8f, 0xfff0a0, 0x1a1a1a), [](FishLook& l) { l.aspect = 0.85f; l.stripes = true; l.dorsal = true; });
    add(L("camap", BodyPlan::Fish, 1.0f, 0x7a8a9a, 0xe8eef2), [](FishLook& l) { l.aspect = 0.32f; l.dorsal = true; l.forkTail = true; l.beatsPerSecond = 1.2f; });
    add(L("casutuaura", BodyPlan::Fish, 0.8f, 0xffc83a, 0xfff4c0), [](FishLook& l) { l.stripes = true; l.spines = true; });
    add(L("bachtuoc", BodyPlan::Octopus, 1.0f, 0xa04ab0, 0xe8a0f0), [](FishLook& l) { l.beatsPerSecond = 0.9f; });
    add(L("casau", BodyPlan::Fish, 1.1f, 0x4a6a2a, 0xa0b060), [](FishLook& l) { l.aspect = 0.25f; l.spines = true; l.beatsPerSecond = 0.8f; });
    add(L("brisca", BodyPlan::Fish, 1.1f, 0xe03a2a, 0xffd040), [](FishLook& l) { l.aspect = 0.5f; l.dorsal = true; l.beatsPerSecond = 1.1f; });
    add(L("tienca", BodyPlan::Fairy, 1.0f, 0x4ad0c0, 0xfff0f8), [](FishLook& l) {
        l.beatsPerSecond = 1.2f;
        l.skins = {{"kim cuong", Rgba::Hex(0xa8e8ff)}, {"vang", Rgba::Hex(0xffc828)}};
    });
    add(L("cavoi", BodyPlan::Fish, 1.4f, 0x2a4a8a, 0xd0e0f0), [](FishLook& l) { l.aspect = 0.45f; l.forkTail = true; l.beatsPerSecond = 0.6f; });
    add(L("cuavang", BodyPlan::Crab, 0.6f, 0xffcc22, 0xfff0a0), [](FishLook& l) { l.beatsPerSecond = 2.5f; });
    add(L("bachtuocvang", BodyPlan::Octopus, 1.0f, 0xffbb11, 0xfff0a0), [](FishLook& l) { l.beatsPerSecond = 0.9f; });
    add(L("casauvang", BodyPlan::Fish, 1.1f, 0xe8b020, 0xfff0a0), [](FishLook& l) { l.aspect = 0.25f; l.spines = true; l.beatsPerSecond = 0.8f; });
    add(L("cavoivang", BodyPlan::Fish, 1.4f, 0xf0b818, 0xfff4c8), [](FishLook& l) { l.aspect = 0.45f; l.forkTail = true; l.beatsPerSecond = 0.6f; });
    add(L("jackpot", BodyPlan::Fairy, 1.0f, 0xffd21a, 0xffffff), [](FishLook& l) {
        l.beatsPerSecond = 1.2f;
        l.skins = {{"tien tim", Rgba::Hex(0xb050e0)}, {"tien xanh la", Rgba::Hex(0x50d060)}};
    });
    return v;
}

// The pupil sits 0.25 r to the right, so the eye looks the way the fish swims; it reaches 0.25 +
// 0.55 = 0.8 r and stays inside the white.
void Eye(Bitmap& b, Vec2 c, float r) {
    b.Ellipse(c, {r, r}, Rgba::Hex(0xffffff));
    b.Ellipse(c + Vec2{r * 0.25f, 0}, {r * 0.55f, r * 0.55f}, Rgba::Hex(0x101010));
    b.Ellipse(c + Vec2{r * 0.4f, -r * 0.3f}, {r * 0.18f, r * 0.18f}, Rgba::Hex(0xffffff));
}

// Faces right (+x); the tail swings with the phase.
void PaintFishBody(Bitmap& b, const FishLook& l, float s) {
    // The body spans 0.19 W to 0.91 W and the middle 80% of the height, which leaves the left
    // strip for the tail and the margins for the fins.
    const float W = static_cast<float>(b.width()), H = static_cast<float>(b.height());
    const float cy = H / 2, bodyH = H * 0.8f;
    const Vec2 c{W * 0.55f, cy};
    const Vec2 r{W * 0.36f, bodyH / 2};
    // Tail: from the body's rear to the left edge, its tip swinging up and down.
    float swing = s * H * 0.28f;
    // The root lies inside the ellipse, about 0.21 H high on either side there, so the body covers
    // the tail's blunt end of at most 0.08 H a side.
    Vec2 root{c.x - r.x * 0.85f, cy};
    if (l.forkTail) {
        b.Polygon({root + Vec2{0, -H * 0.05f}, {W * 0.02f, cy - H * 0.42f + swing}, {W * 0.1f, cy + swing * 0.5f},
                   {W * 0.02f, cy + H * 0.42f + swing}, root + Vec2{0, H * 0.05f}},
                  l.fin);
    } else {
        b.Polygon({root + Vec2{0, -H * 0.08f}, {W * 0.02f, cy - H * 0.34f + swing}, {W * 0.06f, cy + swing},
                   {W * 0.02f, cy + H * 0.34f + swing}, root + Vec2{0, H * 0.08f}},
                  l.fin);
    }
    // Fins above and below.
    float fin = s * W * 0.02f;
    // The dorsal tip touches the canvas top, the ordinary one stops at 0.04 H. Both bases are
    // inside the ellipse, hidden by the body. The lower fin sways the opposite way.
    if (l.dorsal) b.Polygon({{c.x - r.x * 0.4f, cy - r.y * 0.8f}, {c.x - r.x * 0.1f + fin, 0}, {c.x + r.x * 0.25f, cy - r.y * 0.85f}}, l.fin);
    else b.Polygon({{c.x - r.x * 0.5f, cy - r.y * 0.7f}, {c.x - r.x * 0.2f + fin, cy - r.y * 1.15f}, {c.x + r.x * 0.3f, cy - r.y * 0.85f}}, l.fin);
    b.Polygon({{c.x - r.x * 0.3f, cy + r.y * 0.8f}, {c.x - r.x * 0.1f - fin, cy + r.y * 1.15f}, {c.x + r.x * 0.15f, cy + r.y * 0.85f}}, l.fin);
    if (l.spines)
        for (int i = 0; i < 6; ++i) {
            float x = c.x - r.x * 0.6f + i * r.x * 0.22f;
            b.Line({x, cy - r.y * 0.6f}, {x - W * 0.03f + fin, cy - r.y * 1.2f}, std::max(1.5f, W * 0.01f), l.fin);
        }
    b.ShadedEllipse(c, r, l.body);
    if (l.stripes)
        for (int i = 0; i < 3; ++i) {
            float x = c.x - r.x * 0.45f + i * r.x * 0.5f;
            Rgba band = l.fin.WithAlpha(0.85f);
            b.Fill(x - r.x * 0.08f, cy - r.y, x + r.x * 0.08f, cy + r.y,
                   [&](float px, float py) {
                       // Fill's box is a rectangle, so this ellipse test trims each band to the
                       // body's curve. The limit of 0.98 stops it just inside the outline: the
                       // third band, 0.55 from the centre, reaches about 0.82 of the half-height.
                       float dx = (px - c.x) / r.x, dy = (py - cy) / r.y;
                       return dx * dx + dy * dy <= 0.98f && std::abs(px - x) <= r.x * 0.08f;
                   },
                   band);
        }
    // Belly highlight, gill line, eye, mouth.
    b.Ellipse({c.x + r.x * 0.1f, cy + r.y * 0.45f}, {r.x * 0.55f, r.y * 0.25f}, Rgba::Hex(0xffffff, 0.25f));
    b.Line({c.x + r.x * 0.35f, cy - r.y * 0.5f}, {c.x + r.x * 0.3f, cy + r.y * 0.5f}, std::max(1.0f, W * 0.008f), l.body.Scaled(0.55f));
    // Flat fish are limited by height, tall ones by width: a 90 by 45 canvas gives min(3.96, 4.05)
    // = 3.96, a 120 by 105 one min(9.24, 5.4) = 5.4.
    Eye(b, {c.x + r.x * 0.62f, cy - r.y * 0.25f}, std::max(2.5f, std::min(r.y * 0.22f, W * 0.045f)));
    b.Line({c.x + r.x * 0.8f, cy + r.y * 0.2f}, {c.x + r.x * 0.98f, cy + r.y * 0.1f}, std::max(1.0f, W * 0.01f), l.body.Scaled(0.4f));
    if (l.lure) {
        // The lamp bobs by 0.04 H; its half-clear glow is painted first so that the solid core
        // stays bright.
        Vec2 tip{c.x + r.x * 1.05f, cy - r.y * 1.05f + s * H * 0.04f};
        b.Line({c.x + r.x * 0.5f, cy - r.y * 0.9f}, tip, std::max(1.5f, W * 0.01f), l.body.Scaled(0.7f));
        b.Ellipse(tip, {H * 0.1f, H * 0.1f}, l.fin.WithAlpha(0.45f));
        b.Ellipse(tip, {H * 0.05f, H * 0.05f}, l.fin);
    }
}

void PaintPuffer(Bitmap& b, const FishLook& l, float s) {
    float W = b.width(), H = b.height();
    Vec2 c{W * 0.55f, H / 2};
    // The body swells by 4% either way, and spikes, spots and eye follow because they are measured
    // from R.
    float R = H * 0.4f * (1 + 0.04f * s);
    b.Polygon({{W * 0.2f, H / 2}, {W * 0.02f, H * 0.3f + s * H * 0.1f}, {W * 0.02f, H * 0.7f + s * H * 0.1f}}, l.fin);
    // The disc of radius R covers the star's inner radius of 0.95 R, so just the 16 tips stand out
    // as spikes.
    b.Polygon(StarPoints(c, R * 1.22f, R * 0.95f, 16, s * 5), l.fin);
    b.ShadedEllipse(c, {R, R}, l.body);
    for (int i = 0; i < 7; ++i) b.Ellipse(c + Vec2{R * 0.6f * std::cos(i * 0.9f), R * 0.6f * std::sin(i * 0.9f)}, {R * 0.07f, R * 0.07f}, l.fin);
    Eye(b, c + Vec2{R * 0.45f, -R * 0.3f}, R * 0.2f);
}

void PaintStar(Bitmap& b, const FishLook& l, float s) {
    float W = b.width(), H = b.height();
    Vec2 c{W / 2, H / 2};
    float R = std::min(W, H) * 0.47f;
    b.Polygon(StarPoints(c, R, R * 0.45f, 5, -90 + s * 8), l.body.Scaled(0.75f));
    b.Polygon(StarPoints(c, R * 0.9f, R * 0.38f, 5, -90 + s * 8), l.body);
    for (int i = 0; i < 5; ++i) {
        // The same angle as the stars, with 72 degrees an arm, keeps the dots on the arms as they
        // rock; the farthest is at 0.66 R.
        float a = (-90 + s * 8 + 72 * i) * engine::kDegToRad;
        for (int k = 1; k <= 3; ++k) b.Ellipse(c + Vec2{std::cos(a), std::sin(a)} * (R * 0.22f * k), {R * 0.05f, R * 0.05f}, l.fin);
    }
}

void PaintCrab(Bitmap& b, const FishLook& l, float s) {
    float W = b.width(), H = b.height();
    Vec2 c{W / 2, H * 0.55f};
    Vec2 r{W * 0.3f, H * 0.25f};
    for (int side : {-1, 1})
        for (int i = 0; i < 3; ++i) {
            // The middle leg of each side moves against its neighbours, like walking. Knee and
            // foot shift, but the root stays put inside the shell.
            float k = (i % 2 ? s : -s) * H * 0.06f;
            Vec2 from{c.x + side * r.x * 0.6f, c.y + r.y * 0.2f + i * r.y * 0.25f};
            Vec2 knee{c.x + side * r.x * 1.25f, c.y + i * r.y * 0.3f + k};
            b.Line(from, knee, W * 0.03f, l.body.Scaled(0.8f));
            b.Line(knee, {c.x + side * r.x * 1.5f, c.y + r.y * 1.3f + i * r.y * 0.2f + k}, W * 0.025f, l.body.Scaled(0.8f));
        }
    for (int side : {-1, 1}) {
        // The claws take turns: at s = 1 the right one is raised by 0.04 H and the left one
        // lowered as much.
        Vec2 claw{c.x + side * r.x * 1.05f, c.y - r.y * 1.55f - (side * s) * H * 0.04f};
        b.Line({c.x + side * r.x * 0.5f, c.y - r.y * 0.5f}, claw, W * 0.04f, l.body.Scaled(0.85f));
        b.ShadedEllipse(claw, {W * 0.1f, H * 0.12f}, l.body);
        b.Polygon({claw, claw + Vec2{side * W * 0.06f, -H * 0.15f}, claw + Vec2{side * W * 0.1f, -H * 0.02f}}, l.fin);
    }
    b.ShadedEllipse(c, r, l.body);
    Eye(b, {c.x - r.x * 0.3f, c.y - r.y * 1.05f}, H * 0.05f);
    Eye(b, {c.x + r.x * 0.3f, c.y - r.y * 1.05f}, H * 0.05f);
}

void PaintTurtle(Bitmap& b, const FishLook& l, float s) {
    float W = b.width(), H = b.height();
    Vec2 c{W * 0.48f, H / 2};
    Vec2 r{W * 0.32f, H * 0.34f};
    // A fixed skin colour means that the look's body colour, and so a worn skin, reaches the shell
    // alone.
    Rgba skin = Rgba::Hex(0x8acb7a);
    // Opposite angles mirror the upper and lower flippers. The front pair sweeps 25 degrees while
    // the rear pair turns 15 the other way.
    b.Ellipse({c.x + r.x * 0.3f, c.y - r.y * 0.95f}, {W * 0.14f, H * 0.08f}, skin, -30 + s * 25);
    b.Ellipse({c.x + r.x * 0.3f, c.y + r.y * 0.95f}, {W * 0.14f, H * 0.08f}, skin, 30 - s * 25);
    b.Ellipse({c.x - r.x * 0.8f, c.y - r.y * 0.7f}, {W * 0.08f, H * 0.05f}, skin, 20 - s * 15);
    b.Ellipse({c.x - r.x * 0.8f, c.y + r.y * 0.7f}, {W * 0.08f, H * 0.05f}, skin, -20 + s * 15);
    b.ShadedEllipse({c.x + r.x * 1.15f, c.y}, {W * 0.1f, H * 0.11f}, skin);
    Eye(b, {c.x + r.x * 1.25f, c.y - H * 0.04f}, H * 0.03f);
    b.ShadedEllipse(c, r, l.body);
    b.Polygon(StarPoints(c, r.y * 0.55f, r.y * 0.45f, 6, 0), l.fin);
    for (int i = 0; i < 6; ++i) {
        float a = (60 * i) * engine::kDegToRad;
        b.Ellipse(c + Vec2{std::cos(a) * r.x * 0.7f, std::sin(a) * r.y * 0.7f}, {r.x * 0.17f, r.y * 0.17f}, l.fin.Scaled(1.1f));
    }
}

void PaintRay(Bitmap& b, const FishLook& l, float s) {
    float W = b.width(), H = b.height();
    Vec2 c{W * 0.58f, H / 2};
    // Added above and subtracted below, so both wing tips move towards the midline together: 0.48
    // H from it at rest, 0.36 H at s = 1. The inner patch takes 0.6 of this.
    float flap = s * H * 0.12f;
    b.Line({c.x - W * 0.2f, c.y}, {W * 0.01f, c.y + s * H * 0.1f}, std::max(2.0f, H * 0.025f), l.body.Scaled(0.7f));
    b.Polygon({{c.x + W * 0.38f, c.y}, {c.x, c.y - H * 0.48f + flap}, {c.x - W * 0.25f, c.y}, {c.x, c.y + H * 0.48f - flap}},
              l.body);
    b.Polygon({{c.x + W * 0.3f, c.y}, {c.x, c.y - H * 0.3f + flap * 0.6f}, {c.x - W * 0.15f, c.y}, {c.x, c.y + H * 0.3f - flap * 0.6f}},
              l.fin.WithAlpha(0.6f));
    Eye(b, {c.x + W * 0.2f, c.y - H * 0.08f}, H * 0.035f);
    Eye(b, {c.x + W * 0.2f, c.y + H * 0.08f}, H * 0.035f);
}

void PaintOctopus(Bitmap& b, const FishLook& l, float s) {
    float W = b.width(), H = b.height();
    Vec2 head{W * 0.68f, H / 2};
    // Tentacles trail to the left and wave.
    for (int i = 0; i < 6; ++i) {
        float y0 = H * (0.28f + i * 0.09f);
        Vec2 prev{head.x - W * 0.1f, y0};
        for (int k = 1; k <= 8; ++k) {
            float x = head.x - W * 0.1f - k * W * 0.065f;
            // k * 0.9 runs the wave along the arm, s * 3 moves it and i puts neighbouring arms out
            // of step. The last term fans them out, by 64% of their offset at k = 8.
            float y = y0 + std::sin(k * 0.9f + s * 3 + i) * H * 0.05f + (y0 - H / 2) * k * 0.08f;
            // The width factor falls from 0.91 to 0.28 at k = 8 and would be negative from k = 12,
            // so longer arms need a gentler taper.
            b.Line(prev, {x, y}, H * 0.07f * (1 - k * 0.09f), l.body.Scaled(0.9f));
            prev = {x, y};
        }
    }
    b.ShadedEllipse(head, {W * 0.26f, H * 0.33f * (1 + 0.05f * s)}, l.body);
    for (int i = 0; i < 4; ++i) b.Ellipse(head + Vec2{-W * 0.05f + i * W * 0.04f, -H * 0.15f + (i % 2) * H * 0.1f}, {W * 0.02f, W * 0.02f}, l.fin);
    Eye(b, {head.x + W * 0.12f, head.y - H * 0.05f}, H * 0.06f);
    Eye(b, {head.x + W * 0.12f, head.y + H * 0.11f}, H * 0.06f);
}

void PaintEel(Bitmap& b, const FishLook& l, float s) {
    float W = b.width(), H = b.height();
    const int n = 28;
    // Overlapping discs from tail to head, the head on top. The swing shrinks from a factor of 1.1
    // at the tail to 0.1 at the head, while the radius grows.
    for (int i = 0; i < n; ++i) {
        float t = static_cast<float>(i) / (n - 1);
        float x = W * (0.05f + 0.85f * t);
        float y = H / 2 + std::sin(t * 8 - s * kTau / 4) * H * 0.22f * (1.1f - t);
        float r = H * (0.08f + 0.14f * t);
        b.ShadedEllipse({x, y}, {r, r}, Rgba::Mix(l.body, l.fin, (i % 5 == 0) ? 0.5f : 0));
    }
    // The same wave at t = 1, so the eye rides on the head; change both formulas together.
    float yh = H / 2 + std::sin(8 - s * kTau / 4) * H * 0.22f * 0.1f;
    Eye(b, {W * 0.88f, yh - H * 0.07f}, H * 0.06f);
}

void PaintFrog(Bitmap& b, const FishLook& l, float s) {
    float W = b.width(), H = b.height();
    Vec2 c{W * 0.55f, H / 2};
    // Maps s to 0..0.15 W. At s = 1 the feet stretch back to 0.1 W, at s = -1 they are drawn in to
    // 0.25 W; knees and front legs stay still.
    float kick = (s * 0.5f + 0.5f) * W * 0.15f;
    for (int side : {-1, 1}) {
        Vec2 knee{c.x - W * 0.25f, c.y + side * H * 0.3f};
        Vec2 foot{c.x - W * 0.3f - kick, c.y + side * H * (0.2f + 0.1f * s)};
        b.Line({c.x - W * 0.1f, c.y + side * H * 0.15f}, knee, H * 0.12f, l.body.Scaled(0.85f));
        b.Line(knee, foot, H * 0.08f, l.body.Scaled(0.85f));
        b.Polygon({foot, foot + Vec2{-W * 0.08f, side * H * 0.1f}, foot + Vec2{-W * 0.08f, -side * H * 0.06f}}, l.fin);
        b.Line({c.x + W * 0.15f, c.y + side * H * 0.15f}, {c.x + W * 0.3f, c.y + side * H * 0.35f}, H * 0.06f, l.body.Scaled(0.85f));
    }
    b.ShadedEllipse(c, {W * 0.27f, H * 0.28f}, l.body);
    b.Ellipse({c.x + W * 0.05f, c.y}, {W * 0.15f, H * 0.14f}, l.fin.WithAlpha(0.7f));
    Eye(b, {c.x + W * 0.18f, c.y - H * 0.17f}, H * 0.08f);
    Eye(b, {c.x + W * 0.18f, c.y + H * 0.17f}, H * 0.08f);
}

void PaintFairy(Bitmap& b, const FishLook& l, float s) {
    float W = b.width(), H = b.height();
    Vec2 c{W * 0.5f, H * 0.5f};
    Rgba wing = Rgba::Hex(0xd8f4ff, 0.6f);
    float flap = s * 20;
    b.Ellipse({c.x - W * 0.18f, c.y - H * 0.18f}, {W * 0.22f, H * 0.12f}, wing, -35 + flap);
    b.Ellipse({c.x - W * 0.18f, c.y + H * 0.18f}, {W * 0.22f, H * 0.12f}, wing, 35 - flap);
    // A fish tail below the waist, a dress of scales above, a face to the right.
    b.Polygon({{c.x - W * 0.05f, c.y - H * 0.1f}, {W * 0.05f, c.y - H * 0.25f + s * H * 0.1f}, {W * 0.12f, c.y + s * H * 0.05f},
               {W * 0.05f, c.y + H * 0.25f + s * H * 0.1f}, {c.x - W * 0.05f, c.y + H * 0.1f}},
              l.body);
    // Dress and tail share the body colour, so a skin recolours both; wings, face and star have
    // fixed colours.
    b.ShadedEllipse({c.x + W * 0.05f, c.y}, {W * 0.2f, H * 0.16f}, l.body);
    b.Ellipse({c.x + W * 0.3f, c.y}, {W * 0.1f, H * 0.13f}, Rgba::Hex(0xffe0c8));
    b.Ellipse({c.x + W * 0.27f, c.y - H * 0.08f}, {W * 0.11f, H * 0.08f}, l.fin.Scaled(0.9f));
    b.Polygon(StarPoints({c.x + W * 0.3f, c.y - H * 0.2f}, H * 0.08f, H * 0.035f, 5), Rgba::Hex(0xffe24a));
    Eye(b, {c.x + W * 0.34f, c.y + H * 0.02f}, H * 0.025f);
    for (int i = 0; i < 5; ++i)
        b.Ellipse({c.x - W * 0.3f + i * W * 0.12f, c.y + std::sin(s * 3 + i) * H * 0.3f}, {W * 0.012f, W * 0.012f},
                  Rgba::Hex(0xffffff, 0.9f));
}

Vec2 CanvasSize(const FishLook& l) {
    // The canvas is 1.5 hit diameters long. A Fish body fills 0.72 of that, so it comes out about
    // 1.08 diameters long.
    float length = l.radius * 2 * 1.5f * kPixelsPerUnit;
    float h = length * 0.6f;
    switch (l.plan) {
        // 1.25 undoes the 0.8 of the height that PaintFishBody uses, so aspect is body height over
        // canvas length: 300 * 0.32 * 1.25 = 120, with a body of 96.
        case BodyPlan::Fish: h = length * l.aspect * 1.25f; break;
        case BodyPlan::Puffer: h = length * 0.8f; break;
        case BodyPlan::Star: h = length; break;
        case BodyPlan::Crab: h = length * 0.85f; break;
        case BodyPlan::Turtle: h = length * 0.8f; break;
        case BodyPlan::Ray: h = length * 0.9f; break;
        case BodyPlan::Octopus: h = length * 0.7f; break;
        case BodyPlan::Eel: h = length * 0.35f; break;
        case BodyPlan::Frog: h = length * 0.7f; break;
        case BodyPlan::Fairy: h = length * 0.75f; break;
    }
    // Rounded here so that PaintFish's casts to int cut nothing off.
    return {std::round(length), std::round(std::max(h, 12.0f))};
}

}  // namespace

const std::vector<FishLook>& FishLooks() {
    // Built on the first call and kept for the whole run, so references that LookOf returns into
    // it stay valid.
    static const std::vector<FishLook> looks = MakeLooks();
    return looks;
}

const FishLook& LookOf(std::string_view type) {
    for (const FishLook& l : FishLooks())
        if (l.type == type) return l;
    static const FishLook plain = L("fish", BodyPlan::Fish, 0.4f, 0x9aa4ae, 0x5a646e);
    return plain;
}

// Works on a copy, leaving the shared table alone. The type keeps its plain name, so the result
// does not tell which skin it wears.
FishLook Skinned(const FishLook& look, const std::string& skin) {
    FishLook l = look;
    for (const auto& [name, body] : look.skins)
        if (name == skin) l.body = body;
    return l;
}

Bitmap PaintFish(const FishLook& look, float phase) {
    Vec2 size = CanvasSize(look);
    Bitmap b(static_cast<int>(size.x), static_cast<int>(size.y));
    // Painters see s, not the phase, so the way back repeats the way out: phases 0.125 and 0.375
    // both give about 0.71. Eight even steps show five distinct poses.
    float s = std::sin(phase * kTau);
    // A new plan needs a case here, or nothing is painted, and one in CanvasSize, or its height
    // stays at 0.6 of the length.
    switch (look.plan) {
        case BodyPlan::Fish: PaintFishBody(b, look, s); break;
        case BodyPlan::Puffer: PaintPuffer(b, look, s); break;
        case BodyPlan::Star: PaintStar(b, look, s); break;
        case BodyPlan::Crab: PaintCrab(b, look, s); break;
        case BodyPlan::Turtle: PaintTurtle(b, look, s); break;
        case BodyPlan::Ray: PaintRay(b, look, s); break;
        case BodyPlan::Octopus: PaintOctopus(b, look, s); break;
        case BodyPlan::Eel: PaintEel(b, look, s); break;
        case BodyPlan::Frog: PaintFrog(b, look, s); break;
        case BodyPlan::Fairy: PaintFairy(b, look, s); break;
    }
    return b;
}

}  // namespace finshot::art
