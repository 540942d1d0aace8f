#include "client/bot/LayoutProbe.h"

#include "engine/app/App.h"
#include "engine/font/FontFiles.h"
#include "engine/render/LayoutCheck.h"
#include "engine/render/Renderer.h"
#include "engine/scene/SceneManager.h"

namespace finshot::bot {

namespace {

// A screen that keeps moving (a ticker, a count-up) is checked after this long anyway.
constexpr double kMaxSettleSeconds = 1.0;
// Frames without a moved rectangle before the screen counts as settled (a dialog popping up
// overshoots and springs back over a few frames).
constexpr int kStillFrames = 3;

// Where every UI item is, as one list of numbers to compare between frames.
std::vector<float> Geometry(const engine::render::DrawList& list) {
    std::vector<float> out;
    for (const auto& item : list.items) {
        if (item.world) continue;
        for (const auto& c : item.corners) {
            out.push_back(c.x);
            out.push_back(c.y);
        }
    }
    return out;
}

// Sprites for inline markup, as the window looks them up.
engine::SpritePtr Lookup(const std::string& name) {
    engine::App* app = engine::App::CurrentOrNull();
    if (!app || !app->resources().HasSprite(name)) return nullptr;
    return app->resources().LoadSprite(name);
}

}  // namespace

LayoutProbe::LayoutProbe() : fonts_(std::make_unique<engine::font::FontFiles>()) {}
LayoutProbe::~LayoutProbe() = default;

bool LayoutProbe::ready() { return fonts_->available(); }

void LayoutProbe::Arm(double now) {
    armed_ = true;
    armedAt_ = now;
    stillFrames_ = 0;
    last_.clear();
}

bool LayoutProbe::Poll(engine::App& app, double now, BotObserver* observer) {
    if (!armed_) return true;
    std::vector<float> geometry = Geometry(engine::render::Renderer::Of(app).Build());
    stillFrames_ = geometry == last_ ? stillFrames_ + 1 : 0;
    last_ = std::move(geometry);
    if (stillFrames_ < kStillFrames && now - armedAt_ < kMaxSettleSeconds) return false;
    Check(app, observer);
    armed_ = false;
    return true;
}

void LayoutProbe::Check(engine::App& app, BotObserver* observer) {
    const auto list = engine::render::Renderer::Of(app).Build();
    const std::string screen = app.scenes().ActiveSceneName();
    for (const auto& f : engine::render::CheckLayout(app, list, *fonts_, Lookup)) {
        if (!seen_.insert({screen, f.path, f.kind}).second) continue;
        if (observer) observer->Emit("layout", {{"screen", screen}, {"path", f.path}, {"kind", f.kind}, {"detail", f.detail}});
    }
    if (afterCheck) afterCheck(++stops_, screen);
}

}  // namespace finshot::bot
