/*
 * Paints small bitmaps from rings, ellipses, polygons and lines, and registers a function for each
 * under its resource name. The skill pictures share one round base and add a symbol; the emoji
 * share one face and take their eyes and mouth as functions. One emoji table feeds both the list
 * of names and the registration, so those two agree by construction, while the skill names are
 * written out twice and have to be kept in step by hand.
 */
#include "client/art/SkillArt.h"

#include "client/art/Bitmap.h"
#include "engine/core/Resources.h"

#include <cmath>
#include <functional>
#include <numbers>

namespace finshot::art {

using engine::Vec2;

namespace {

constexpr int kIcon = 96;

Bitmap IconBase(std::uint32_t rim, std::uint32_t inner) {
    Bitmap b(kIcon, kIcon);
    // The ring covers radii 40 to 46 and the ellipse fills the disc up to 40, so rim and face
    // meet. With the centre at 48, radius 46 leaves 2 pixels free at each edge of the 96-pixel
    // canvas.
    b.Ring({48, 48}, 46, 40, Rgba::Hex(rim));
    b.ShadedEllipse({48, 48}, {40, 40}, Rgba::Hex(inner));
    return b;
}

Bitmap Lightning() {
    Bitmap b = IconBase(0xf0d040, 0x2a3f8f);
    b.Polygon({{54, 10}, {28, 54}, {46, 54}, {38, 86}, {70, 38}, {52, 38}, {62, 10}}, Rgba::Hex(0xffe94a));
    b.Ring({48, 48}, 20, 17, Rgba::Hex(0xffffff, 0.5f));
    return b;
}

Bitmap Freeze() {
    Bitmap b = IconBase(0xbfefff, 0x1d6fa8);
    // Six arms, 60 degrees apart. For k = 0 the arm runs from (48, 48) to (78, 48) and forks at
    // (66, 48); the side strokes turn 0.6 radians either way and end near (74.3, 42.4) and (74.3,
    // 53.6).
    for (int k = 0; k < 6; ++k) {
        const float a = static_cast<float>(k) * std::numbers::pi_v<float> / 3;
        const Vec2 tip{48 + 30 * std::cos(a), 48 + 30 * std::sin(a)};
        b.Line({48, 48}, tip, 5, Rgba::Hex(0xeaffff));
        const Vec2 mid{48 + 18 * std::cos(a), 48 + 18 * std::sin(a)};
        for (float side : {-0.6f, 0.6f})
            b.Line(mid, {mid.x + 10 * std::cos(a + side), mid.y + 10 * std::sin(a + side)}, 3, Rgba::Hex(0xeaffff));
    }
    return b;
}

Bitmap Frenzy() {
    Bitmap b = IconBase(0xff8a3a, 0x8f1f1f);
    for (int k = 0; k < 3; ++k) {
        const float y = 30.0f + 18 * k;
        b.Polygon({{22, y - 7}, {50, y}, {22, y + 7}}, Rgba::Hex(0xffd070, 0.8f));
    }
    b.ShadedEllipse({62, 48}, {16, 10}, Rgba::Hex(0xffb040));
    b.Polygon({{76, 48}, {88, 38}, {88, 58}}, Rgba::Hex(0xffb040));
    b.Ellipse({56, 45}, {2.5f, 2.5f}, Rgba::Hex(0x202020));
    return b;
}

Bitmap Unknown() {
    Bitmap b = IconBase(0xc0c0c0, 0x4a4a6a);
    b.Ring({48, 48}, 18, 12, Rgba::Hex(0xffffff));
    return b;
}

// A round yellow face; `mouth` and `eyes` draw the mood.
Bitmap Face(const std::function<void(Bitmap&)>& eyes, const std::function<void(Bitmap&)>& mouth, std::uint32_t skin = 0xffd23a) {
    Bitmap b(64, 64);
    b.ShadedEllipse({32, 32}, {29, 29}, Rgba::Hex(skin));
    eyes(b);
    mouth(b);
    return b;
}

void DotEyes(Bitmap& b) {
    b.Ellipse({22, 26}, {3.5f, 5}, Rgba::Hex(0x3a2a10));
    b.Ellipse({42, 26}, {3.5f, 5}, Rgba::Hex(0x3a2a10));
}

void Smile(Bitmap& b) {
    // Eleven overlapping dots make the curve, at angles from 0.15 pi (i = 0) to 0.85 pi (i = 10).
    // The ends lie at y of about 42.5 and the middle dot (i = 5) at y 48; larger y is lower on the
    // face, so the corners turn up.
    for (int i = 0; i <= 10; ++i) {
        const float a = std::numbers::pi_v<float> * (0.15f + 0.07f * static_cast<float>(i));
        b.Ellipse({32 - 14 * std::cos(a), 38 + 10 * std::sin(a)}, {2.2f, 2.2f}, Rgba::Hex(0x3a2a10));
    }
}

const std::vector<std::pair<std::string, std::function<Bitmap()>>>& Emoji() {
    static const std::vector<std::pair<std::string, std::function<Bitmap()>>> list = {
        {"emo_smile", [] { return Face(DotEyes, Smile); }},
        {"emo_laugh", [] {
             return Face(DotEyes, [](Bitmap& b) {
                 b.Polygon({{16, 36}, {48, 36}, {40, 50}, {24, 50}}, Rgba::Hex(0x6a1a10));
                 b.RoundRect(20, 36, 24, 4, 2, Rgba::Hex(0xffffff));
             });
         }},
        {"emo_wink", [] {
             return Face([](Bitmap& b) {
                 b.Ellipse({22, 26}, {3.5f, 5}, Rgba::Hex(0x3a2a10));
                 b.Line({37, 27}, {47, 27}, 3, Rgba::Hex(0x3a2a10));
             }, Smile);
         }},
        {"emo_cool", [] {
             return Face([](Bitmap& b) {
                 b.RoundRect(12, 20, 18, 11, 4, Rgba::Hex(0x151515));
                 b.RoundRect(34, 20, 18, 11, 4, Rgba::Hex(0x151515));
                 b.Line({28, 23}, {36, 23}, 2, Rgba::Hex(0x151515));
             }, Smile);
         }},
        {"emo_sad", [] {
             return Face(DotEyes, [](Bitmap& b) {
                 // The same angles as in Smile, but the sine is subtracted: the middle dot sits at
                 // y 42 and the ends near 46.4, so the corners turn down.
                 for (int i = 0; i <= 10; ++i) {
                     const float a = std::numbers::pi_v<float> * (0.15f + 0.07f * static_cast<float>(i));
                     b.Ellipse({32 - 12 * std::cos(a), 50 - 8 * std::sin(a)}, {2.2f, 2.2f}, Rgba::Hex(0x3a2a10));
                 }
                 b.Ellipse({44, 36}, {3, 5}, Rgba::Hex(0x4ab0ff));
             });
         }},
        {"emo_angry", [] {
             return Face([](Bitmap& b) {
                 DotEyes(b);
                 b.Line({14, 16}, {27, 21}, 3, Rgba::Hex(0x3a2a10));
                 b.Line({50, 16}, {37, 21}, 3, Rgba::Hex(0x3a2a10));
             }, [](Bitmap& b) { b.Line({22, 46}, {42, 46}, 3, Rgba::Hex(0x3a2a10)); }, 0xff7a3a);
         }},
        {"emo_love", [] {
             return Face([](Bitmap& b) {
                 // A heart per eye from two circles and a triangle. For x = 22 the circles span 15
                 // to 29, exactly the width of the triangle's top edge, and the point is at (22,
                 // 33).
                 for (float x : {22.0f, 42.0f}) {
                     b.Ellipse({x - 3, 24}, {4, 4}, Rgba::Hex(0xe02040));
                     b.Ellipse({x + 3, 24}, {4, 4}, Rgba::Hex(0xe02040));
                     b.Polygon({{x - 7, 25}, {x + 7, 25}, {x, 33}}, Rgba::Hex(0xe02040));
                 }
             }, Smile);
         }},
        {"emo_wow", [] {
             return Face(DotEyes, [](Bitmap& b) { b.Ellipse({32, 45}, {6, 8}, Rgba::Hex(0x6a1a10)); });
         }},
    };
    return list;
}

}  // namespace

const std::vector<std::string>& SkillIconNames() {
    // These names repeat the ids in RegisterSkillArt's own array; a new icon has to be added in
    // both places.
    static const std::vector<std::string> names{"lightning", "freeze", "frenzy", "default"};
    return names;
}

const std::vector<std::string>& EmojiNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const auto& [name, paint] : Emoji()) out.push_back(name);
        return out;
    }();
    return names;
}

void RegisterSkillArt(engine::Resources& resources) {
    const std::pair<const char*, Bitmap (*)()> icons[] = {
        {"lightning", Lightning}, {"freeze", Freeze}, {"frenzy", Frenzy}, {"default", Unknown}};
    for (const auto& [id, paint] : icons) {
        const std::string name = std::string("Skills/") + id;
        // The lambda holds its own copies of the name and the function pointer, because the array
        // and the loop variables are gone once this function returns.
        resources.RegisterSprite(name, std::function<engine::SpritePtr()>([name, paint = paint] { return paint().ToSprite(name); }));
    }
    for (const auto& [emoji, paint] : Emoji())
        for (const std::string& name : {std::string("Fonts & Materials/staremo/") + emoji, emoji})
            resources.RegisterSprite(name, std::function<engine::SpritePtr()>([name, paint = paint] { return paint().ToSprite(name); }));
}

}  // namespace finshot::art
