/*
 * Draws a world object as one textured quad, with timing and tint taken from a skeleton on the
 * same object when there is one. AnimatedSprite turns a clock into a frame index, loads the frames
 * of each skin on first use and falls back to the plain ones. GunSprite shows a single picture
 * that slides along its barrel during a shot. Both draw nothing without a usable sprite.
 */
#include "client/art/AnimatedSprite.h"

#include "engine/anim/SkeletonComponent.h"
#include "engine/app/App.h"
#include "engine/object/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"

#include <cmath>

namespace finshot::art {

int AnimatedSprite::FrameAt(float seconds) const {
    if (frameCount <= 1 || framesPerSecond <= 0) return 0;
    // Negative times count as 0. At 12 frames a second, 0.5 s gives 6: with 4 frames a loop shows
    // 6 % 4 = 2, otherwise the last frame, 3, is held.
    int i = static_cast<int>(std::floor(std::max(0.0f, seconds) * framesPerSecond));
    return loop ? i % frameCount : std::min(i, frameCount - 1);
}

float AnimatedSprite::Clock() const {
    if (auto* ske = GetComponent<engine::anim::SkeletonComponent>()) {
        if (auto entry = ske->state().GetCurrent(0)) return entry->trackTime();
    }
    return elapsed_;
}

void AnimatedSprite::OnEnable() { elapsed_ = 0; }

void AnimatedSprite::Update() { elapsed_ += engine::Time::deltaTime(); }

const engine::SpritePtr& AnimatedSprite::Frame(const std::string& skin, int index) {
    auto& frames = frames_[skin];
    // Built once per skin and again when frameCount changes, but not when prefix alone does. A
    // picture not found stays null and is not looked up again. The minimum of 1 keeps index 0
    // valid when frameCount is 0.
    if (frames.size() != static_cast<std::size_t>(std::max(frameCount, 1))) {
        frames.assign(static_cast<std::size_t>(std::max(frameCount, 1)), nullptr);
        auto& res = engine::App::Current().resources();
        for (int i = 0; i < frameCount; ++i) {
            std::string path = prefix + (skin.empty() ? "" : skin + "/") + std::to_string(i);
            if (res.HasSprite(path)) frames[static_cast<std::size_t>(i)] = res.LoadSprite(path);
        }
    }
    // The fallback works frame by frame, so a skin may supply just some pictures. The plain look
    // has no skin name, which ends the recursion after one step.
    if (!skin.empty() && !frames[static_cast<std::size_t>(index)]) return Frame("", index);
    return frames[static_cast<std::size_t>(index)];
}

void AnimatedSprite::Draw(engine::render::DrawContext& context) {
    std::string skin;
    auto* ske = GetComponent<engine::anim::SkeletonComponent>();
    if (ske && ske->skeleton().skinName() != engine::anim::SkeletonData::kDefaultSkin) skin = ske->skeleton().skinName();
    const engine::SpritePtr& sprite = Frame(skin, FrameAt(Clock()));
    if (!sprite || sprite->pixelsPerUnit <= 0) return;
    engine::Color c = color;
    if (ske) {
        engine::Color k = ske->skeleton().color;
        c = {c.r * k.r, c.g * k.g, c.b * k.b, c.a * k.a};
    }
    if (c.a <= 0) return;
    engine::Vec2 h = engine::Vec2{float(sprite->width), float(sprite->height)} / sprite->pixelsPerUnit * (scale / 2);
    const auto& t = transform();
    std::array<engine::Vec3, 4> q{t.TransformPoint({-h.x, -h.y, 0}), t.TransformPoint({-h.x, h.y, 0}),
                                  t.TransformPoint({h.x, h.y, 0}), t.TransformPoint({h.x, -h.y, 0})};
    if (uprightWhenTurned) {
        // Turned past the vertical as seen: a turned view turns the heading with it.
        const float seen = t.rotation() - context.camera().transform().rotation();
        // Brings negative angles into range as well: -200 becomes 160, which lies between 90 and
        // 270, so the top and bottom corners trade places. The object's own rotation is not
        // touched.
        float a = std::fmod(std::fmod(seen, 360.0f) + 360.0f, 360.0f);
        if (a > 90 && a < 270) {
            std::swap(q[0], q[1]);
            std::swap(q[2], q[3]);
        }
    }
    context.AddWorldQuad(gameObject(), sprite, q, c);
}

float GunSprite::RecoilAt(float t) const {
    constexpr float kKick = 0.04f, kSettle = 0.2f;
    if (t < 0 || t > kKick + kSettle) return 0;
    // A linear kick, then a quadratic return. With recoil 0.18, 0.02 s gives 0.09, 0.04 s the full
    // 0.18, and 0.14 s gives u = 0.5 and so 0.045.
    if (t < kKick) return recoil * t / kKick;
    float u = (t - kKick) / kSettle;
    return recoil * (1 - u) * (1 - u);
}

void GunSprite::Draw(engine::render::DrawContext& context) {
    if (!sprite || sprite->pixelsPerUnit <= 0) return;
    float back = 0;
    engine::Color c = engine::Color::White();
    if (auto* ske = GetComponent<engine::anim::SkeletonComponent>()) {
        auto entry = ske->state().GetCurrent(0);
        if (entry && entry->animation().name == "shot") back = RecoilAt(entry->trackTime());
        c = ske->skeleton().color;
    }
    const float hx = float(sprite->width) / sprite->pixelsPerUnit / 2;
    const float height = float(sprite->height) / sprite->pixelsPerUnit;
    const auto& t = transform();
    // The barrel points along local up; the pivot is the turning point.
    const float bottom = -height * pivotFromBottom - back, top = bottom + height;
    // Both edges carry the recoil, so the picture slides without stretching: height 2 and pivot
    // 0.5 span -1 to 1 at rest and -1.18 to 0.82 at a recoil of 0.18.
    std::array<engine::Vec3, 4> q{t.TransformPoint({-hx, bottom, 0}), t.TransformPoint({-hx, top, 0}),
                                  t.TransformPoint({hx, top, 0}), t.TransformPoint({hx, bottom, 0})};
    context.AddWorldQuad(gameObject(), sprite, q, c);
}

}  // namespace finshot::art
