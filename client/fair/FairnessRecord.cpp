/*
 * Checks a player's strikes against seeds that are committed to first and revealed later. Periods
 * sit in a map keyed by room and number, strikes in a list in the order they were added. Commit,
 * Reveal and Add feed them, and whichever of Reveal and Add comes second settles the verdict, so
 * strikes and seeds may arrive in either order. A commitment has to come before its seed, though,
 * or the period stays unproven. Sum turns the list into totals and a return ratio. The free
 * functions build periods and strikes from server messages and convert them to and from a
 * recording's JSON lines.
 */
#include "client/fair/FairnessRecord.h"

#include <algorithm>
#include <cmath>

namespace finshot::client::fair {

namespace {

// These words are stored in recordings, so they must stay in step with ClassFrom or older strike
// lines can no longer be read back.
const char* ClassName(model::FishClass c) {
    return c == model::FishClass::Card ? "card" : c == model::FishClass::Jackpot ? "jackpot" : "ordinary";
}

// The inverse of ClassName, matched exactly, case included. Another word gives nullopt, which
// StrikeFromLine reports as an error instead of falling back to a class.
std::optional<model::FishClass> ClassFrom(const std::string& name) {
    if (name == "ordinary") return model::FishClass::Ordinary;
    if (name == "card") return model::FishClass::Card;
    if (name == "jackpot") return model::FishClass::Jackpot;
    return std::nullopt;
}

// What a strike wins when it kills, and the chance the odds give it.
std::pair<double, double> PrizeAndChance(const model::OddsSettings& odds, const Strike& s) {
    // A strike without a bet adds nothing to the expected win or to its spread.
    if (s.input.bet <= 0) return {0, 0};
    // The jackpot's prize is the pool, so the multiplier plays no part here; a negative pool
    // counts as zero.
    if (s.input.fishClass == model::FishClass::Jackpot)
        return {static_cast<double>(std::max<std::int64_t>(0, s.input.jackpotPool)), model::JackpotKillChance(odds)};
    // The bet becomes a double before the product, so a large bet cannot overflow an integer. A
    // bet of 30 at multiplier 5 gives a prize of 150.
    return {static_cast<double>(s.input.bet) * s.input.multiplier, model::KillChance(odds, s.input.multiplier)};
}

// Reads `key` of `line` into `out`; false (with the reason) when it is not there or not that kind.
template <class T>
bool Read(const nlohmann::json& line, const char* key, T& out, std::string& error) {
    const auto it = line.find(key);
    bool ok = it != line.end();
    if (ok) {
        // bool is tested first because it is an integral type too and would otherwise be asked for
        // a number in the last branch. A floating-point target accepts a whole number such as 1,
        // while an integer target refuses 1.0.
        if constexpr (std::is_same_v<T, bool>) ok = it->is_boolean();
        else if constexpr (std::is_same_v<T, std::string>) ok = it->is_string();
        else if constexpr (std::is_floating_point_v<T>) ok = it->is_number();
        else ok = it->is_number_integer();
    }
    if (!ok) {
        error = std::string("\"") + key + "\" is missing or not a " +
                (std::is_same_v<T, bool> ? "bool" : std::is_same_v<T, std::string> ? "text" : "number");
        return false;
    }
    // The kind is known to fit by now, so the conversion raises no type error. On failure `out`
    // keeps the value it had.
    out = it->get<T>();
    return true;
}

}  // namespace

model::fair::SeenStrike Strike::Seen() const {
    // Hands the shared rule what identifies the strike, its input and its outcome; the fish type
    // and the current verdict are left out, so they cannot sway the check.
    return {{room, static_cast<std::uint64_t>(period), tick, bullet, fish}, input, killed, pay, luckyBox};
}

std::string Strike::Name() const { return "tick " + std::to_string(tick) + " bullet " + bullet + " fish " + fish; }

bool FairnessRecord::Commit(const Period& period) {
    // emplace leaves an existing entry alone, so a repeated announcement can change neither the
    // commitment nor the odds of a known period.
    return periods_.emplace(PeriodKey{period.room, period.period}, period).second;
}

bool FairnessRecord::Reveal(const std::string& room, std::int64_t number, const std::string& seedHex, std::size_t line) {
    const std::string where = (line ? "line " + std::to_string(line) + ": " : std::string()) + "period " +
                              std::to_string(number) + " of " + room;
    const auto seed = model::fair::SeedFromHex(seedHex);
    // A malformed seed is not stored, so the period still counts as unrevealed and a later
    // well-formed seed can settle it.
    if (!seed) {
        problems_.push_back(where + ": the revealed seed is not 64 hex digits");
        return false;
    }
    auto it = periods_.find({room, number});
    const bool committed = it != periods_.end();
    // The placeholder made here has an empty commitment and takes the period's key, so a
    // commitment that arrives afterwards is turned away by Commit and the period stays unproven.
    if (!committed) {
        // Its strikes are still checked, with the odds of the room's last period.
        problems_.push_back(where + ": no commitment was heard before its strikes");
        Period p;
        p.room = room;
        p.period = number;
        // The map is ordered by room, then number, so the last assignment comes from the room's
        // highest known period. With no other period of the room known, the default odds remain.
        for (const auto& [key, known] : periods_)
            if (key.first == room) p.odds = known.odds;
        it = periods_.emplace(PeriodKey{room, number}, p).first;
    }
    Period& period = it->second;
    // The first well-formed seed stands: a later one is neither compared nor stored, and the
    // strikes keep their verdicts.
    if (!period.seed.empty()) return period.seedMatches;  // heard before (pushed and fetched)
    period.seed = seedHex;
    // Must be set before the loop below, because Check reads seedMatches to decide whether a
    // fitting strike may count as a match.
    period.seedMatches = committed && model::fair::Commitment(*seed) == period.commit;
    if (committed && !period.seedMatches) problems_.push_back(where + ": the seed does not match its commitment " + period.commit);
    for (Strike& s : strikes_)
        if (s.room == room && s.period == number) Check(s, period, *seed);
    return period.seedMatches;
}

void FairnessRecord::Add(Strike strike) {
    const auto it = periods_.find({strike.room, strike.period});
    // Handles a strike that arrives after its seed. Without a stored seed it is kept as Pending
    // until Reveal goes through the list.
    if (it != periods_.end() && !it->second.seed.empty())
        if (const auto seed = model::fair::SeedFromHex(it->second.seed)) Check(strike, it->second, *seed);
    strikes_.push_back(std::move(strike));
}

void FairnessRecord::Check(Strike& strike, const Period& period, const model::fair::Seed& seed) const {
    // An empty reason means that the seed and the odds lead to the outcome seen. A reason found
    // here takes precedence over the one about the commitment, so the more specific text is kept.
    strike.why = model::fair::StrikeMismatch(period.odds, seed, strike.Seen());
    // A seed nobody committed to could have been picked to fit: its strikes prove nothing.
    if (strike.why.empty() && !period.seedMatches) strike.why = "its period's seed is not the one committed to";
    strike.verdict = strike.why.empty() ? Verdict::Match : Verdict::Mismatch;
}

std::vector<PeriodKey> FairnessRecord::Unrevealed() const {
    std::vector<PeriodKey> out;
    for (const Strike& s : strikes_) {
        const PeriodKey key{s.room, s.period};
        const auto it = periods_.find(key);
        // Each period is listed once, in the order its first strike was added. A period with three
        // waiting strikes gives one key, so FetchSeeds asks for it once.
        if ((it == periods_.end() || it->second.seed.empty()) && std::find(out.begin(), out.end(), key) == out.end())
            out.push_back(key);
    }
    return out;
}

// Adds up the strikes, pending ones included, then derives the return ratio and its interval.
// Without a positive sum of bets the ratio fields stay 0, which also avoids a division by zero.
Totals FairnessRecord::Sum() const {
    Totals t;
    double bets = 0, wins = 0, oddsSquares = 0;
    for (const Strike& s : strikes_) {
        ++t.strikes;
        if (s.verdict == Verdict::Pending) ++t.pending;
        else ++t.checked;
        if (s.verdict == Verdict::Mismatch) ++t.mismatches;
        t.spent += s.input.bet;
        t.won += s.pay;
        const auto period = periods_.find({s.room, s.period});
        // A strike may be added before its period is known; the default odds stand in for it then.
        const model::OddsSettings odds = period == periods_.end() ? model::OddsSettings{} : period->second.odds;
        const auto [prize, chance] = PrizeAndChance(odds, s);
        // A strike pays its prize with the given chance or nothing, so its mean is prize * chance
        // and its variance prize² * chance * (1 - chance). A prize of 200 at chance 0.25 adds 50
        // to the mean and 7500 to the variance.
        t.expected += prize * chance;
        oddsSquares += prize * prize * chance * (1 - chance);
        // Overwritten on each pass, so the totals carry the odds of the last strike's period, not
        // an average over periods.
        t.declared = odds.returnToPlayer;
        t.jackpotShare = odds.jackpotShare;
        bets += static_cast<double>(s.input.bet);
        wins += static_cast<double>(s.pay);
    }
    if (bets <= 0) return t;
    // With a single strike the interval stays this one point, as n - 1 below would be zero.
    t.observed = t.low = t.high = wins / bets;
    // The ratio's spread from each strike's departure from it (the delta method), or the
    // spread the odds give these strikes when that is wider: a short visit without a win
    // must not look certain.
    if (t.strikes > 1) {
        double squares = 0;
        for (const Strike& s : strikes_) {
            const double e = static_cast<double>(s.pay) - t.observed * static_cast<double>(s.input.bet);
            squares += e * e;
        }
        const double n = static_cast<double>(t.strikes);
        // Bets of 10 and 10 paying 0 and 40 give a ratio of 2 and departures of -20 and 20, so
        // squares is 800 and becomes 1600 after n / (n - 1). Unless oddsSquares is larger, half is
        // 1.96 * 40 / 20 = 3.92, and the interval runs from 0 (cut off at zero) to 5.92.
        const double half = 1.96 * std::sqrt(std::max(squares * n / (n - 1), oddsSquares)) / bets;
        t.low = std::max(0.0, t.observed - half);
        t.high = t.observed + half;
    }
    return t;
}

std::optional<Period> PeriodFromReply(const platform::typed::Object& reply) {
    // Room, number and commitment are required together. The odds below are optional, and an
    // absent one keeps the default of OddsSettings.
    if (!reply.HasKey("fair_commit") || !reply.HasKey("fair_period") || !reply.HasKey("fair_room")) return std::nullopt;
    Period p;
    p.room = reply.GetUtfString("fair_room");
    p.period = reply.GetLong("fair_period");
    p.commit = reply.GetUtfString("fair_commit");
    if (reply.HasKey("fair_rtp")) p.odds.returnToPlayer = reply.GetDouble("fair_rtp");
    if (reply.HasKey("fair_jackpot_share")) p.odds.jackpotShare = reply.GetDouble("fair_jackpot_share");
    if (reply.HasKey("fair_jackpot_chance")) p.odds.jackpotKillChance = reply.GetDouble("fair_jackpot_chance");
    if (reply.HasKey("fair_lucky_chance")) p.odds.luckyBoxChance = reply.GetDouble("fair_lucky_chance");
    return p;
}

// Turns parallel arrays into strikes: index i across the eight arrays describes one strike, while
// room, period and tick are single values shared by the whole push.
std::vector<Strike> StrikesFromPush(const platform::typed::Object& push) {
    std::vector<Strike> out;
    const char* arrays[] = {"bullet", "fish", "type", "mult", "bet", "pool", "pay", "flags"};
    for (const char* key : arrays)
        if (!push.HasKey(key)) return out;
    const auto& bullets = push.GetUtfStringArray("bullet");
    const auto& fish = push.GetUtfStringArray("fish");
    const auto& types = push.GetUtfStringArray("type");
    const auto& mult = push.GetIntArray("mult");
    const auto& bet = push.GetLongArray("bet");
    const auto& pool = push.GetLongArray("pool");
    const auto& pay = push.GetLongArray("pay");
    const auto& flags = push.GetByteArray("flags");
    const std::size_t n = bullets.size();
    // The loop indexes every array up to n, so unequal lengths would read past the end of one. The
    // push is then dropped whole, giving an empty list.
    if (fish.size() != n || types.size() != n || mult.size() != n || bet.size() != n || pool.size() != n || pay.size() != n ||
        flags.size() != n)
        return out;
    for (std::size_t i = 0; i < n; ++i) {
        Strike s;
        s.room = push.GetUtfString("fair_room");
        s.period = push.GetLong("fair_period");
        s.tick = static_cast<std::uint64_t>(push.GetLong("tick"));
        s.bullet = bullets[i];
        s.fish = fish[i];
        s.type = types[i];
        const model::fair::StrikeFlags f = model::fair::UnpackStrikeFlags(flags[i]);
        s.input.fishClass = f.fishClass;
        s.input.multiplier = mult[i];
        s.input.bet = bet[i];
        s.input.jackpotPool = pool[i];
        s.input.luckyBoxes = f.luckyBoxes;
        s.killed = f.killed;
        s.luckyBox = f.luckyBox;
        s.pay = pay[i];
        out.push_back(std::move(s));
    }
    return out;
}

// PeriodFromLine looks up these same keys and requires all seven, so a key renamed here has to be
// renamed there too.
nlohmann::json CommitLine(const Period& p) {
    return {{"room", p.room},
            {"period", p.period},
            {"commit", p.commit},
            {"rtp", p.odds.returnToPlayer},
            {"jackpot_share", p.odds.jackpotShare},
            {"jackpot_chance", p.odds.jackpotKillChance},
            {"lucky_chance", p.odds.luckyBoxChance}};
}

// ReadRecording takes room, period and seed from this line; the seed is tested against the
// commitment from the "commit" line, not against the one repeated here.
nlohmann::json RevealLine(const std::string& room, std::int64_t period, const std::string& commit, const std::string& seed) {
    return {{"room", room}, {"period", period}, {"commit", commit}, {"seed", seed}};
}

nlohmann::json StrikeLine(const Strike& s) {
    return {{"room", s.room},
            {"period", s.period},
            {"tick", s.tick},
            {"bullet", s.bullet},
            {"fish", s.fish},
            {"fish_type", s.type},
            {"class", ClassName(s.input.fishClass)},
            {"multiplier", s.input.multiplier},
            {"bet", s.input.bet},
            {"pool", s.input.jackpotPool},
            {"lucky_boxes", s.input.luckyBoxes},
            {"killed", s.killed},
            {"pay", s.pay},
            {"lucky_box", s.luckyBox}};
}

std::optional<Period> PeriodFromLine(const nlohmann::json& line, std::string& error) {
    Period p;
    // The chain stops at the first member that fails, so the error names that one even when
    // several are wrong.
    if (!Read(line, "room", p.room, error) || !Read(line, "period", p.period, error) || !Read(line, "commit", p.commit, error) ||
        !Read(line, "rtp", p.odds.returnToPlayer, error) || !Read(line, "jackpot_share", p.odds.jackpotShare, error) ||
        !Read(line, "jackpot_chance", p.odds.jackpotKillChance, error) || !Read(line, "lucky_chance", p.odds.luckyBoxChance, error))
        return std::nullopt;
    return p;
}

std::optional<Strike> StrikeFromLine(const nlohmann::json& line, std::string& error) {
    Strike s;
    std::string cls;
    std::int64_t tick = 0;
    if (!Read(line, "room", s.room, error) || !Read(line, "period", s.period, error) || !Read(line, "tick", tick, error) ||
        !Read(line, "bullet", s.bullet, error) || !Read(line, "fish", s.fish, error) || !Read(line, "class", cls, error) ||
        !Read(line, "multiplier", s.input.multiplier, error) || !Read(line, "bet", s.input.bet, error) ||
        !Read(line, "pool", s.input.jackpotPool, error) || !Read(line, "lucky_boxes", s.input.luckyBoxes, error) ||
        !Read(line, "killed", s.killed, error) || !Read(line, "pay", s.pay, error) || !Read(line, "lucky_box", s.luckyBox, error))
        return std::nullopt;
    const auto fishClass = ClassFrom(cls);
    // The tick is read as a signed number so that a negative one can be refused here; cast
    // straight to unsigned, -1 would turn into 2^64 - 1.
    if (!fishClass || tick < 0) {
        error = fishClass ? "\"tick\" is negative" : "\"class\" is not ordinary, card or jackpot";
        return std::nullopt;
    }
    s.tick = static_cast<std::uint64_t>(tick);
    s.input.fishClass = *fishClass;
    // The fish type is optional: the check does not use it, so a line without it is still accepted
    // and the type stays empty.
    if (line.contains("fish_type") && line["fish_type"].is_string()) s.type = line["fish_type"].get<std::string>();
    return s;
}

}  // namespace finshot::client::fair
