#include "client/art/AnimatedSprite.h"

#include "engine/anim/SkeletonComponent.h"
#include "engine/app/App.h"
#include "engine/object/GameObject.h"
#include "engine/render/DrawList.h"

#include <cmath>

namespace finshot::art {

int AnimatedSprite::FrameAt(float seconds) const {
    if (frameCount <= 1 || framesPerSecond <= 0) return 0;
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

const engine::SpritePtr& AnimatedSprite::Frame(int index) {
    if (frames_.size() != static_cast<std::size_t>(frameCount)) {
        frames_.assign(static_cast<std::size_t>(std::max(frameCount, 1)), nullptr);
        auto& res = engine::App::Current().resources();
        for (int i = 0; i < frameCount; ++i) {
            std::string path = prefix + std::to_string(i);
            if (res.HasSprite(path)) frames_[i] = res.LoadSprite(path);
        }
    }
    return frames_[static_cast<std::size_t>(index)];
}

void AnimatedSprite::Draw(engine::render::DrawContext& context) {
    const engine::SpritePtr& sprite = Frame(FrameAt(Clock()));
    if (!sprite || sprite->pixelsPerUnit <= 0) return;
    engine::Color c = color;
    if (auto* ske = GetComponent<engine::anim::SkeletonComponent>()) {
        engine::Color k = ske->skeleton().color;
        c = {c.r * k.r, c.g * k.g, c.b * k.b, c.a * k.a};
    }
    if (c.a <= 0) return;
    engine::Vec2 h = engine::Vec2{float(sprite->width), float(sprite->height)} / sprite->pixelsPerUnit * (scale / 2);
    const auto& t = transform();
    std::array<engine::Vec3, 4> q{t.TransformPoint({-h.x, -h.y, 0}), t.TransformPoint({-h.x, h.y, 0}),
                                  t.TransformPoint({h.x, h.y, 0}), t.TransformPoint({h.x, -h.y, 0})};
    if (uprightWhenTurned) {
        float a = std::fmod(std::fmod(t.rotation(), 360.0f) + 360.0f, 360.0f);
        if (a > 90 && a < 270) {
            std::swap(q[0], q[1]);
            std::swap(q[2], q[3]);
        }
    }
    context.AddWorldQuad(gameObject(), sprite, q, c);
}

}  // namespace finshot::art
