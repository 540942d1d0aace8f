/*
 * Moves a seat's gun between two points over half a second and shows one of its models at a time.
 * Slide runs Move on the caller's component and keeps the handle per seat, so a new slide stops
 * the old one first and two routines never write one gun's position.
 */
#include "client/rooms/SeatGuns.h"

#include "engine/anim/SkeletonComponent.h"
#include "engine/app/Time.h"

namespace finshot {

void SeatGuns::Slide(engine::Component& owner, std::int32_t position, engine::GameObject* gun, engine::Vec3 from,
                     engine::Vec3 to, SlideEnd end) {
    if (!gun || position < 1 || position > kSeats) return;
    engine::RoutineHandle& slide = slides_[static_cast<std::size_t>(position - 1)];
    if (slide) owner.StopRoutine(slide);
    slide = owner.StartRoutine(Move(engine::Ref<engine::GameObject>(gun), from, to, end));
}

engine::Routine SeatGuns::Move(engine::Ref<engine::GameObject> gun, engine::Vec3 from, engine::Vec3 to, SlideEnd end) {
    float elapsed = 0;
    while (elapsed <= kSlideSeconds) {
        // The gun may be destroyed between frames, so the reference is tested again after each
        // wait.
        if (!gun) co_return;
        // Time is measured from the start: at 0.125 s the gun is a quarter of the way.
        gun->transform().SetPosition(engine::Vec3::Lerp(from, to, elapsed / kSlideSeconds));
        co_await engine::NextFrame();
        elapsed += engine::Time::deltaTime();
    }
    if (end == SlideEnd::EndOfFrame) {
        co_await engine::EndOfFrame();
    } else {
        if (gun) gun->transform().SetPosition(engine::Vec3::Lerp(from, to, 1));
        co_await engine::NextFrame();
    }
    if (gun) gun->transform().SetPosition(to);
}

void SeatGuns::ShowModel(engine::GameObject* gun, std::int32_t model) {
    engine::GameObject* models = gun ? gun->Find("Gun") : nullptr;
    if (!models) return;
    for (std::size_t k = 0; k < models->childCount(); ++k) {
        // An index that matches no child, such as -1, hides every model.
        const bool shown = static_cast<std::int32_t>(k) == model;
        models->child(k)->SetActive(shown);
        if (shown) PlayOnce(models->child(k), "idle");
    }
}

void SeatGuns::PlayOnce(engine::GameObject* model, const char* animation) {
    engine::GameObject* holder = model && model->childCount() > 0 ? model->child(0) : nullptr;
    auto* ske = holder ? holder->GetComponent<engine::anim::SkeletonComponent>() : nullptr;
    if (ske && ske->skeletonData()) ske->state().SetAnimation(0, animation, false);
}

}  // namespace finshot
