#pragma once
// The seat guns as the rooms' seat managers and the arena's move them: each slides in from
// and out to the field's edge, and shows one gun model at a time.
#include "engine/core/Math.h"
#include "engine/object/Component.h"
#include "engine/object/GameObject.h"
#include "engine/routine/Routine.h"

#include <array>
#include <cstdint>

namespace finshot {

class SeatGuns {
public:
    static constexpr int kSeats = 4;
    static constexpr float kSlideSeconds = 0.5f;
    // How a slide ends once its time is up: the rooms hold the last blend one frame more, the
    // arena places the gun at the end of that frame.
    enum class SlideEnd { HoldOneFrame, EndOfFrame };

    // Slides seat `position`'s gun from `from` to `to` on `owner`'s routines, replacing a
    // slide of that seat still running.
    void Slide(engine::Component& owner, std::int32_t position, engine::GameObject* gun, engine::Vec3 from, engine::Vec3 to,
               SlideEnd end);

    // Under the gun's "Gun", model `model` shows and plays "idle" once; every other one hides.
    static void ShowModel(engine::GameObject* gun, std::int32_t model);
    // The model's skeletal animation (on its first child) plays `animation` once.
    static void PlayOnce(engine::GameObject* model, const char* animation);

private:
    static engine::Routine Move(engine::Ref<engine::GameObject> gun, engine::Vec3 from, engine::Vec3 to, SlideEnd end);

    std::array<engine::RoutineHandle, kSeats> slides_{};
};

}  // namespace finshot
