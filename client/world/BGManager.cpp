/*
 * Keeps two stacked images that trade roles at each change: the front one is wiped away while the
 * wave crosses, then moved behind and loaded with the picture for the following change.
 * FrontImage() and BackImage() go by child order, so reordering the children is what swaps them.
 * Start() picks a random picture unless SetMapWeather() came first. Night(), Day() and GoBlackS()
 * all step the one alpha of the overlay, frame by frame from its present value.
 */
#include "client/world/BGManager.h"

#include "client/ui/SoundManager.h"
#include "engine/app/App.h"
#include "engine/app/Time.h"
#include "engine/ui/RectTransform.h"
#include "platform/log/Log.h"

namespace finshot {

namespace {

engine::ui::Image* ImageAt(engine::GameObject* container, std::size_t index) {
    if (!container || container->childCount() <= index) return nullptr;
    return container->child(index)->GetComponent<engine::ui::Image>();
}

void PlaceWave(engine::GameObject* wave, engine::Vec2 position) {
    if (auto* rect = engine::ui::RectOf(wave)) rect->SetAnchoredPosition(position);
}

}  // namespace

void BGManager::Awake() {
    instance = this;
    IBackground::Instance.Set(this, *this);
    // The wipe follows the wave from right to left: what is left of the old picture is the
    // part the wave has not reached yet.
    for (std::size_t i = 0; i < 2; ++i)
        if (auto* image = ImageAt(bgContainer.Get(), i)) {
            image->fillMethod = engine::ui::FillMethod::Horizontal;
            image->fillOrigin = 0;
        }
}

void BGManager::Start() {
    if (wave && !wave->IsDestroying()) wave->SetActive(false);
    // SetMapWeather() can run before Start(), and its map must not be replaced by a random one.
    if (mapGiven_) return;
    bgIndex = engine::App::Current().random().Range(0, static_cast<int>(bgSprites.size()));
    Show(FrontImage(), bgIndex);
}

void BGManager::OnDestroy() {
    if (instance == this) instance = nullptr;
    IBackground::Instance.Clear(this);
}

engine::ui::Image* BGManager::FrontImage() const { return ImageAt(bgContainer.Get(), 1); }
engine::ui::Image* BGManager::BackImage() const { return ImageAt(bgContainer.Get(), 0); }

void BGManager::Show(engine::ui::Image* image, std::int32_t index) const {
    if (!image) return;
    // A bad index leaves the present picture in place: with 5 pictures, 4 is the last valid one.
    if (index < 0 || static_cast<std::size_t>(index) >= bgSprites.size()) {
        log::Warn("background picture {} does not exist ({} pictures)", index, bgSprites.size());
        return;
    }
    image->sprite = bgSprites[static_cast<std::size_t>(index)];
}

float BGManager::Alpha() const { return black ? black->color.a : 0; }

void BGManager::SetAlpha(float alpha) {
    if (black) black->color.a = alpha;
}

void BGManager::SetMapWeather(const platform::typed::Object& obj) {
    WeatherFix(obj.GetUtfString("weather"));
    bgIndex = obj.GetInt("map");
    mapGiven_ = true;
    Show(FrontImage(), bgIndex);
}

// Sets the overlay at once, without a fade, and takes every word but "night" as day.
void BGManager::WeatherFix(const std::string& weather) { SetAlpha(weather == "night" ? kNightAlpha : 0); }

void BGManager::Weather(const std::string& weather) {
    if (weather == "night")
        StartRoutine(Night());
    else
        WeatherDay();
}

void BGManager::WeatherDay() {
    if (SoundManager::Instance) SoundManager::Instance->ChickenDock();
    StartRoutine(Day());
}

void BGManager::WeatherNight() { StartRoutine(Night()); }

void BGManager::GoBlack() { StartRoutine(GoBlackS()); }

engine::Routine BGManager::Night() {
    if (Alpha() > kNightAlpha) co_return;
    // From a clear overlay this takes 0.8 / 0.2 = 4 s, from alpha 0.4 only 2 s.
    while (black && Alpha() < kNightAlpha) {
        SetAlpha(Alpha() + kFadePerSecond * engine::Time::deltaTime());
        co_await engine::NextFrame();
    }
}

engine::Routine BGManager::Day() {
    while (black && Alpha() > 0) {
        SetAlpha(Alpha() - kFadePerSecond * engine::Time::deltaTime());
        co_await engine::NextFrame();
    }
}

engine::Routine BGManager::GoBlackS() {
    // Five times the pace of Night(): from clear, 0.8 s to darken, then 9 s held, then 0.8 s to
    // clear.
    while (black && Alpha() < kNightAlpha) {
        SetAlpha(Alpha() + engine::Time::deltaTime());
        co_await engine::NextFrame();
    }
    co_await engine::WaitSeconds(9);
    while (black && Alpha() > 0) {
        SetAlpha(Alpha() - engine::Time::deltaTime());
        co_await engine::NextFrame();
    }
}

void BGManager::ChangeBackGround(const platform::typed::Object& /*obj*/) {
    bgIndex = engine::App::Current().random().Range(0, static_cast<int>(bgSprites.size()));
    ChangeBackground();
}

void BGManager::ChangeBackground() {
    if (auto* front = FrontImage())
        StartRoutine(ChangeBG(front));
    else
        log::Warn("the background has no front image to change");
}

// With the defaults the wave covers 2040 units in 4 s, or 510 per second, and 510 / 1750 is about
// 0.29. A full picture is therefore gone after some 3.4 s, before the wave stops.
float BGManager::WipeSpeed() const { return 1.0f / (1750.0f / ((fro.x - to.x) / kSweepSeconds)); }

engine::Routine BGManager::ChangeBG(engine::Ref<engine::ui::Image> upperBG) {
    const float wipe = WipeSpeed();
    float clock = 0;
    if (wave) wave->SetActive(true);
    if (SoundManager::Instance) SoundManager::Instance->WaveSound();
    while (clock <= kSweepSeconds) {
        const float dt = engine::Time::deltaTime();
        PlaceWave(wave.Get(), engine::Vec2::Lerp(fro, to, engine::Clamp01(clock / kSweepSeconds)));
        if (upperBG) upperBG->SetFillAmount(upperBG->fillAmount - wipe * dt);
        clock += dt;
        co_await engine::NextFrame();
    }
    if (upperBG) {
        // Moving the wiped image to child 0 makes the other one the front. Only then can its fill
        // return to 1 without covering the new view.
        upperBG->gameObject().SetAsFirstSibling();
        upperBG->SetFillAmount(1);
    }
    co_await engine::WaitSeconds(kHoldSeconds);
    PlaceWave(wave.Get(), posStart);
    bgIndex += 1;
    // Wraps to the first picture: with 3 pictures, 2 becomes 3 and then 0.
    if (bgIndex >= static_cast<std::int32_t>(bgSprites.size()) || bgIndex < 0) bgIndex = 0;
    // BackImage() is now the image just wiped, so the picture is loaded out of sight, ready for
    // the next wipe to uncover.
    Show(BackImage(), bgIndex);
    if (wave) wave->SetActive(false);
}

}  // namespace finshot
