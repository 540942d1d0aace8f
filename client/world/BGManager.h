#pragma once
// The sea floor behind a room: a picture chosen by the server, a wave that sweeps across
// the screen and wipes the old picture away when a new wave of fish starts, and a dark
// overlay whose opacity gives night. The server decides; this only animates.
#include "client/net/owners/IBackground.h"
#include "engine/core/Math.h"
#include "engine/core/Sprite.h"
#include "engine/object/Component.h"
#include "engine/object/GameObject.h"
#include "engine/routine/Routine.h"
#include "engine/ui/Image.h"

#include <cstdint>
#include <string>
#include <vector>

namespace finshot {

class BGManager : public engine::Component, public IBackground {
public:
    static inline BGManager* instance = nullptr;

    static constexpr float kNightAlpha = 0.8f;
    static constexpr float kFadePerSecond = 0.2f;
    static constexpr float kSweepSeconds = 4;
    static constexpr float kHoldSeconds = 1;

    std::vector<engine::SpritePtr> bgSprites;    // by map number
    engine::Ref<engine::GameObject> bgContainer;  // child 0: back image, child 1: front (shown)
    engine::Ref<engine::ui::Image> black;         // the night overlay; only its alpha changes
    std::int32_t bgIndex = 0;
    float timeStart = 0;  // not used
    engine::Ref<engine::GameObject> wave;         // the sweep, shown only during a change
    engine::Vec2 fro{640, 0};
    engine::Vec2 to{-1400, 0};
    engine::Vec2 posStart{700, 0};

    // IBackground, reached from the dispatcher.
    void SetMapWeather(const platform::typed::Object& obj) override;
    void ChangeBackGround(const platform::typed::Object& obj) override;
    void Weather(const std::string& weather) override;

    void ChangeBackground();
    void WeatherDay();
    void WeatherNight();
    void WeatherFix(const std::string& weather);
    void GoBlack();

    engine::Routine ChangeBG(engine::Ref<engine::ui::Image> upperBG);
    engine::Routine Day();
    engine::Routine Night();
    engine::Routine GoBlackS();

    // Share of the front picture the wipe takes away per second.
    float WipeSpeed() const;
    engine::ui::Image* FrontImage() const;
    engine::ui::Image* BackImage() const;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void Show(engine::ui::Image* image, std::int32_t index) const;
    float Alpha() const;
    void SetAlpha(float alpha);

    bool mapGiven_ = false;  // the server's map arrived before the first frame
};

}  // namespace finshot
