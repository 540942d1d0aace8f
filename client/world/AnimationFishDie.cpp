/*
 * Plays kill and summary effects as coroutines: the public calls start routines that change their
 * objects a little per frame and then wait. Routines hold those objects as Ref and test them again
 * after waiting, because a fish, coin, camera or text can be destroyed in between. Phase times the
 * fish and coins, and GunFlight is the closing pull the death styles share; fish and coins then go
 * back to PoolingSystem, or are destroyed if it is gone. The shake counter with its saved
 * position, and isButtonMoving, carry state from one routine to another.
 */
#include "client/world/AnimationFishDie.h"

#include "client/world/FishMovement.h"
#include "client/world/PoolingSystem.h"
#include "client/world/SaveLoadData.h"
#include "engine/app/App.h"
#include "engine/app/Time.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"

#include <cmath>

namespace finshot {

namespace {

using engine::Vec3;

// A timed stretch that runs while its clock is within the duration and ends on the first
// frame past it: Fraction() for this frame, then Advance() and wait a frame.
struct Phase {
    float duration;
    float elapsed = 0;
    // The end is included, so a zero duration still gives one frame, at Fraction() 1.
    bool Running() const { return elapsed <= duration; }
    // The last frame may stop short of 1: a 0.5 s phase with 0.2 s frames gives 0, 0.4 and 0.8,
    // then ends. Callers that need the exact end must set it themselves.
    float Fraction() const { return duration > 0 ? engine::Clamp01(elapsed / duration) : 1.0f; }
    void Advance() { elapsed += engine::Time::deltaTime(); }
};

Vec3 GunPosition(const engine::Ref<engine::GameObject>& shooter, Vec3 fallback) {
    if (!shooter) return fallback;  // the shooter left meanwhile: shrink where the fish is
    Vec3 p = shooter->transform().position();
    return {p.x, p.y, 0};
}

// Without a pool to take it back, the fish object would stay in the scene, so it is destroyed
// instead.
void BackToPool(FishMovement& fish) {
    if (PoolingSystem::instance)
        PoolingSystem::instance->RemoveFish(&fish.gameObject(), fish.type);
    else
        engine::Destroy(&fish.gameObject());
}

}  // namespace

void AnimationFishDie::Awake() { Instance = this; }

void AnimationFishDie::OnDestroy() {
    // Another instance may have taken over in its own Awake, and its pointer must survive this
    // one's end.
    if (Instance == this) Instance = nullptr;
}

// ---- death styles --------------------------------------------------------------------

void AnimationFishDie::DIE_ROTATE(FishMovement* fish, engine::GameObject* shooter, float spinSeconds) {
    // FishRotate uses the fish before its first wait, so null has to be stopped here. A null
    // shooter is accepted, since GunPosition falls back to the fish's own place.
    if (fish) StartRoutine(FishRotate(fish, shooter, spinSeconds));
}
void AnimationFishDie::DIE_SPEED(FishMovement* fish, engine::GameObject* shooter) {
    if (fish) StartRoutine(FishSpeed(fish, shooter));
}
void AnimationFishDie::DIE_SMALL(FishMovement* fish, engine::GameObject* shooter, float flightSeconds) {
    if (fish) StartRoutine(FishSmall(fish, shooter, flightSeconds));
}

namespace {

// The end of every style: 0.5 s into the gun while shrinking to endScale. Step() places
// one frame; false once the flight is over.
class GunFlight {
public:
    // Both ends are read once, here, so a gun that moves or leaves during the flight does not bend
    // the path. from_ must stay declared before gun_: it is the fallback, and members are
    // initialised in declaration order.
    GunFlight(const FishMovement& fish, const engine::Ref<engine::GameObject>& shooter, Vec3 endScale,
              float seconds = AnimationFishDie::kFlightSeconds)
        : from_(fish.transform().position()),
          fromScale_(fish.transform().localScale()),
          gun_(GunPosition(shooter, from_)),
          endScale_(endScale),
          phase_{seconds} {}
    bool Step(FishMovement& fish) {
        // The clock is checked before anything moves, so the call that returns false leaves the
        // fish where the last frame put it.
        if (!phase_.Running()) return false;
        fish.transform().SetPosition(Vec3::Lerp(from_, gun_, phase_.Fraction()));
        fish.transform().SetLocalScale(Vec3::Lerp(fromScale_, endScale_, phase_.Fraction()));
        phase_.Advance();
        return true;
    }

private:
    Vec3 from_, fromScale_, gun_, endScale_;
    Phase phase_;
};

}  // namespace

// A fish destroyed meanwhile (the room cleared its fish) just ends the routine.
engine::Routine AnimationFishDie::FishRotate(engine::Ref<FishMovement> fish, engine::Ref<engine::GameObject> shooter,
                                             float spinSeconds) {
    // Turns from 0 to rota360.z, so a longer spinSeconds gives a slower turn, not more turns. The
    // fish is tested between the wait and its next use.
    for (Phase p{spinSeconds}; p.Running(); p.Advance()) {
        fish->transform().SetRotation(engine::Lerp(0, rota360.z, p.Fraction()));
        co_await engine::NextFrame();
        if (!fish) co_return;
    }
    fish->FishDie();
    // The flight is built after FishDie(), so it starts from the place and scale the fish has at
    // that moment.
    for (GunFlight flight(*fish, shooter, Vec3(0, 0, 0)); flight.Step(*fish);) {
        co_await engine::NextFrame();
        if (!fish) co_return;
    }
    BackToPool(*fish);
}

engine::Routine AnimationFishDie::FishSpeed(engine::Ref<FishMovement> fish, engine::Ref<engine::GameObject> shooter) {
    fish->ChangeTimeScale(6);  // the fish thrashes
    co_await engine::WaitSeconds(1.8);
    if (!fish) co_return;
    // Normal speed is restored before the end, so the fish does not go back to the pool with scale
    // 6.
    fish->ChangeTimeScale(1);
    fish->FishDie();
    for (GunFlight flight(*fish, shooter, Vec3(0, 0, 0)); flight.Step(*fish);) {
        co_await engine::NextFrame();
        if (!fish) co_return;
    }
    BackToPool(*fish);
}

engine::Routine AnimationFishDie::FishSmall(engine::Ref<FishMovement> fish, engine::Ref<engine::GameObject> shooter,
                                            float flightSeconds) {
    fish->FishDie();
    // child(1) needs at least two children; a fish with fewer goes straight to the flight.
    if (fish->gameObject().childCount() > 1) {
        engine::Ref<engine::GameObject> decoration = fish->gameObject().child(1);
        const Vec3 small{0.3f, 0.3f, 0.3f}, big{0.5f, 0.5f, 0.5f};
        // Pulses from 0.3 to 0.5 and back, 0.2 s each way. If the decoration is gone the time
        // still passes, so the flight starts at its usual moment.
        for (auto [a, b] : {std::pair{small, big}, std::pair{big, small}})
            for (Phase p{0.2f}; p.Running(); p.Advance()) {
                if (decoration) decoration->transform().SetLocalScale(Vec3::Lerp(a, b, p.Fraction()));
                co_await engine::NextFrame();
                if (!fish) co_return;
            }
    }
    // In this style the fish shrinks to a tenth in x and y instead of vanishing.
    for (GunFlight flight(*fish, shooter, Vec3(0.1f, 0.1f, 1), flightSeconds); flight.Step(*fish);) {
        co_await engine::NextFrame();
        if (!fish) co_return;
    }
    BackToPool(*fish);
}

// ---- coin flight ---------------------------------------------------------------------

const char* AnimationFishDie::FlyingObject(model::CoinFlightKind kind) {
    return kind == model::CoinFlightKind::Gem ? "RotatingGem" : "RotatingCoin";
}

void AnimationFishDie::CoinToPlayer(Vec3 playerPosition, Vec3 spawnPosition, int mutiplie,
                                    model::CoinFlightKind kind) {
    const model::CoinLayout layout = model::CoinFlightLayout(mutiplie, kind);
    // Slots are offsets from spawnPosition in x and y; z is taken over unchanged.
    auto place = [&](const std::vector<model::CoinSlot>& row) {
        std::vector<Vec3> out;
        for (const auto& s : row) out.push_back({spawnPosition.x + s.x, spawnPosition.y + s.y, spawnPosition.z});
        return out;
    };
    // A layout with neither one nor two rows launches nothing.
    if (layout.Rows() == 1) Init1RowCoin(place(layout.row1), playerPosition, kind);
    if (layout.Rows() == 2) Init2RowCoin(place(layout.row1), place(layout.row2), playerPosition, kind);
}

void AnimationFishDie::Init1RowCoin(const std::vector<Vec3>& listPos, Vec3 playerPosition,
                                    model::CoinFlightKind kind) {
    // Coins leave one after another, 0.1 s apart: the third waits 0.2 s.
    for (std::size_t i = 0; i < listPos.size(); ++i)
        StartRoutine(MoveTheCoin(playerPosition, listPos[i], 0.1f * static_cast<float>(i), static_cast<int>(i), kind));
}

void AnimationFishDie::Init2RowCoin(const std::vector<Vec3>& listPos1, const std::vector<Vec3>& listPos2,
                                    Vec3 playerPosition, model::CoinFlightKind kind) {
    // The rows may differ in length, so the longer one sets the loop and each is tested on its
    // own. Coins in one column start together: at i = 2 both wait 0.2 s and get the numbers 4 and
    // 5.
    const std::size_t columns = std::max(listPos1.size(), listPos2.size());
    for (std::size_t i = 0; i < columns; ++i) {
        const float timeSpawn = 0.1f * static_cast<float>(i);
        if (i < listPos1.size())
            StartRoutine(MoveTheCoin(playerPosition, listPos1[i], timeSpawn, static_cast<int>(2 * i), kind));
        if (i < listPos2.size())
            StartRoutine(MoveTheCoin(playerPosition, listPos2[i], timeSpawn, static_cast<int>(2 * i + 1), kind));
    }
}

engine::Routine AnimationFishDie::MoveTheCoin(Vec3 playerPosition, Vec3 listPos, float timeSpawn, int /*count*/,
                                              model::CoinFlightKind kind) {
    if (!PoolingSystem::instance) co_return;
    engine::Ref<engine::GameObject> coin = PoolingSystem::instance->SpawnObject(listPos, FlyingObject(kind));
    if (!coin) co_return;
    // The coin is taken from the pool at once, so zero scale keeps it unseen while it waits its
    // turn.
    coin->transform().SetLocalScale({0, 0, 0});
    if (timeSpawn > 0) co_await engine::WaitSeconds(timeSpawn);

    // Rises and grows, falls back, hops once, rests; each leg lands exactly.
    const Vec3 top = listPos + Vec3{0, 1, 0}, hop = listPos + Vec3{0, 0.1f, 0};
    struct Leg {
        float seconds;
        Vec3 from, to;
    };
    // The four legs take about 0.8 s together; only the first also grows the coin, from 0 to 0.6.
    const Leg legs[] = {{0.3f, listPos, top}, {0.3f, top, listPos}, {0.1f, listPos, hop}, {0.1f, hop, listPos}};
    bool first = true;
    for (const Leg& leg : legs) {
        for (Phase p{leg.seconds}; p.Running(); p.Advance()) {
            if (!coin) co_return;
            coin->transform().SetPosition(Vec3::Lerp(leg.from, leg.to, p.Fraction()));
            if (first) coin->transform().SetLocalScale(Vec3::Lerp({0, 0, 0}, {0.6f, 0.6f, 1}, p.Fraction()));
            co_await engine::NextFrame();
        }
        if (!coin) co_return;
        // The phase may end before its fraction reaches 1, so the end is set outright and the next
        // leg starts without a jump.
        coin->transform().SetPosition(leg.to);
        if (first) coin->transform().SetLocalScale({0.6f, 0.6f, 1});
        first = false;
    }
    co_await engine::WaitSeconds(0.2);
    if (!coin) co_return;

    const Vec3 from = coin->transform().position();
    const Vec3 unit = [&] {
        Vec3 d = playerPosition - from;
        float l = d.Length();
        return l > 1e-6f ? d / l : Vec3{};
    }();
    // A unit vector's squared length is 1, so the flight lasts 0.5 s whatever the distance. A coin
    // already at the gun gets the zero vector, hence 0 s and a single frame.
    const float seconds = (unit.x * unit.x + unit.y * unit.y + unit.z * unit.z) * kFlightSeconds;
    for (Phase p{seconds}; p.Running(); p.Advance()) {
        coin->transform().SetPosition(Vec3::Lerp(from, playerPosition, p.Fraction()));
        co_await engine::NextFrame();
        if (!coin) co_return;
    }
    // The pool is tested again because it may have gone during the waits.
    if (PoolingSystem::instance)
        PoolingSystem::instance->ReturnObject(coin.Get(), kCoinCap);
    else
        engine::Destroy(coin.Get());
}

// ---- camera shake --------------------------------------------------------------------

void AnimationFishDie::Shaking() { StartRoutine(Shake()); }

engine::Routine AnimationFishDie::Shake() {
    engine::Ref<engine::render::Camera> camera = engine::render::Camera::Main();
    if (!camera) co_return;
    // Shakes overlap on big kills; each one returns the camera to where it was before the
    // first, never to a shaken position.
    if (shakes_++ == 0 || !shakeHome_) shakeHome_ = camera->transform().position();
    const Vec3 home = *shakeHome_;
    auto& random = engine::App::Current().random();
    float elapsed = 0;
    while (elapsed < kShakeSeconds) {
        elapsed += engine::Time::deltaTime();
        // Stays at 1 until 0.75 s, then falls evenly: 0.5 at 0.875 s and 0 at 1 s.
        const float damper = 1 - std::clamp(4 * elapsed / kShakeSeconds - 3, 0.0f, 1.0f);
        const float x = (2 * random.Value() - 1) * kShakeMagnitude * damper;
        const float y = (2 * random.Value() - 1) * kShakeMagnitude * damper;
        camera->transform().SetPosition({x, y, home.z});
        co_await engine::NextFrame();
        // Leaves the loop and not the routine, so the counter below still goes down; otherwise
        // shakeHome_ would not be cleared.
        if (!camera) break;
    }
    if (camera) camera->transform().SetPosition(home);
    if (--shakes_ == 0) shakeHome_.reset();
}

// ---- summary count -------------------------------------------------------------------

void AnimationFishDie::UPDATE_SCORE(std::int64_t fishValue, engine::ui::Text* fishText, std::int64_t coinValue,
                                    engine::ui::Text* coinText) {
    StartRoutine(UpdateScoresAmount(fishValue, fishText, coinValue, coinText));
}

engine::Routine AnimationFishDie::UpdateScoresAmount(std::int64_t fishValue, engine::Ref<engine::ui::Text> fishText,
                                                     std::int64_t coinValue, engine::Ref<engine::ui::Text> coinText) {
    // Both totals use the same fraction and so arrive together. Rounding down keeps the numbers
    // whole: 1001 at half time shows 500.
    auto show = [&](float f) {
        auto part = [f](std::int64_t v) {
            return static_cast<std::int32_t>(std::floor(engine::Lerp(0, static_cast<float>(v), engine::Clamp01(f))));
        };
        if (fishText) fishText->SetText(SaveLoadData::FormatMoney(part(fishValue)));
        if (coinText) coinText->SetText(SaveLoadData::FormatMoney(part(coinValue)));
    };
    float elapsed = 0;
    while (elapsed < 0.5f) {
        elapsed += engine::Time::deltaTime();
        show(elapsed * 2);
        co_await engine::NextFrame();
    }
    // The closing text skips the float step, which cannot hold every whole number above
    // 16,777,216.
    if (fishText) fishText->SetText(SaveLoadData::FormatMoney(static_cast<std::int32_t>(fishValue)));
    if (coinText) coinText->SetText(SaveLoadData::FormatMoney(static_cast<std::int32_t>(coinValue)));
}

// ---- option strip --------------------------------------------------------------------

void AnimationFishDie::ButtonToPosition(engine::GameObject* optionButtons) {
    if (!optionButtons) return;
    // isButtonMoving says that the strip is out, not that it is sliding: Slide() sets it on
    // arrival.
    if (!isButtonMoving)
        StartRoutine(FroPosition(optionButtons));
    else
        StartRoutine(ToPosition(optionButtons));
}

engine::Routine AnimationFishDie::FroPosition(engine::Ref<engine::GameObject> optionButtons) {
    return Slide(optionButtons, fro, to, true);
}

engine::Routine AnimationFishDie::ToPosition(engine::Ref<engine::GameObject> optionButtons) {
    return Slide(optionButtons, to, fro, false);
}

engine::Routine AnimationFishDie::Slide(engine::Ref<engine::GameObject> strip, engine::Vec2 from,
                                        engine::Vec2 target, bool movedOut) {
    // The strip moves 1400 units per second, so the default 100 units take about 0.07 s either
    // way. If fro.x equals to.x the loop is skipped and nothing is divided by zero.
    const float seconds = std::abs(to.x - fro.x) / 1400.0f;
    float elapsed = 0;
    while (elapsed < seconds) {
        elapsed += engine::Time::deltaTime();
        if (auto* rect = engine::ui::RectOf(strip.Get()))
            rect->SetAnchoredPosition(engine::Vec2::Lerp(from, target, engine::Clamp01(elapsed / seconds)));
        co_await engine::NextFrame();
    }
    if (!strip) co_return;
    if (auto* rect = engine::ui::RectOf(strip.Get())) rect->SetAnchoredPosition(target);
    isButtonMoving = movedOut;
    // Mirrors the strip's second child, if it has one, while the strip is out.
    if (strip->childCount() > 1) strip->child(1)->transform().SetLocalScale(movedOut ? Vec3{-1, 1, 1} : Vec3{1, 1, 1});
}

}  // namespace finshot
