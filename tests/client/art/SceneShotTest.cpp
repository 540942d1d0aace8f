// Draws a coin room made of the game's pictures off-screen and saves it, so the look can be
// checked by eye (FINSHOT_SHOT_DIR keeps the picture; otherwise a temp file is removed).
#include "client/art/Art.h"
#include "engine/anim/SkeletonComponent.h"
#include "engine/app/App.h"
#include "engine/object/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/sdl/GameWindow.h"
#include "tests/support/ShotColours.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <set>

using namespace engine;
namespace art = finshot::art;

namespace {

const char* kKinds[] = {"canho", "cavangnho", "cachuon", "canoc", "caxanh", "saobien", "ech", "cahe", "cua",
                        "cachinh", "rua", "casutu", "cadenlong", "caduoi", "cacanhbuom", "camap", "casutuaura",
                        "bachtuoc", "casau", "brisca", "tienca", "cavoi", "cuavang", "bachtuocvang", "casauvang",
                        "cavoivang", "jackpot"};

ui::Image* UiImage(GameObject* parent, const char* name, Vec2 pos, Vec2 size, SpritePtr sprite, Color c = Color::White()) {
    auto* go = GameObject::Create(name, parent);
    auto* rt = go->AddComponent<ui::RectTransform>();
    rt->Set({0, 0}, {0, 0}, {0.5f, 0.5f}, pos, size);
    auto* img = go->AddComponent<ui::Image>();
    img->sprite = std::move(sprite);
    img->color = c;
    return img;
}

TEST(SceneShotTest, CoinRoomWithFishGunsBulletsAndUi) {
    App app;
    art::RegisterAll(app.resources());
    auto* cam = GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<render::Camera>()->backgroundColor = {0.02f, 0.1f, 0.2f, 1};

    // Background under everything (in the world: canvases draw over it), night at a third.
    auto* bg = GameObject::Create("bg");
    bg->transform().SetLocalScale({1280.0f / 640 * 100 / 72, 720.0f / 360 * 100 / 72, 1});
    art::AddSprite(*bg, "Backgrounds/bg1", -100);
    auto* night = GameObject::Create("black");
    night->transform().SetLocalScale({1280.0f / 8 * 100 / 72, 720.0f / 8 * 100 / 72, 1});
    art::AddSprite(*night, "Backgrounds/night", -90);
    night->GetComponent<render::SpriteRenderer>()->color = {1, 1, 1, 0.3f};

    // Fish of every kind in a loose grid, some turned, some thrashing.
    int i = 0;
    for (const char* kind : kKinds) {
        auto* fish = GameObject::Create(kind);
        fish->transform().SetPosition({-7.5f + (i % 7) * 2.4f, 3.2f - (i / 7) * 2.0f, 0});
        fish->transform().SetRotation(i % 3 == 0 ? 180.0f : (i % 3) * 15.0f);
        auto data = std::make_shared<anim::SkeletonData>(kind);
        data->AddAnimation("swim", 1);
        auto* ske = fish->AddComponent<anim::SkeletonAnimation>();
        ske->SetSkeletonData(data);
        ske->state().SetAnimation(0, "swim", true);
        if (i % 5 == 0) ske->timeScale = 6;
        art::DecorateFish(*fish, kind);
        ++i;
    }
    // Guns at the bottom seats, bullets in flight, a net, an effect and coins.
    for (int g = 0; g < 4; ++g) {
        auto* gun = GameObject::Create("gun");
        gun->transform().SetPosition({-6 + g * 4.0f, -4.3f, 0});
        gun->transform().SetRotation(-30 + g * 20.0f);
        gun->transform().SetLocalScale({0.8f, 0.8f, 1});
        art::DecorateGun(*gun, g * 4 + 1);
        for (int b = 0; b < 3; ++b) {
            auto* bullet = GameObject::Create("bullet");
            float a = (-30 + g * 20.0f) * kDegToRad;
            bullet->transform().SetPosition({-6 + g * 4.0f - std::sin(a) * (1.5f + b), -4.3f + std::cos(a) * (1.5f + b), 0});
            bullet->transform().SetRotation(-30 + g * 20.0f);
            art::DecorateBullet(*bullet, g * 2 + 1);
        }
    }
    auto* net = GameObject::Create("net");
    net->transform().SetPosition({1, 0.5f, 0});
    art::DecorateNet(*net, 2);
    auto* fx = GameObject::Create("fx");
    fx->transform().SetPosition({-3, -1, 0});
    art::DecorateEffect(*fx, "Effect6", 2.0f);
    for (int c = 0; c < 5; ++c) {
        auto* coin = GameObject::Create("coin");
        coin->transform().SetPosition({4.0f + c * 0.5f, -2.5f, 0});
        art::DecorateCoin(*coin);
    }

    // The room's UI: a seat panel with an avatar and a balance, a button.
    auto* ui = GameObject::Create("UI");
    ui->AddComponent<ui::Canvas>()->sortingOrder = 5;
    UiImage(ui, "seat", {160, 50}, {280, 80}, art::Sprite("UI/panel"));
    UiImage(ui, "avatar", {60, 50}, {64, 64}, art::Sprite("avatar/caduoi"));
    auto* textGo = GameObject::Create("balance", ui);
    textGo->AddComponent<ui::RectTransform>()->Set({0, 0}, {0, 0}, {0.5f, 0.5f}, {190, 50}, {180, 60});
    auto* text = textGo->AddComponent<ui::Text>();
    text->SetText("<color=#ffd040>12.500</color> Xu");
    text->fontSize = 28;
    text->alignment = ui::TextAnchor::MiddleLeft;
    UiImage(ui, "out", {1200, 680}, {120, 48}, art::Sprite("UI/buttonRed"));

    std::string why;
    auto window = sdl::GameWindow::Open(app, {.headless = true}, why);
    ASSERT_TRUE(window) << why;
    window->Run(20, false);
    // Many distinct colours: a picture, not boxes on a flat fill.
    const auto colours = finshot::test::SaveShotAndCountColours(*window, "coin_room.png", why);
    ASSERT_TRUE(colours) << why;
    EXPECT_GT(*colours, 500u);
}

}  // namespace
