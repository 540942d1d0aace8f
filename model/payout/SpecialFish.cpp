/*
 * Holds a compile-time table of fish types with one kill show per room kind, and looks rows up by
 * type name. Small helpers build the rows, so types that share a pattern differ only in their
 * arguments. The lookups return pointers into the static table, which stay valid for the whole run
 * and need no freeing.
 */
#include "model/payout/SpecialFish.h"

#include <array>

namespace finshot::model {

namespace {

using D = FishDeath;

// Values are positional, in KillShow's field order. Reordering its bool fields would still compile
// but change what each show does.
constexpr KillShow Big(std::string_view effect, float seconds, D death, bool plate = true, bool coins = true) {
    return {true, effect, seconds, true, true, plate, death, coins};
}
constexpr KillShow Small(D death) { return {true, {}, 0.0f, false, false, false, death, true}; }
constexpr KillShow Jackpot(std::string_view effect, float seconds) {
    return {true, effect, seconds, false, true, false, D::Small, false};
}
// Neither room shows the win plate. The coin room keeps the coin flight, while the gem room
// replaces it with the card prize death.
constexpr SpecialFish Card(std::string_view type, std::int32_t value, std::string_view card, std::string_view effect) {
    return {type, false, value, card, Big(effect, 1.0f, D::Speed, false), Big(effect, 1.0f, D::CardPrize, false, false)};
}
constexpr SpecialFish Same(std::string_view type, KillShow show) { return {type, false, 0, {}, show, show}; }

// The size must match the rows: one too many fails to compile, while one too few leaves a blank
// row whose empty type could match an empty name.
constexpr std::array<SpecialFish, 18> kTable{{
    {"jackpot", true, 0, {}, Jackpot("KillJackpotGold", 1.0f), Jackpot("EffectJackpot", 2.0f)},
    {"tienca", false, 0, {}, Big("KillTienCaGold", 1.0f, D::Speed, false), Big("KillTienCa", 1.0f, D::Speed, false, false)},
    Same("brisca", Big("EffectCaChep", 1.0f, D::Speed)),
    Same("bachtuoc", Big("Effect8", 1.0f, D::Speed)),
    Same("casau", Big("EffectCaMap", 1.0f, D::Speed)),
    Same("cachinh", Small(D::Speed)),
    Same("rua", Small(D::Speed)),
    {"cavoi", false, 0, {}, Big("KillJackpot", 1.75f, D::Speed), Big("KillJackpot", 1.5f, D::Speed)},
    Same("cua", Big("KillTom", 1.0f, D::Rotate)),
    Same("cahe", Small(D::Rotate)),
    Same("casutu", Small(D::Rotate)),
    Same("cadenlong", Small(D::Rotate)),
    {"ech", false, 0, {}, KillShow{}, Small(D::Rotate)},
    Same("casutuaura", Big("KillCaSuTuAura", 1.0f, D::Rotate)),
    Card("cuavang", 10, "Card10", "KillThe10k"),
    Card("bachtuocvang", 20, "Card20", "KillThe20k"),
    Card("casauvang", 50, "Card50", "KillThe50k"),
    Card("cavoivang", 100, "Card100", "KillThe100k"),
}};

}  // namespace

std::span<const SpecialFish> SpecialFishTable() { return kTable; }

const SpecialFish* FindSpecialFish(std::string_view type) {
    // Exact, case-sensitive match; the first row wins, so a duplicate type further down would
    // never be found.
    for (const SpecialFish& f : kTable)
        if (f.type == type) return &f;
    return nullptr;
}

const KillShow* KillShowOf(std::string_view type, bool gemRoom) {
    const SpecialFish* f = FindSpecialFish(type);
    if (!f) return nullptr;
    const KillShow& show = gemRoom ? f->gem : f->coin;
    // A row can be special in one room only: "ech" gives null in a coin room but its own show in
    // the gem room.
    return show.own ? &show : nullptr;
}

}  // namespace finshot::model
