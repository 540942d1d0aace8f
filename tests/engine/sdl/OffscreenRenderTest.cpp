/*
 * Draws small scenes through the SDL backend, saves them as PNG pictures and checks single pixels.
 * The fixture supplies a camera and a canvas; a test adds its objects and calls Shoot, which opens
 * a GameWindow, runs two frames, saves a screenshot and loads it back as a surface that the test
 * must free. Engine positions count up from the bottom-left while picture rows count down from the
 * top, so on a 720-row picture engine y lands on row 720 - y. Other tests look at the window
 * itself: refused screenshots, the backend left after closing, and opening with or without a
 * display.
 */
#include "engine/app/App.h"
#include "engine/input/HitShape.h"
#include "engine/input/Input.h"
#include "engine/object/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/sdl/GameWindow.h"
#include "engine/sdl/SdlRenderBackend.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

using namespace engine;

namespace {

// Pixels per unit equal the width, so the sprite is one world unit wide however many pixels it
// has: an 8x8 sprite shows as 72x72 on the 720-row picture.
SpritePtr Solid(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    auto s = std::make_shared<Sprite>();
    s->name = "solid";
    s->width = w;
    s->height = h;
    s->pixelsPerUnit = static_cast<float>(w);  // one unit across
    auto px = std::make_shared<std::vector<std::uint8_t>>();
    for (int i = 0; i < w * h; ++i) px->insert(px->end(), {r, g, b, 255});
    s->rgba = px;
    return s;
}

struct Pixel {
    int r, g, b;
};

// Works only on surfaces with four bytes per pixel, which Shoot guarantees by converting. The
// pitch is in bytes and may include padding, so a quarter of it, not the width, is the step from
// row to row. The position is not checked against the surface's size.
Pixel At(SDL_Surface* s, int x, int y) {
    Uint32 v = static_cast<Uint32*>(s->pixels)[y * (s->pitch / 4) + x];
    Uint8 r, g, b, a;
    SDL_GetRGBA(v, s->format, &r, &g, &b, &a);
    return {r, g, b};
}

class OffscreenRenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto* cam = GameObject::Create("Main Camera");
        cam->SetTag("MainCamera");
        camera = cam->AddComponent<render::Camera>();
        // The background has no red and no green, so one channel is enough to tell it from the
        // red, green, yellow and white shapes the tests draw.
        camera->backgroundColor = {0, 0, 0.5f, 1};  // 72 px per unit on 720 rows

        auto* canvasGo = GameObject::Create("Canvas");
        canvasGo->AddComponent<ui::Canvas>();
        canvas = canvasGo;
    }
    ui::Image* AddImage(const char* name, Vec2 centre, Vec2 size, Color color) {
        auto* go = GameObject::Create(name, canvas);
        auto* rt = go->AddComponent<ui::RectTransform>();
        // Both anchors are the canvas's bottom-left corner and the pivot is the middle, so centre
        // is measured from that corner. A bar at (200, 100) sized 200x40 covers x 100 to 300 and y
        // 80 to 120.
        rt->Set({0, 0}, {0, 0}, {0.5f, 0.5f}, centre, size);
        auto* img = go->AddComponent<ui::Image>();
        img->color = color;
        return img;
    }
    // Returns a surface the caller owns, or null after recording a failure, so callers assert on
    // it before reading pixels. It uses EXPECT with early returns because gtest's ASSERT macros
    // work only in functions that return void.
    SDL_Surface* Shoot(sdl::WindowOptions options = {.headless = true}) {
        std::string why;
        window = sdl::GameWindow::Open(app, options, why);
        EXPECT_TRUE(window) << why;
        if (!window) return nullptr;
        // At least one frame has to be drawn first, or SaveScreenshot refuses.
        window->Run(2, false);
        // The process id keeps test processes that run side by side from overwriting each other's
        // picture.
        path = (std::filesystem::temp_directory_path() / ("finshot_sdl_" + std::to_string(::getpid()) + ".png")).string();
        EXPECT_TRUE(window->SaveScreenshot(path, why)) << why;
        SDL_Surface* loaded = IMG_Load(path.c_str());
        EXPECT_NE(loaded, nullptr) << IMG_GetError();
        if (!loaded) return nullptr;
        // A loaded PNG may have another layout, such as three bytes per pixel. The conversion
        // makes a new surface, so the loaded one is freed here.
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
        return rgba;
    }
    // Closes the window while the app it was opened on still exists. The path is empty when a test
    // never got as far as saving a picture.
    void TearDown() override {
        window.reset();
        if (!path.empty()) std::filesystem::remove(path);
    }

    // Declared before the window, so it is destroyed after it.
    App app;
    render::Camera* camera = nullptr;
    GameObject* canvas = nullptr;
    std::unique_ptr<sdl::GameWindow> window;
    std::string path;
};

