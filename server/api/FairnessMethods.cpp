/*
 * Answers two read-only endpoints in JSON: a page of revealed seeds for one room, and the kill
 * odds worked out for each catalogue fish. FairnessAnswer picks the handler by endpoint name.
 * Seeds goes from query text through ParseForm and Number to a storage read, and a stage that
 * fails ends the call with a Refusal. Odds takes no input and computes its reply from the
 * context's options and catalogues. Nothing is kept between calls.
 */
#include "server/api/FairnessMethods.h"

#include "server/api/FormBody.h"
#include "server/data/CatalogueSet.h"
#include "server/rules/KillOdds.h"
#include "server/rules/RoomRules.h"
#include "server/store/Storage.h"

#include "platform/log/Log.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>

namespace finshot::server {

namespace {

constexpr std::size_t kDefaultSeeds = 50, kMostSeeds = 200;

// The replace handler swaps bytes that are not UTF-8 for a substitute character; the default
// handler would throw, and the reply repeats a room name taken from the query.
HttpAnswer JsonAnswer(unsigned status, const nlohmann::json& body) {
    return {status, body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), "application/json; charset=utf-8"};
}

HttpAnswer Refusal(unsigned status, std::string_view why) { return JsonAnswer(status, {{"error", why}}); }

// A whole number of the query, 0 when absent; none when it is not one.
std::optional<std::int64_t> Number(const std::vector<FormPair>& query, std::string_view name) {
    const auto text = FindField(query, name);
    if (!text) return 0;
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
    // from_chars stops at the first character it cannot use, so the end check is what refuses
    // "12a". Empty text and a number too large for 64 bits come back as an error, and "-5" parses
    // but fails the sign check.
    if (error != std::errc() || end != text->data() + text->size() || value < 0) return std::nullopt;
    return value;
}

HttpAnswer Seeds(std::string_view queryText, const MethodContext& context) {
    const auto query = ParseForm(queryText);
    if (!query) return Refusal(400, "the query is not readable");
    const auto room = FindField(*query, "room");
    if (!room || room->empty() || room->size() > 64) return Refusal(400, "room=NAME is needed");
    const auto period = Number(*query, "period"), before = Number(*query, "before"), limit = Number(*query, "limit");
    if (!period || !before || !limit) return Refusal(400, "period, before and limit are whole numbers");
    // A limit of 0, or none given, means 50 rows; 30 stays 30 and 500 is cut to 200. Number has
    // already refused negatives, so the cast cannot wrap.
    const std::size_t rows = *limit == 0 ? kDefaultSeeds : std::min<std::size_t>(static_cast<std::size_t>(*limit), kMostSeeds);
    // One more than asked tells whether an older page follows.
    auto seeds = context.storage.RevealedFairSeeds(*room, *period, *before, rows + 1);
    if (!seeds) {
        // The storage error goes to the log only; the caller gets a general text.
        log::Error("api: fairness seeds of {}: {}", *room, ErrorText(seeds.error()));
        return Refusal(503, "the seeds cannot be read now");
    }
    nlohmann::json list = nlohmann::json::array();
    for (std::size_t i = 0; i < seeds->size() && i < rows; ++i) {
        const FairSeed& s = (*seeds)[i];
        list.push_back({{"period", s.period}, {"commit", s.commitment}, {"seed", s.seed}, {"started_at", s.startedAt},
                        {"revealed_at", s.revealedAt}});
    }
    nlohmann::json body{{"room", *room}, {"seeds", std::move(list)}};
    // With 50 rows asked and 51 read, the last one listed is index 49, and its period is what the
    // caller sends as "before" for the next page. rows is at least 1, so the index cannot wrap.
    if (seeds->size() > rows) body["next_before"] = (*seeds)[rows - 1].period;
    return JsonAnswer(200, body);
}

HttpAnswer Odds(const MethodContext& context) {
    const model::OddsSettings& odds = context.options.odds;
    nlohmann::json fish = nlohmann::json::array();
    for (const FishKind& kind : context.catalogues.Fish()) {
        const model::FishClass cls = rules::ClassOf(kind.group);
        nlohmann::json row{{"type", kind.info.Type}, {"name", kind.info.Name}, {"group", kind.group},
                           {"rooms", kind.rooms}, {"multiplier", kind.info.Mutiplie}};
        // A jackpot fish has one chance whatever its multiplier; for the others the chance is
        // derived from the multiplier, which is also what a kill pays per bet.
        if (cls == model::FishClass::Jackpot) {
            row["kill_chance"] = model::JackpotKillChance(odds);
            row["pays"] = "the room kind's jackpot pool";
        } else {
            row["kill_chance"] = rules::KillChance(odds, kind.info.Mutiplie);
            row["pay_per_bet"] = kind.info.Mutiplie;
            // In coin rooms such a kill may come as a lucky box of the same value.
            row["lucky_box_in_coin_rooms"] = cls == model::FishClass::Ordinary && !rules::HasOwnCoinRoomDeath(kind.info.Type);
        }
        fish.push_back(std::move(row));
    }
    return JsonAnswer(200, {{"return_to_player", odds.returnToPlayer},
                            {"jackpot_share", odds.jackpotShare},
                            {"jackpot_kill_chance", odds.jackpotKillChance},
                            {"lucky_box_chance", odds.luckyBoxChance},
                            {"kill_return", model::KillReturn(odds)},
                            {"fish", std::move(fish)}});
}

}  // namespace

std::optional<HttpAnswer> FairnessAnswer(std::string_view endpoint, std::string_view query, const MethodContext& context) {
    if (endpoint == "fairness/seeds") return Seeds(query, context);
    if (endpoint == "fairness/odds") return Odds(context);
    return std::nullopt;
}

}  // namespace finshot::server
