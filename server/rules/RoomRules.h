#pragma once
// Room rules that are not odds: card prizes and lucky-box fish, read from the special-fish
// table the client's rooms show kills by (model/payout/SpecialFish.h). The VIP guns a
// level may use are model::VipGunAllowed.
#include <cstdint>
#include <string_view>

namespace finshot::server::rules {

// Value in thousands of the phone card a card fish pays ("cuavang" 10 ... "cavoivang" 100);
// 0 for any other type.
std::int32_t CardValue(std::string_view fishType);
// The client's name of that card ("Card10" ...), empty for other types.
std::string_view CardName(std::string_view fishType);

// Fish types the client kills with their own effect in a coin room; only the others can
// come as a lucky box there.
bool HasOwnCoinRoomDeath(std::string_view fishType);

}  // namespace finshot::server::rules
