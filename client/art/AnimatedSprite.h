#pragma once
// A world picture that plays a loop of frames registered as prefix + "0", prefix + "1" ...
// On an object with a skeleton (a fish), the skeleton's animation time drives the frames,
// so the skeleton's time scale (6 while a caught fish thrashes) speeds the beat up; without
// one, the game clock does, from the moment the object is shown (pooled effects restart).
// A skeleton wearing a skin shows prefix + skin + "/0" ... when those frames exist.
#include "engine/core/Math.h"
#include "engine/core/Sprite.h"
#include "engine/render/Renderable.h"

#include <map>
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
    // Keep the picture upright when the object turns past the vertical as seen (fish
    // swimming left on screen).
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
    const engine::SpritePtr& Frame(const std::string& skin, int index);
    std::map<std::string, std::vector<engine::SpritePtr>> frames_;  // by skin ("" the plain look)
    float elapsed_ = 0;
};

}  // namespace finshot::art

namespace finshot::art {

// A gun model: its picture, pushed back along the barrel while the skeleton on the same
// object plays "shot" (the room plays it on every shot), then settling.
class GunSprite : public engine::render::Renderable {
public:
    engine::SpritePtr sprite;
    float recoil = 0.18f;  // world units at the strongest
    float pivotFromBottom = 0.5f;  // where the gun turns, as a share of the picture's height
    // How far back the barrel is at this time into "shot" (0 once it settled).
    float RecoilAt(float seconds) const;
    void Draw(engine::render::DrawContext& context) override;
};

}  // namespace finshot::art
