#pragma once
// The fairness record of one coin or gem room (private to this folder): the secret seed of
// the running period, its commitment, and the pushes that announce and reveal it. Every
// strike's two numbers come from the seed (model/fair/StrikeDraw.h), so a player checks each
// decision once the seed is out. The seed is never logged and leaves only in the reveal.
#include "model/fair/StrikeDraw.h"

#include "platform/typed/Object.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace finshot::server {
struct FairSeed;
}

namespace finshot::server::game {

class FairPeriod {
public:
    FairPeriod(std::string room, const model::OddsSettings& odds) : room_(std::move(room)), odds_(odds) {}

    bool running() const { return seed_.has_value(); }
    std::uint64_t period() const { return period_; }
    const std::string& commitment() const { return commitment_; }
    // Whether the period that began at `startTick` has run `lengthTicks`.
    bool Due(std::uint64_t tick, std::int64_t lengthTicks) const {
        return running() && tick >= startTick_ + static_cast<std::uint64_t>(lengthTicks > 0 ? lengthTicks : 1);
    }

    // A new period from room tick `tick`, numbered by the unix milliseconds now (above the
    // last one). False when the system gives no random seed.
    bool Begin(std::uint64_t tick, std::int64_t nowMs);
    // The strike's numbers; none while no period runs.
    std::optional<model::fair::StrikeDraw> Draw(std::uint64_t tick, std::string_view bullet, std::string_view fish);
    // Ends the period; its record with revealedAt = `nowSeconds`.
    FairSeed End(std::int64_t nowSeconds);
    // The running period's record to keep before its strikes count (revealedAt 0).
    FairSeed Record(std::int64_t nowSeconds) const;

    // "fair_commit": the keys of PutInto.
    platform::typed::Object CommitPush() const;
    // The running period into the join reply, the snapshot or the push: "fair_room",
    // "fair_period", "fair_commit" and the odds the strikes are decided with ("fair_rtp",
    // "fair_jackpot_share", "fair_jackpot_chance", "fair_lucky_chance").
    void PutInto(platform::typed::Object& reply) const;
    // "fair_reveal" {room, period, commit, seed} of a record End gave.
    static platform::typed::Object RevealPush(const FairSeed& ended);

private:
    std::string room_;
    const model::OddsSettings& odds_;
    std::optional<model::fair::Seed> seed_;
    std::unique_ptr<model::fair::StrikeDrawer> drawer_;
    std::string commitment_;
    std::uint64_t period_ = 0;
    std::uint64_t startTick_ = 0;
};

// "fair_strikes": the strikes of one shooter's bullets in one tick and their verdicts, as
// parallel arrays (docs/fairness.md).
class StrikeReport {
public:
    // bit 0 killed, bit 1 paid as a lucky box, bit 2 the room gives lucky boxes for the fish,
    // bits 3-4 the fish class (0 ordinary, 1 card, 2 jackpot).
    static std::uint8_t Flags(const model::StrikeInput& in, const model::StrikeOutcome& out);

    void Add(const std::string& bullet, const std::string& fish, const std::string& type, const model::StrikeInput& in,
             const model::StrikeOutcome& out);
    bool empty() const { return bullets_.empty(); }
    platform::typed::Object Push(const std::string& room, std::uint64_t period, std::uint64_t tick);

private:
    std::vector<std::string> bullets_, fish_, types_;
    std::vector<std::int32_t> multipliers_;
    std::vector<std::int64_t> bets_, pools_, pays_;
    std::vector<std::uint8_t> flags_;
};

}  // namespace finshot::server::game
