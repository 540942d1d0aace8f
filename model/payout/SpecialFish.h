#pragma once
// The fish types whose kill is more than a small effect: how each room kind shows it, and
// the prizes that come with it. The server reads it for its rules (which kills a lucky box
// may stand in for, which pay a phone card), the client's rooms for their kill presentation.
#include <cstdint>
#include <span>
#include <string_view>

namespace finshot::model {

// How the killed fish leaves: the death animations into the shooter's gun, or the gem
// room's card prize in its place.
enum class FishDeath : std::uint8_t { Speed, Rotate, Small, CardPrize };

// One room kind's presentation of a kill, in this order: big-catch sound, effect, shake,
// win plate, credit, death, coin flight.
struct KillShow {
    bool own = false;             // false: shown as any other type
    std::string_view effect;      // empty: a random small effect for the room's small-effect time
    float seconds = 0.0f;         // how long the named effect stays
    bool bigSound = false;
    bool shake = false;
    bool winPlate = false;        // the plate with the shooter and the win
    FishDeath death = FishDeath::Small;
    bool coins = false;           // the coin flight into the shooter's gun
};

struct SpecialFish {
    std::string_view type;
    bool jackpot = false;         // pays the room jackpot ("money"); the rooms add their own banner
    std::int32_t cardValue = 0;   // phone card paid, in thousands; 0 for none
    std::string_view cardName;    // the card's picture, "Card10" ...
    KillShow coin;                // in a coin room
    KillShow gem;                 // in the gem room
};

std::span<const SpecialFish> SpecialFishTable();
// The row of `type`, or null for a type shown as any other.
const SpecialFish* FindSpecialFish(std::string_view type);
// The row's show for the gem room or a coin room, or null when that room shows the type as
// any other.
const KillShow* KillShowOf(std::string_view type, bool gemRoom);

}  // namespace finshot::model
