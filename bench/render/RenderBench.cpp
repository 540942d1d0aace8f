// Frame cost of a busy coin room: 150 swimming fish and 100 bullets in flight over the
// background, drawn into an off-screen picture (simulation plus drawing), and the same
// frame with the headless back end (simulation and draw-list building only).
#include "client/art/Art.h"
#include "client/art/FishArt.h"
#include "engine/anim/SkeletonComponent.h"
#include "engine/app/App.h"
#include "engine/object/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/sdl/GameWindow.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

using namespace engine;
namespace art = finshot::art;

namespace {

// Stands in for the room's movement: a slow wander for fish, straight flight with wrap for bullets.
class Drift : public Component {
public:
    Vec2 velocity;
    float wobble = 0;
    void Update() override {
        float dt = Time::deltaTime();
        phase_ += dt;
        Vec3 p = transform().position();
        p.x += velocity.x * dt;
        p.y += (velocity.y + std::sin(phase_ * 2) * wobble) * dt;
        if (p.x > 9.5f) p.x -= 19;
        if (p.x < -9.5f) p.x += 19;
        if (p.y > 5.5f) p.y -= 11;
        if (p.y < -5.5f) p.y += 11;
        transform().SetPosition(p);
        transform().SetRotation(std::atan2(velocity.y, velocity.x) * kRadToDeg);
    }

private:
    float phase_ = 0;
};

void BuildRoom(App& app) {
    art::RegisterAll(app.resources());
    auto* cam = GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<render::Camera>();
    auto* bg = GameObject::Create("bg");
    bg->transform().SetLocalScale({1280.0f / 640 * 100 / 72, 720.0f / 360 * 100 / 72, 1});
    art::AddSprite(*bg, "Backgrounds/bg2", -100);
    const auto& looks = art::FishLooks();
    for (int i = 0; i < 150; ++i) {
        const auto& look = looks[static_cast<std::size_t>(i) % 13];  // mostly small and medium, as rooms are
        auto* fish = GameObject::Create(look.type);
        fish->transform().SetPosition({-9.0f + (i * 37 % 180) / 10.0f, -5.0f + (i * 53 % 100) / 10.0f, 0});
        auto data = std::make_shared<anim::SkeletonData>(look.type);
        data->AddAnimation("swim", 1);
        auto* ske = fish->AddComponent<anim::SkeletonAnimation>();
        ske->SetSkeletonData(data);
        ske->state().SetAnimation(0, "swim", true);
        art::DecorateFish(*fish, look.type);
        auto* d = fish->AddComponent<Drift>();
        d->velocity = {(i % 2 ? 1.0f : -1.0f) * (0.5f + (i % 7) * 0.2f), 0.1f * (i % 5 - 2)};
        d->wobble = 0.3f;
    }
    for (int i = 0; i < 100; ++i) {
        auto* bullet = GameObject::Create("bullet");
        bullet->transform().SetPosition({-8.0f + (i * 29 % 160) / 10.0f, -4.5f + (i * 41 % 90) / 10.0f, 0});
        art::DecorateBullet(*bullet, i % 8 + 1);
        auto* d = bullet->AddComponent<Drift>();
        float a = static_cast<float>(i) * 0.7f;
        d->velocity = {std::cos(a) * 9, std::sin(a) * 9};
    }
    for (int g = 0; g < 4; ++g) {
        auto* gun = GameObject::Create("gun");
        gun->transform().SetPosition({-6 + g * 4.0f, -4.3f, 0});
        art::AddSprite(*gun, "Guns/gun" + std::to_string(g + 1), 50);
    }
    app.Step(1.0 / 60);
}

void BM_CoinRoomFrameOffscreen(benchmark::State& state) {
    App app;
    BuildRoom(app);
    std::string why;
    auto window = sdl::GameWindow::Open(app, {.headless = true}, why);
    if (!window) {
        state.SkipWithError(why.c_str());
        return;
    }
    app.Step(1.0 / 60);  // textures made on the first frame
    for (auto _ : state) app.Step(1.0 / 60);
    state.SetLabel("150 fish, 100 bullets, 1280x720 software renderer");
}
BENCHMARK(BM_CoinRoomFrameOffscreen)->Unit(benchmark::kMillisecond);

void BM_CoinRoomFrameSimulationOnly(benchmark::State& state) {
    App app;
    render::Renderer::Of(app);  // the headless back end: the draw list is built each frame
    BuildRoom(app);
    for (auto _ : state) app.Step(1.0 / 60);
    state.SetLabel("headless back end: update and draw list");
}
BENCHMARK(BM_CoinRoomFrameSimulationOnly)->Unit(benchmark::kMillisecond);

}  // namespace