TEST_F(OffscreenRenderTest, WorldThenCanvasWithTintAlphaFillAndSortingOrder) {
    // A red world square of one unit at (2, 0): 72 pixels wide, centred at x 784, y 360.
    auto* fish = GameObject::Create("fish");
    fish->transform().SetPosition({2, 0, 0});
    auto* sr = fish->AddComponent<render::SpriteRenderer>();
    sr->sprite = Solid(8, 8, 255, 0, 0);
    // A green square drawn over it by sorting order, half a unit to the right.
    auto* over = GameObject::Create("over");
    // Centred at x 640 + 2.5 * 72 = 820, it covers 784 to 856. The red square covers 748 to 820,
    // so the two overlap from 784 to 820.
    over->transform().SetPosition({2.5f, 0, 0});
    auto* sr2 = over->AddComponent<render::SpriteRenderer>();
    sr2->sprite = Solid(8, 8, 0, 255, 0);
    sr2->sortingOrder = 5;
    sr->sortingOrder = 1;

    // UI: a white panel tinted yellow at the bottom-left, half filled from the left.
    auto* bar = AddImage("bar", {200, 100}, {200, 40}, {1, 1, 0, 1});
    bar->fillAmount = 0.5f;
    // A half-transparent white box over the middle of the world square's left part.
    AddImage("veil", {760, 360}, {20, 20}, {1, 1, 1, 0.5f});

    SDL_Surface* s = Shoot();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->w, 1280);
    EXPECT_EQ(s->h, 720);
    // Rows count from the top in the picture: engine y 360 is row 360, y 100 is row 620.
    Pixel bg = At(s, 50, 50);
    EXPECT_LT(bg.r, 10);
    EXPECT_NEAR(bg.b, 128, 3);
    // This point is red only: left of the green square, which starts at 784, and above the veil,
    // which covers rows 350 to 370.
    Pixel red = At(s, 775, 340);
    EXPECT_GT(red.r, 240);
    EXPECT_LT(red.g, 10);
    Pixel green = At(s, 815, 360);  // the overlap belongs to the higher sorting order
    EXPECT_GT(green.g, 240);
    EXPECT_LT(green.r, 10);
    // The bar spans x 100 to 300 and half of it is filled, up to 200: 130 lies inside the fill and
    // 270 beyond it.
    Pixel filled = At(s, 130, 620);
    EXPECT_GT(filled.r, 240);
    EXPECT_GT(filled.g, 240);
    EXPECT_LT(filled.b, 10);
    Pixel unfilled = At(s, 270, 620);  // beyond the fill: background
    EXPECT_LT(unfilled.r, 10);
    Pixel veil = At(s, 760, 360);  // white at half alpha over red
    EXPECT_GT(veil.r, 240);
    // Half of white's 255 over a green of 0 gives about 128, while red stays full because both
    // layers have it.
    EXPECT_NEAR(veil.g, 128, 6);
    SDL_FreeSurface(s);
}

