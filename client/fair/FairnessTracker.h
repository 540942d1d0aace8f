#pragma once
// The fairness record of the player's visit as it happens: hears every game-server command
// (the session's OnCommandHandled), keeps the commitments, reveals and the verdicts on the
// player's own bullets in a FairnessRecord, notes each into the visit's recording when one
// runs, and fetches the seeds of periods the player left before their reveal. A visit
// starts with each room joined; the lobby's Fairness panel shows the last one.
#include "client/fair/FairnessRecord.h"
#include "engine/core/Event.h"

namespace finshot::client::fair {

class FairnessTracker {
public:
    // The tracker of this process, listening from its first use on.
    static FairnessTracker& Instance();

    void Observe(const std::string& cmd, const platform::typed::Object& params);
    // Asks the server for the revealed seeds of the periods still waiting (a period still
    // running is not served yet: it stays waiting).
    void FetchSeeds();

    const FairnessRecord& record() const { return record_; }
    // The server's page of the odds: every fish's kill chance and pay, the declared return.
    static std::string OddsUrl();
    // The part after the API base that asks for one period's revealed seed.
    static std::string SeedQuery(const std::string& room, std::int64_t period);
    // Something was added or checked.
    engine::Event<> OnChanged;
    // A period's seed arrived (pushed or fetched) and its strikes were checked.
    engine::Event<const std::string&, std::int64_t> OnRevealed;

private:
    FairnessTracker();
    void Commit(const Period& period);
    void Reveal(const std::string& room, std::int64_t period, const std::string& commit, const std::string& seed);

    FairnessRecord record_;
    std::size_t fetching_ = 0;
};

}  // namespace finshot::client::fair
