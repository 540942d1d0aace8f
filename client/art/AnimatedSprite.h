#pragma once
// A world picture that plays a loop of frames registered as prefix + "0", prefix + "1" ...
// On an object with a skeleton (a fish), the skeleton's animation time drives the frames,
// so the skeleton's time scale (6 while a caught fish thrashes) speeds the beat up; without
// one, the game clock does, from the moment the object is shown (pooled effects restart).
#include "engine/core/Math.h"
#include "engine/core/Sprite.h"
#include "engine/render/Renderable.h"

#include <string>
#include <vector>

namespace finshot::art {

class AnimatedSprite : public engine::render::Renderable {
public:
    std::string prefix;          // "Fishes/rua/"
    int frameCount = 1;
    float framesPerSecond = 12;
    bool loop = true;            // else it holds the last frame
    engine::Color color = engine::Color::White();
    // Keep the picture upright when the object turns past the vertical (fish swimming left).
    bool uprightWhenTurned = false;
    float scale = 1;

    // The frame shown at this animation time.
    int FrameAt(float seconds) const;
    // The animation time now: the skeleton's track 0, else the time since shown.
    float Clock() const;

    void OnEnable() override;
    void Update() override;
    void Draw(engine::render::DrawContext& context) override;

private:
    const engine::SpritePtr& Frame(int index);
    std::vector<engine::SpritePtr> frames_;
    float elapsed_ = 0;
};

}  // namespace finshot::art