TEST_F(OffscreenRenderTest, CanvasBehindTheWorldDrawsUnderItAndIsHitLast) {
    auto* floorGo = GameObject::Create("Floor");
    floorGo->AddComponent<ui::Canvas>()->behindWorld = true;
    auto* floorImg = GameObject::Create("sea", floorGo);
    floorImg->AddComponent<ui::RectTransform>()->Set({0, 0}, {0, 0}, {0.5f, 0.5f}, {640, 360}, {1280, 720});
    floorImg->AddComponent<ui::Image>()->color = {1, 1, 1, 1};
    auto* fish = GameObject::Create("fish");
    fish->AddComponent<render::SpriteRenderer>()->sprite = Solid(8, 8, 255, 0, 0);
    fish->AddComponent<input::BoxHitShape>();
    AddImage("button", {100, 100}, {50, 50}, {0, 1, 0, 1});  // ordinary UI stays on top

    auto& in = input::Input::Of(app);
    // The sea covers all three points, so finding the fish and the button shows that hits are
    // looked for in the reverse of the drawing order: ordinary UI, then the world, then the canvas
    // behind it.
    EXPECT_EQ(in.Raycast({640, 360}), fish);
    EXPECT_EQ(in.Raycast({300, 500}), floorImg);
    EXPECT_EQ(in.Raycast({100, 100})->name(), "button");

    SDL_Surface* s = Shoot();
    ASSERT_NE(s, nullptr);
    Pixel f = At(s, 640, 360);
    EXPECT_GT(f.r, 240);
    EXPECT_LT(f.g, 10);
    // The same place as the raycast at engine y 500: row 720 - 500 = 220.
    Pixel sea = At(s, 300, 220);
    EXPECT_GT(sea.g, 240);
    EXPECT_GT(sea.b, 240);
    Pixel button = At(s, 100, 620);
    EXPECT_LT(button.r, 10);
    EXPECT_GT(button.g, 240);
    SDL_FreeSurface(s);
}

TEST_F(OffscreenRenderTest, RadialFillCoversTheSweptPart) {
    auto* dial = AddImage("dial", {640, 360}, {200, 200}, {1, 1, 1, 1});
    dial->fillMethod = ui::FillMethod::Radial360;
    dial->fillOrigin = 2;  // from the top
    dial->fillClockwise = true;
    dial->fillAmount = 0.25f;
    SDL_Surface* s = Shoot();
    ASSERT_NE(s, nullptr);
    // A clockwise quarter from the top is the top-right quadrant.
    EXPECT_GT(At(s, 690, 310).r, 240);
    // The dial is centred at (640, 360), and the four samples lie 50 pixels from it on both axes,
    // one in each quadrant. These three must stay background.
    EXPECT_LT(At(s, 590, 310).r, 10);
    EXPECT_LT(At(s, 690, 410).r, 10);
    EXPECT_LT(At(s, 590, 410).r, 10);
    SDL_FreeSurface(s);
}

TEST_F(OffscreenRenderTest, TextIsDrawnInItsColourAndVietnameseRenders) {
    auto* go = GameObject::Create("label", canvas);
    auto* rt = go->AddComponent<ui::RectTransform>();
    rt->Set({0, 0}, {0, 0}, {0.5f, 0.5f}, {640, 360}, {600, 120});
    auto* text = go->AddComponent<ui::Text>();
    // The tag overrides the text's own colour for one word, so both green and red must appear in
    // the picture.
    text->SetText("Đăng nhập <color=#ff0000>THẮNG</color>");
    text->fontSize = 60;
    text->color = {0, 1, 0, 1};
    text->alignment = ui::TextAnchor::MiddleCenter;
    SDL_Surface* s = Shoot();
    ASSERT_NE(s, nullptr);
    int green = 0, red = 0, outside = 0;
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) {
            Pixel p = At(s, x, y);
            // The text's 600x120 rectangle around (640, 360), written as picture columns and rows.
            bool inBox = x >= 340 && x < 940 && y >= 300 && y < 420;
            // The conditional picks the counter to raise. Blended pixels at the edges of letters
            // miss both thresholds, so the checks ask for a minimum count inside the box, but for
            // exactly none outside it.
            if (p.g > 200 && p.r < 60) (inBox ? green : outside)++;
            if (p.r > 200 && p.g < 60) (inBox ? red : outside)++;
        }
    EXPECT_GT(green, 300);
    EXPECT_GT(red, 300);
    EXPECT_EQ(outside, 0);
    SDL_FreeSurface(s);
}

