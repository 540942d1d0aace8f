#pragma once
// Whether a struck fish dies and what the kill pays. Pure functions of the settings, the
// fish and uniform random numbers in [0, 1), so the odds can be simulated and tested; the
// server decides with them and the client checks the decisions with them.
//
// The return to player counts per bullet that strikes a fish: the kill wins plus the share
// every bet adds to the room kind's jackpot pool (the pool is paid back by the jackpot
// fish). Ordinary kills therefore return `returnToPlayer - jackpotShare` of the bet on
// average; a strike on the jackpot fish puts that part into the pool instead, so the
// jackpot grows while players aim at it.
#include <cstdint>
#include <string_view>

namespace finshot::model {

struct OddsSettings {
    double returnToPlayer = 0.96;   // of every bet, on average; values above 1 give gems away
    double jackpotShare = 0.01;     // of every bet, into the jackpot pool
    double jackpotKillChance = 0.005;  // per strike on the jackpot fish
    double luckyBoxChance = 0.05;   // share of ordinary coin-room kills paid as a lucky box
};

// How the kill of a fish kind pays.
enum class FishClass {
    Ordinary,  // bet x multiplier
    Card,      // bet x multiplier and a phone top-up card
    Jackpot,   // the jackpot pool
};

// "jackpot" and "card" groups of the fish catalogue; everything else is ordinary.
FishClass ClassOf(std::string_view group);

// What ordinary kills return of a bet on average: the return to player less the jackpot share.
double KillReturn(const OddsSettings& settings);
// Chance that a strike kills the jackpot fish.
double JackpotKillChance(const OddsSettings& settings);

// Chance that a strike kills a fish paying `multiplier` times the bet, chosen so the
// expected win is (returnToPlayer - jackpotShare) x bet. 0 for a multiplier below 1.
double KillChance(const OddsSettings& settings, std::int32_t multiplier);

// The part of a bet that goes into the jackpot pool when it is fired (fractions are the
// caller's to carry).
double JackpotFeed(const OddsSettings& settings, std::int64_t bet);

struct StrikeInput {
    FishClass fishClass = FishClass::Ordinary;
    std::int32_t multiplier = 0;
    std::int64_t bet = 0;
    std::int64_t jackpotPool = 0;   // current pool of the room kind
    bool luckyBoxes = false;        // the room hands out lucky boxes (coin rooms) for this fish
};

struct StrikeOutcome {
    bool killed = false;
    std::int64_t win = 0;           // gems credited to the shooter
    bool jackpot = false;           // the win is the whole pool
    bool luckyBox = false;          // the win is paid as a lucky box
    double poolFeed = 0.0;          // gems this strike adds to the pool (jackpot fish only)
};

// u1 decides the kill, u2 the lucky box; both uniform in [0, 1).
StrikeOutcome ResolveStrike(const OddsSettings& settings, const StrikeInput& in, double u1, double u2);

}  // namespace finshot::model
