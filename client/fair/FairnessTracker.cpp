/*
 * Turns game-server commands into entries of one FairnessRecord and, while a recorder runs, into
 * lines of the visit's recording. Commands arrive through Observe, which picks the fields and
 * passes them to Commit, Reveal or the record itself. Seeds that were not pushed are requested
 * over HTTP by FetchSeeds, and their answers go through the same Reveal, so both sources are
 * noted, checked and announced alike. A successful join replaces the record, so what was heard in
 * the previous room is gone from it.
 */
#include "client/fair/FairnessTracker.h"

#include "client/core/Network.h"
#include "client/net/NetworkHttp.h"
#include "client/net/SFSManager.h"
#include "client/record/VisitRecorder.h"
#include "platform/http/WebClient.h"
#include "platform/log/Log.h"

namespace finshot::client::fair {

namespace {

void Note(std::string_view type, const nlohmann::json& fields) {
    // Without a current recorder this does nothing, so callers need not ask whether a recording
    // runs.
    if (record::VisitRecorder* recorder = record::VisitRecorder::Current()) recorder->Note(type, fields);
}

}  // namespace

FairnessTracker& FairnessTracker::Instance() {
    static FairnessTracker tracker;
    return tracker;
}

FairnessTracker::FairnessTracker() {
    // The handler keeps a plain `this` and is not removed here; that works because the one tracker
    // is a static object that lasts until the process ends.
    SFSManager::OnCommandHandled.Add(SFSManager::CommandHandler(
        [this](const std::string& cmd, const platform::typed::Object& params) { Observe(cmd, params); }));
}

void FairnessTracker::Observe(const std::string& cmd, const platform::typed::Object& params) {
    if (cmd == "res_user_join_room_gold" || cmd == "res_user_join_room_gem") {
        // A refused join leaves the record of the previous visit in place.
        if (!params.HasKey("message_code") || params.GetInt("message_code") != 1) return;
        record_ = FairnessRecord();  // a new visit
        if (auto period = PeriodFromReply(params)) Commit(*period);
        OnChanged.Invoke();
    } else if (cmd == "res_get_all_fish" || cmd == "fair_commit") {
        // These commands may repeat a period that is already known; Commit then returns early and
        // no second "commit" line is written.
        if (auto period = PeriodFromReply(params)) Commit(*period);
    } else if (cmd == "fair_reveal") {
        if (!params.HasKey("fair_room") || !params.HasKey("fair_period") || !params.HasKey("fair_seed")) return;
        Reveal(params.GetUtfString("fair_room"), params.GetLong("fair_period"),
               params.HasKey("fair_commit") ? params.GetUtfString("fair_commit") : std::string(), params.GetUtfString("fair_seed"));
    } else if (cmd == "fair_strikes") {
        for (Strike& s : StrikesFromPush(params)) {
            // The line has to be written before the strike is moved into the record, since a
            // moved-from strike no longer holds its texts.
            Note("strike", StrikeLine(s));
            record_.Add(std::move(s));
        }
        OnChanged.Invoke();
    }
}

void FairnessTracker::Commit(const Period& period) {
    if (!record_.Commit(period)) return;
    Note("commit", CommitLine(period));
}

void FairnessTracker::Reveal(const std::string& room, std::int64_t period, const std::string& commit, const std::string& seed) {
    // Noted before the check, so the recording also holds a seed that is malformed or does not
    // match, and reading it back meets the same problem.
    Note("reveal", RevealLine(room, period, commit, seed));
    if (!record_.Reveal(room, period, seed))
        log::Warn("fairness: period {} of {}: {}", period, room, record_.problems().empty() ? "" : record_.problems().back());
    // The sum covers the whole visit, so the warning counts mismatches of earlier periods as well
    // as this one.
    const Totals t = record_.Sum();
    if (t.mismatches > 0) log::Warn("fairness: {} of {} checked strikes do not follow from the revealed seeds", t.mismatches, t.checked);
    OnChanged.Invoke();
    // Raised last, so listeners find the period's strikes already judged.
    OnRevealed.Invoke(room, period);
}

// No slash is put between the two parts, so the server's base address has to end with one.
std::string FairnessTracker::OddsUrl() { return Network::Server() + "fairness/odds"; }

std::string FairnessTracker::SeedQuery(const std::string& room, std::int64_t period) {
    return "fairness/seeds?" + platform::http::WebClient::EncodeForm({{"room", room}, {"period", std::to_string(period)}});
}

void FairnessTracker::FetchSeeds() {
    // Counts the requests still open. While one of them is unanswered another call does nothing,
    // so the same seed is not requested twice at once.
    if (fetching_ > 0) return;
    for (const PeriodKey& key : record_.Unrevealed()) {
        const std::string& room = key.first;
        const std::int64_t period = key.second;
        ++fetching_;
        const std::string url = Network::Server() + SeedQuery(room, period);
        // Room and period are captured by value because the list of keys is gone by the time the
        // answer comes.
        Network::Get(url)
            ->Then([this, room, period](const ResponseBody& body) {
                // Lowered before anything can return, as in the error callback; a count left above
                // zero would block later calls of FetchSeeds.
                --fetching_;
                // With exceptions switched off, unreadable text gives a discarded value, which
                // fails the is_object test below.
                const auto json = nlohmann::json::parse(body.text, nullptr, false);
                if (!json.is_object() || !json.contains("seeds") || !json["seeds"].is_array()) {
                    log::Warn("fairness: the seeds of {} came back unreadable", room);
                    return;
                }
                // Entries for other periods are skipped. If none fits, the period remains
                // unrevealed and the next FetchSeeds asks for it again.
                for (const auto& s : json["seeds"])
                    if (s.is_object() && s.value("period", std::int64_t{0}) == period && s.contains("seed") && s["seed"].is_string())
                        Reveal(room, period, s.value("commit", std::string()), s["seed"].get<std::string>());
            })
            .IfError([this, room](const std::string& why) {
                --fetching_;
                log::Info("fairness: the seeds of {} could not be fetched: {}", room, why);
            });
    }
}

}  // namespace finshot::client::fair