TEST_F(OffscreenRenderTest, WiderPictureLetterboxesTheGameKeepingItsAspect) {
    AddImage("full", {640, 360}, {1280, 720}, {1, 1, 1, 1});
    SDL_Surface* s = Shoot({.headless = true, .width = 1600, .height = 720});
    ASSERT_NE(s, nullptr);
    // 1280x720 fits 1600x720 at scale 1 with 160-pixel bars left and right.
    EXPECT_LT(At(s, 100, 360).r, 10);
    EXPECT_LT(At(s, 1500, 360).r, 10);
    // The white image fills columns 160 to 1440, so these two samples lie 10 pixels inside its
    // edges.
    EXPECT_GT(At(s, 170, 360).r, 240);
    EXPECT_GT(At(s, 1430, 360).r, 240);
    SDL_FreeSurface(s);
}

TEST_F(OffscreenRenderTest, ScreenshotBeforeAnyFrameIsRefused) {
    std::string why;
    auto w = sdl::GameWindow::Open(app, {.headless = true}, why);
    ASSERT_TRUE(w) << why;
    EXPECT_FALSE(w->SaveScreenshot("/tmp/never.png", why));
    EXPECT_NE(why.find("no frame"), std::string::npos);
    // With a frame drawn, the first reason for refusing is gone; now the missing folder makes the
    // save fail, and the message must name the path.
    w->Run(1, false);
    EXPECT_FALSE(w->SaveScreenshot("/nonexistent-dir/x.png", why));
    EXPECT_NE(why.find("/nonexistent-dir/x.png"), std::string::npos);
}

TEST_F(OffscreenRenderTest, ClosingTheWindowRestoresTheHeadlessBackend) {
    std::string why;
    auto w = sdl::GameWindow::Open(app, {.headless = true}, why);
    ASSERT_TRUE(w) << why;
    // The headless option concerns the display, not the renderer: even then the window puts its
    // own backend in place, so headless() is null until the window is destroyed.
    EXPECT_EQ(render::Renderer::Of(app).headless(), nullptr);
    w.reset();
    EXPECT_NE(render::Renderer::Of(app).headless(), nullptr);
}

}  // namespace

namespace {

// Runs only where a display exists (under xvfb-run, for instance).
TEST_F(OffscreenRenderTest, WindowDrawsTheSameFrameWhenThereIsADisplay) {
    if (!sdl::GameWindow::HasDisplay()) GTEST_SKIP() << sdl::GameWindow::NoDisplayHint();
    AddImage("box", {640, 360}, {200, 200}, {1, 0, 0, 1});
    SDL_Surface* s = Shoot({.headless = false, .audio = false});
    ASSERT_NE(s, nullptr);
    EXPECT_GT(At(s, 640, 360).r, 240);
    EXPECT_LT(At(s, 100, 100).r, 10);
    SDL_FreeSurface(s);
}

// The counterpart of the test above: on a given machine one of them runs and the other is skipped.
// The message has to name the flag that gets round the missing display.
TEST(GameWindowTest, WithoutADisplayOpeningAWindowSaysHowToRunHeadless) {
    if (sdl::GameWindow::HasDisplay()) GTEST_SKIP() << "a display is present";
    App app;
    std::string why;
    EXPECT_EQ(sdl::GameWindow::Open(app, {}, why), nullptr);
    EXPECT_NE(why.find("--headless"), std::string::npos) << why;
}

}  // namespace
