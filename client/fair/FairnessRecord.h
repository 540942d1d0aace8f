#pragma once
// What a client saw of a room's fairness record during one visit: the periods' commitments
// and odds, the reveals, and the verdicts on the player's own bullets, each checked with the
// shared rule once its period's seed is known. The same record is read back from a
// recording's "commit", "reveal" and "strike" lines (docs/fairness.md) by `finshot verify`.
#include "model/fair/StrikeDraw.h"
#include "platform/typed/Object.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace finshot::client::fair {

using PeriodKey = std::pair<std::string, std::int64_t>;  // room, period

struct Period {
    std::string room;
    std::int64_t period = 0;
    std::string commit;        // SHA-256 of the seed, hex, as announced
    model::OddsSettings odds;
    std::string seed;          // hex, once revealed
    bool seedMatches = false;  // SHA-256(seed) is the commitment
    std::size_t line = 0;      // of the recording, when read from one
};

enum class Verdict { Pending, Match, Mismatch };

struct Strike {
    std::string room;
    std::int64_t period = 0;
    std::uint64_t tick = 0;
    std::string bullet, fish, type;
    model::StrikeInput input;
    bool killed = false;
    std::int64_t pay = 0;
    bool luckyBox = false;
    std::size_t line = 0;
    Verdict verdict = Verdict::Pending;
    std::string why;           // what the seed decides otherwise

    model::fair::SeenStrike Seen() const;
    // "tick 1234 bullet b17 fish f42"
    std::string Name() const;
};

struct Totals {
    std::size_t strikes = 0, checked = 0, mismatches = 0, pending = 0;
    std::int64_t spent = 0, won = 0;  // bets of the struck bullets, and what they paid
    double expected = 0;              // what the odds let those strikes win on average
    // won / spent with its 95% confidence interval; 0 while nothing is spent.
    double observed = 0, low = 0, high = 0;
    double declared = 0;              // the return to player the room announced
    double jackpotShare = 0;          // of it, the part that feeds the jackpot
};

class FairnessRecord {
public:
    // A commitment heard (the join, the snapshot, a new period). The first one of a period stands.
    // True when the period is new.
    bool Commit(const Period& period);
    // The seed of a period: checks it against the commitment, then every strike of the
    // period (checked against this seed even when it does not match, so a wrong one names
    // the strikes it decides otherwise). False when the seed is malformed or does not match
    // the commitment, or no commitment was heard.
    bool Reveal(const std::string& room, std::int64_t period, const std::string& seedHex, std::size_t line = 0);
    // A verdict heard; checked at once when its period is revealed. A strike of a period
    // whose seed is not the committed one counts as a mismatch.
    void Add(Strike strike);

    const std::vector<Strike>& strikes() const { return strikes_; }
    const std::map<PeriodKey, Period>& periods() const { return periods_; }
    // Periods holding strikes whose seed is not known yet.
    std::vector<PeriodKey> Unrevealed() const;
    // Problems of the seeds: no commitment, malformed, not the committed one.
    const std::vector<std::string>& problems() const { return problems_; }
    Totals Sum() const;

private:
    void Check(Strike& strike, const Period& period, const model::fair::Seed& seed) const;

    std::map<PeriodKey, Period> periods_;
    std::vector<Strike> strikes_;
    std::vector<std::string> problems_;
};

// The period a join reply, a snapshot or a "fair_commit" push announces; none without one.
std::optional<Period> PeriodFromReply(const platform::typed::Object& reply);
// The verdicts of a "fair_strikes" push.
std::vector<Strike> StrikesFromPush(const platform::typed::Object& push);

// The recording's lines (their fields, without "t" and "type").
nlohmann::json CommitLine(const Period& period);
nlohmann::json RevealLine(const std::string& room, std::int64_t period, const std::string& commit, const std::string& seed);
nlohmann::json StrikeLine(const Strike& strike);
// Read back; none (with the reason) when a member is missing or of the wrong kind.
std::optional<Period> PeriodFromLine(const nlohmann::json& line, std::string& error);
std::optional<Strike> StrikeFromLine(const nlohmann::json& line, std::string& error);

}  // namespace finshot::client::fair
