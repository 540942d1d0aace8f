#include "engine/sdl/Letterbox.h"
#include "engine/sdl/QuadGeometry.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace engine;
using engine::sdl::Letterbox;

namespace {

TEST(LetterboxTest, FitsKeepingAspectAndMapsBothWays) {
    struct Case {
        Vec2 window;
        float scale;
        Vec2 offset;
    } cases[] = {
        {{1280, 720}, 1, {0, 0}},
        {{2560, 1440}, 2, {0, 0}},
        {{1600, 720}, 1, {160, 0}},     // wider: bars left and right
        {{1280, 1024}, 1, {0, 152}},    // taller: bars above and below
        {{640, 480}, 0.5f, {0, 60}},
    };
    for (const Case& c : cases) {
        Letterbox box = Letterbox::Fit({1280, 720}, c.window);
        EXPECT_FLOAT_EQ(box.scale, c.scale) << c.window.x << "x" << c.window.y;
        EXPECT_FLOAT_EQ(box.offset.x, c.offset.x);
        EXPECT_FLOAT_EQ(box.offset.y, c.offset.y);
        // Engine bottom-left is the picture's bottom-left corner in window rows.
        Vec2 bl = box.ToWindow({0, 0});
        EXPECT_FLOAT_EQ(bl.x, c.offset.x);
        EXPECT_FLOAT_EQ(bl.y, c.offset.y + 720 * c.scale);
        Vec2 back = box.ToEngine(box.ToWindow({321, 123}));
        EXPECT_NEAR(back.x, 321, 1e-3);
        EXPECT_NEAR(back.y, 123, 1e-3);
    }
    Letterbox wide = Letterbox::Fit({1280, 720}, {1600, 720});
    EXPECT_FALSE(wide.Covers({100, 360}));
    EXPECT_TRUE(wide.Covers({800, 360}));
    EXPECT_FLOAT_EQ(Letterbox::Fit({1280, 720}, {0, 0}).scale, 0);
}

float Area(const std::vector<Vec2>& tris) {
    float a = 0;
    for (std::size_t i = 0; i + 2 < tris.size(); i += 3) {
        Vec2 u = tris[i + 1] - tris[i], v = tris[i + 2] - tris[i];
        a += std::abs(u.x * v.y - u.y * v.x) / 2;
    }
    return a;
}

TEST(QuadGeometryTest, FillAreaFollowsTheAmountForEveryMethod) {
    render::DrawItem item;
    for (auto method : {ui::FillMethod::Horizontal, ui::FillMethod::Vertical, ui::FillMethod::Radial360})
        for (int origin : {0, 1, 2, 3})
            for (float f : {0.0f, 0.1f, 0.125f, 0.3f, 0.5f, 0.875f, 1.0f}) {
                if (method != ui::FillMethod::Radial360 && origin > 1) continue;
                // Radial fills go by angle: on a square, area matches the amount at whole
                // eighths (edge middle to corner is an eighth of the area).
                bool radial = method == ui::FillMethod::Radial360;
                if (radial && std::fmod(f * 8, 1.0f) != 0) continue;
                item.fillMethod = method;
                item.fillOrigin = origin;
                item.fillAmount = f;
                for (bool cw : {true, false}) {
                    item.fillClockwise = cw;
                    EXPECT_NEAR(Area(sdl::FillTriangles(item)), f, 1e-4)
                        << "method " << int(method) << " origin " << origin << " amount " << f;
                }
            }
    // A corner beyond the quad stays inside the unit square.
    item.fillMethod = ui::FillMethod::Radial360;
    item.fillAmount = 0.6f;
    for (Vec2 p : sdl::FillTriangles(item)) {
        EXPECT_GE(p.x, -1e-5);
        EXPECT_LE(p.x, 1 + 1e-5);
        EXPECT_GE(p.y, -1e-5);
        EXPECT_LE(p.y, 1 + 1e-5);
    }
}

TEST(QuadGeometryTest, PlaceFollowsRotatedAndFlippedCorners) {
    // A quad turned a quarter: bottom-left at (10, 0), top-left at (0, 0) ...
    std::array<Vec2, 4> c{Vec2{10, 0}, Vec2{0, 0}, Vec2{0, 10}, Vec2{10, 10}};
    Vec2 p = sdl::Place(c, {1, 0});
    EXPECT_FLOAT_EQ(p.x, 10);
    EXPECT_FLOAT_EQ(p.y, 10);
    p = sdl::Place(c, {0.5f, 0.5f});
    EXPECT_FLOAT_EQ(p.x, 5);
    EXPECT_FLOAT_EQ(p.y, 5);
}

}  // namespace
