/*
 * Runs a commit-and-reveal cycle for a room's strike draws and collects the strikes of a tick into
 * one message. Begin makes a secret seed and its commitment, Draw uses the seed while the period
 * runs, and End hands the seed out in a row and forgets it. CommitPush shows players the
 * commitment without the seed, and RevealPush builds the later message from the row End returned.
 * StrikeReport gathers parallel arrays through Add, and Push empties them into a message.
 */
#include "server/game/FairPeriod.h"

#include "server/store/Storage.h"

#include <algorithm>
#include <atomic>

namespace finshot::server::game {

using platform::typed::Object;

// False means no seed could be made: there is then no drawer, Draw gives nothing, and the period
// number stays as it was.
bool FairPeriod::Begin(std::uint64_t tick, std::int64_t nowMs) {
    seed_ = model::fair::NewSeed();
    drawer_.reset();
    if (!seed_) return false;
    drawer_ = std::make_unique<model::fair::StrikeDrawer>(*seed_);
    commitment_ = model::fair::Commitment(*seed_);
    // Numbers never repeat within the process, even for a room made again in the same millisecond.
    static std::atomic<std::uint64_t> last{0};
    // The number follows the clock but must exceed both this object's previous period and the last
    // one given out in the process. With period_ 0, nowMs 1000 and last 1000, next is 1000 and the
    // number becomes 1001.
    std::uint64_t next = std::max<std::uint64_t>(period_ + 1, static_cast<std::uint64_t>(std::max<std::int64_t>(nowMs, 0)));
    std::uint64_t seen = last.load();
    // A failed exchange reloads seen, so the next try builds on the newest number. After success
    // seen still holds the value that was replaced, and the same expression below gives exactly
    // what was stored.
    while (!last.compare_exchange_weak(seen, std::max(next, seen + 1))) {
    }
    period_ = std::max(next, seen + 1);
    startTick_ = tick;
    return true;
}

std::optional<model::fair::StrikeDraw> FairPeriod::Draw(std::uint64_t tick, std::string_view bullet,
                                                        std::string_view fish) {
    if (!drawer_) return std::nullopt;
    return drawer_->Draw({room_, period_, tick, bullet, fish});
}

// The row carries the seed in readable hex even while the period runs, so it must not reach
// clients before End.
FairSeed FairPeriod::Record(std::int64_t nowSeconds) const {
    FairSeed row;
    row.room = room_;
    row.period = static_cast<std::int64_t>(period_);
    row.seed = seed_ ? model::fair::HexOf(*seed_) : std::string();
    row.commitment = commitment_;
    row.startedAt = nowSeconds;
    return row;
}

FairSeed FairPeriod::End(std::int64_t nowSeconds) {
    // The row has to be built before the resets, since Record reads seed_. The period number and
    // commitment stay, and the next Begin counts on from that number.
    FairSeed row = Record(nowSeconds);
    // At least 1, so a clock reading of 0 or less still leaves a nonzero reveal time.
    row.revealedAt = std::max<std::int64_t>(nowSeconds, 1);
    seed_.reset();
    drawer_.reset();
    return row;
}

Object FairPeriod::CommitPush() const {
    Object p;
    PutInto(p);
    return p;
}

void FairPeriod::PutInto(Object& reply) const {
    // Without a running period the reply is left untouched, and CommitPush returns an empty
    // object.
    if (!running()) return;
    reply.PutUtfString("fair_room", room_)
        .PutLong("fair_period", static_cast<std::int64_t>(period_))
        .PutUtfString("fair_commit", commitment_)
        .PutDouble("fair_rtp", odds_.returnToPlayer)
        .PutDouble("fair_jackpot_share", odds_.jackpotShare)
        .PutDouble("fair_jackpot_chance", odds_.jackpotKillChance)
        .PutDouble("fair_lucky_chance", odds_.luckyBoxChance);
}

Object FairPeriod::RevealPush(const FairSeed& ended) {
    Object p;
    p.PutUtfString("fair_room", ended.room)
        .PutLong("fair_period", ended.period)
        .PutUtfString("fair_commit", ended.commitment)
        .PutUtfString("fair_seed", ended.seed);
    return p;
}

std::uint8_t StrikeReport::Flags(const model::StrikeInput& in, const model::StrikeOutcome& out) {
    return model::fair::PackStrikeFlags({in.fishClass, in.luckyBoxes, out.killed, out.luckyBox});
}

// Each call appends one value to every array, so index i describes the same strike in all of them;
// a new column must be filled here and sent in Push.
void StrikeReport::Add(const std::string& bullet, const std::string& fish, const std::string& type,
                       const model::StrikeInput& in, const model::StrikeOutcome& out) {
    bullets_.push_back(bullet);
    fish_.push_back(fish);
    types_.push_back(type);
    multipliers_.push_back(in.multiplier);
    bets_.push_back(in.bet);
    // The pool is reported only for a jackpot fish: with a pool of 5000 that strike shows 5000,
    // another class shows 0.
    pools_.push_back(in.fishClass == model::FishClass::Jackpot ? in.jackpotPool : 0);
    pays_.push_back(out.win);
    flags_.push_back(Flags(in, out));
}

Object StrikeReport::Push(const std::string& room, std::uint64_t period, std::uint64_t tick) {
    Object p;
    p.PutUtfString("fair_room", room)
        .PutLong("fair_period", static_cast<std::int64_t>(period))
        .PutLong("tick", static_cast<std::int64_t>(tick))
        .PutUtfStringArray("bullet", std::move(bullets_))
        .PutUtfStringArray("fish", std::move(fish_))
        .PutUtfStringArray("type", std::move(types_))
        .PutIntArray("mult", std::move(multipliers_))
        .PutLongArray("bet", std::move(bets_))
        .PutLongArray("pool", std::move(pools_))
        .PutLongArray("pay", std::move(pays_))
        .PutByteArray("flags", std::move(flags_));
    *this = StrikeReport();
    return p;
}

}  // namespace finshot::server::game
