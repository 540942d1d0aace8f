#pragma once
// Room rules that are not odds: VIP guns, card prizes, lucky-box fish, entry checks.
#include <cstdint>
#include <string_view>

namespace finshot::server::rules {

// VIP guns 1-4 a VIP level may use: level above 1 -> gun 1; above 2 -> 1-2; above 3 -> 1-3;
// above 5 -> all four (the unlocking the client shows).
std::int32_t VipGunsUnlocked(std::int32_t vipLevel);
// Gun 0 (no VIP gun) is always allowed; 1-4 when unlocked; anything else never.
bool VipGunAllowed(std::int32_t vipLevel, std::int32_t gunType);

// Value in thousands of the phone card a card fish pays ("cuavang" 10 ... "cavoivang" 100);
// 0 for any other type.
std::int32_t CardValue(std::string_view fishType);
// The client's name of that card ("Card10" ...), empty for other types.
std::string_view CardName(std::string_view fishType);

// Fish types the client kills with their own effect in a coin room; only the others can
// come as a lucky box there.
bool HasOwnCoinRoomDeath(std::string_view fishType);

}  // namespace finshot::server::rules
