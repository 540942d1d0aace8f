/*
 * Turns the odds settings and two random numbers into the result of one strike. ResolveStrike
 * branches on the fish class: jackpot strikes feed the pool and may pay it out, others are weighed
 * by KillChance. Nothing is stored, so the caller applies the win and the feed.
 */
#include "model/payout/KillOdds.h"

#include <algorithm>

namespace finshot::model {

double KillReturn(const OddsSettings& s) { return std::max(0.0, s.returnToPlayer - std::max(0.0, s.jackpotShare)); }

double JackpotKillChance(const OddsSettings& s) { return std::clamp(s.jackpotKillChance, 0.0, 1.0); }

FishClass ClassOf(std::string_view group) {
    if (group == "jackpot") return FishClass::Jackpot;
    if (group == "card") return FishClass::Card;
    return FishClass::Ordinary;
}

double KillChance(const OddsSettings& settings, std::int32_t multiplier) {
    if (multiplier < 1) return 0.0;
    // With the default settings a multiplier of 10 gives 0.95 / 10 = 0.095. The clamp matters when
    // the return exceeds the multiplier.
    return std::clamp(KillReturn(settings) / static_cast<double>(multiplier), 0.0, 1.0);
}

double JackpotFeed(const OddsSettings& settings, std::int64_t bet) {
    if (bet <= 0) return 0.0;
    return std::max(0.0, settings.jackpotShare) * static_cast<double>(bet);
}

StrikeOutcome ResolveStrike(const OddsSettings& settings, const StrikeInput& in, double u1, double u2) {
    StrikeOutcome out;
    if (in.bet <= 0) return out;
    if (in.fishClass == FishClass::Jackpot) {
        // Set whether or not the fish dies; the win below is the pool as passed in, without this
        // feed.
        out.poolFeed = KillReturn(settings) * static_cast<double>(in.bet);
        if (u1 < JackpotKillChance(settings)) {
            out.killed = true;
            out.jackpot = true;
            out.win = std::max<std::int64_t>(0, in.jackpotPool);
        }
        return out;
    }
    // Strict comparison: as u1 is below 1, a chance of 0 never kills and a chance of 1 always
    // does.
    if (!(u1 < KillChance(settings, in.multiplier))) return out;
    out.killed = true;
    out.win = in.bet * in.multiplier;
    out.luckyBox = in.fishClass == FishClass::Ordinary && in.luckyBoxes && u2 < settings.luckyBoxChance;
    return out;
}

}  // namespace finshot::model
