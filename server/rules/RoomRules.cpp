/*
 * Answers the card questions from the special-fish table, giving 0 or an empty name for a type
 * without an entry, and the coin-room question from whether a kill show exists.
 */
#include "server/rules/RoomRules.h"

#include "model/payout/SpecialFish.h"

namespace finshot::server::rules {

std::int32_t CardValue(std::string_view fishType) {
    const model::SpecialFish* f = model::FindSpecialFish(fishType);
    return f ? f->cardValue : 0;
}

std::string_view CardName(std::string_view fishType) {
    const model::SpecialFish* f = model::FindSpecialFish(fishType);
    return f ? f->cardName : std::string_view{};
}

bool HasOwnCoinRoomDeath(std::string_view fishType) { return model::KillShowOf(fishType, false) != nullptr; }

}  // namespace finshot::server::rules
