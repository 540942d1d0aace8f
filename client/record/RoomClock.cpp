/*
 * Holds one anchor for the whole process, a room tick paired with the step it was heard at; Heard
 * sets or clears it, and At counts on from it.
 */
#include "client/record/RoomClock.h"

#include "engine/app/App.h"

#include <utility>

namespace finshot::client::record {

namespace {
// The last room tick named, and the fixed step it arrived at.
std::optional<std::pair<std::int64_t, std::uint64_t>> anchor;
}  // namespace

void RoomClock::Heard(const platform::gameclient::Event& event) {
    using platform::gameclient::EventType;
    using platform::typed::Type;
    // Ticks of a room left behind must not be counted on in the next one.
    if (event.type == EventType::RoomJoin || event.type == EventType::ConnectionLost) anchor.reset();
    if (event.type != EventType::ExtensionResponse) return;
    const Type type = event.params.TypeOf("tick");
    if (type != Type::Long && type != Type::Int) return;
    if (const auto step = Step()) anchor.emplace(event.params.GetLong("tick"), *step);
}

std::optional<std::uint64_t> RoomClock::Step() {
    const engine::App* app = engine::App::CurrentOrNull();
    if (!app) return std::nullopt;
    return app->time().tickCount;
}

std::optional<std::int64_t> RoomClock::At(std::uint64_t step) {
    // Also keeps the unsigned subtraction below from wrapping. With tick 500 heard at step 120,
    // step 126 gives 506.
    if (!anchor || step < anchor->second) return std::nullopt;
    return anchor->first + static_cast<std::int64_t>(step - anchor->second);
}

std::optional<std::int64_t> RoomClock::Now() {
    const auto step = Step();
    return step ? At(*step) : std::nullopt;
}

void RoomClock::Reset() { anchor.reset(); }

}  // namespace finshot::client::record
