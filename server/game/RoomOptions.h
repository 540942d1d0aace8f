#pragma once
// Settings of the coin and gem rooms: odds, fish waves, and the limits a room keeps.
#include "server/rules/KillOdds.h"

#include "model/motion/PlayField.h"

#include <cstdint>
#include <vector>

namespace finshot::server {

struct RoomOptions {
    rules::OddsSettings odds;
    // Entry values a lobby button may ask for; empty: any value from the room's cheapest
    // bullet up to maxEntryValue. The player's balance must cover the entry value.
    std::vector<std::int32_t> coinEntryValues;
    std::vector<std::int32_t> gemEntryValues;
    std::int32_t maxEntryValue = 100'000'000;

    std::int32_t maxFish = 60;              // live fish a room keeps at most
    std::int32_t spawnEveryTicks = 40;      // a new group of like fish this often (20 ms ticks)
    std::int32_t waveEveryTicks = model::kStepsPerSecond * 90;  // "change_wave": a new map
    std::int32_t weatherEveryTicks = model::kStepsPerSecond * 45;  // "weather": day and night take turns
    std::int32_t mapCount = 3;              // background pictures the client has
    double bonusSpeedChance = 0.02;         // per spawn: one fish gets a burst ("bonus_speed")
    float bonusSpeed = 0.02f;
    std::int32_t maxBulletsPerSeat = 40;    // live bullets; more shots are refused uncharged
    std::int32_t maxCatchUpTicks = 10;      // a late timer runs at most this many ticks at once
    std::int32_t skillLeadTicks = 10;       // a skill's speed change starts this many ticks after it is sent: clients that run a little ahead still hear it in time
    std::int32_t skillStartUses = -1;       // uses of each skill a new account gets; -1: the skill catalogue's
    std::int32_t chatMaxChars = 80;         // longer chat lines are cut
    std::int32_t chatBurst = 5;             // lines a player may send at once ...
    double chatSecondsPerLine = 1.0;        // ... and one more after each such wait
    std::int64_t fairPeriodTicks = model::kStepsPerSecond * 600;  // a room's seed is revealed and replaced this often
    std::uint64_t seed = 0;                 // 0: a random seed per room (the strikes draw from the fairness seed)
    bool bruteForceStrikes = false;         // every bullet against every fish (to compare the grid with)
};

}  // namespace finshot::server
