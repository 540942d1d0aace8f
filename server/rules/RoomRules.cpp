/*
 * Answers fixed questions about a room from constants alone: which VIP guns a level opens, which
 * card a fish type pays, and which types have a death effect of their own. CardValue and CardName
 * read one table through FindCard. HasOwnCoinRoomDeath adds every type with a card value to its
 * own list, so a new card fish counts there without a second edit.
 */
#include "server/rules/RoomRules.h"

#include <array>

namespace finshot::server::rules {

std::int32_t VipGunsUnlocked(std::int32_t vipLevel) {
    // Tested from the top down, so the first match decides: level 5 is not above 5 but is above 3,
    // which gives 3 guns.
    if (vipLevel > 5) return 4;
    if (vipLevel > 3) return 3;
    if (vipLevel > 2) return 2;
    if (vipLevel > 1) return 1;
    return 0;
}

bool VipGunAllowed(std::int32_t vipLevel, std::int32_t gunType) {
    return gunType == 0 || (gunType >= 1 && gunType <= 4 && gunType <= VipGunsUnlocked(vipLevel));
}

namespace {

struct Card {
    std::string_view type;
    std::string_view name;
    std::int32_t value;
};
constexpr std::array<Card, 4> kCards{{{"cuavang", "Card10", 10},
                                      {"bachtuocvang", "Card20", 20},
                                      {"casauvang", "Card50", 50},
                                      {"cavoivang", "Card100", 100}}};

const Card* FindCard(std::string_view type) {
    for (const Card& c : kCards)
        if (c.type == type) return &c;
    return nullptr;
}

}  // namespace

std::int32_t CardValue(std::string_view fishType) {
    const Card* c = FindCard(fishType);
    return c ? c->value : 0;
}

std::string_view CardName(std::string_view fishType) {
    const Card* c = FindCard(fishType);
    return c ? c->name : std::string_view{};
}

bool HasOwnCoinRoomDeath(std::string_view fishType) {
    static constexpr std::array<std::string_view, 14> kOwn{
        "jackpot", "tienca", "brisca", "bachtuoc", "casau", "cachinh", "rua",
        "cavoi",   "cua",    "cahe",   "casutu",   "cadenlong", "casutuaura", "cuavang"};
    for (std::string_view t : kOwn)
        if (t == fishType) return true;
    return CardValue(fishType) > 0;
}

}  // namespace finshot::server::rules
