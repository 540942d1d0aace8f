/*
 * Answers the requests that need no sign-in: version data and products come straight from the
 * options and the catalogue, rankings and jackpot wins from the store. The request's "type" picks
 * the period, and an unknown type is refused before the store is asked. Both ranking methods run
 * the same function and share one kept copy of the week's board, guarded by its own mutex.
 */
#include "server/api/InfoMethods.h"

#include "server/api/TimeText.h"
#include "server/data/CatalogueSet.h"
#include "server/store/Storage.h"

#include <chrono>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>

namespace finshot::server {
namespace {

// An empty display name falls back to the user name, so a row shows a blank only when both are
// empty.
std::string ShownName(const std::string& displayName, const std::string& userName) {
    return displayName.empty() ? userName : displayName;
}

Json CheckVersion(const VersionInfo& version) {
    Json reply = Success();
    reply["function"] = version.function;
    reply["exchangerate"] = version.exchangerate;
    reply["reason"] = version.reason;
    reply["versioncode"] = version.versionCode;
    reply["state"] = version.state;
    reply["gem_reward"] = version.gemReward;
    reply["enableReward"] = version.enableReward;
    reply["faceappid"] = version.faceappid;
    reply["faceapplink"] = version.faceapplink;
    reply["homepage"] = version.homepage;
    return reply;
}

Json GetIapFormat(const CatalogueSet& catalogues) {
    // Starting from an explicit array makes an empty catalogue answer [] rather than null.
    Json items = Json::array();
    for (const auto& product : catalogues.Products())
        items.push_back(Json{{"key", product.key}, {"gem", product.gem}, {"proid", product.proid}});
    Json reply = Success();
    reply["items"] = std::move(items);
    return reply;
}

// Leader boards: "gemday" and "gemweek", whichever of the two methods asks.
// The week's board sums seven days per player, which takes the store's writer some
// milliseconds; it is kept for a few seconds so asking often does not hold up the ledger.
// The day's board reads a few index rows and is always fresh.
struct WeekBoard {
    // Guards the two fields below, since both ranking methods reach the same board and may run at
    // the same time.
    std::mutex mutex;
    std::chrono::steady_clock::time_point at;
    // Empty until the first successful read. A failed read changes neither the rows nor their
    // time, so the next request after it asks the store again.
    std::optional<std::vector<RankRow>> rows;
};
constexpr auto kWeekBoardLife = std::chrono::seconds(10);

Json TopGem(const MethodContext& context, const ApiCall& call, WeekBoard& week) {
    const std::string type = TextField(call.request, "type");
    Period period;
    if (type == "gemday") period = Period::Day;
    else if (type == "gemweek") period = Period::Week;
    else return Failure("Unknown ranking.");
    // Starts empty so that each branch can build the result in place, from the store or from the
    // kept rows.
    std::optional<StoreResult<std::vector<RankRow>>> read;
    if (period == Period::Week) {
        // Held across the store read: requests that arrive while the board is stale wait here and
        // then find the rows just read, instead of each running the sum.
        std::lock_guard lock(week.mutex);
        const auto now = std::chrono::steady_clock::now();
        // Rows read at second 0 still serve a request at second 10 exactly; the first one after
        // that reads again. The steady clock keeps this right when the system time is changed.
        if (!week.rows || now - week.at > kWeekBoardLife) {
            auto fresh = context.storage.TopGemWon(period, context.options.rankingRows);
            if (fresh) {
                week.rows = *fresh;
                week.at = now;
            }
            // The rows were copied into the board above, so the result itself can be moved out. On
            // failure this carries the error to the check below.
            read.emplace(std::move(fresh));
        } else {
            // Copies the kept rows, so the reply is built after the lock is gone and a later
            // refresh cannot change them underneath.
            read.emplace(*week.rows);
        }
    } else {
        read.emplace(context.storage.TopGemWon(period, context.options.rankingRows));
    }
    auto& rows = *read;
    if (!rows) return Failure(PlayerText(rows.error()));
    Json list = Json::array();
    for (const auto& row : *rows) {
        Json item = Json::object();
        item["displayname"] = ShownName(row.displayName, row.userName);
        // The client reads a 32-bit value; a larger sum is shown at its ceiling.
        item["value"] = std::min<std::int64_t>(row.value, std::numeric_limits<std::int32_t>::max());
        item["avatar"] = row.avatar;
        item["vip"] = row.vipLevel;
        list.push_back(std::move(item));
    }
    Json reply = Success();
    reply["type"] = type;
    reply["list"] = std::move(list);
    return reply;
}

Json JackpotHistory(const MethodContext& context, const ApiCall& call) {
    const std::string type = TextField(call.request, "type");
    Period period;
    if (type == "jackpotday") period = Period::Day;
    else if (type == "jackpotweek") period = Period::Week;
    else return Failure("Unknown jackpot history.");
    auto wins = context.storage.JackpotHistory(period, context.options.rankingRows);
    if (!wins) return Failure(PlayerText(wins.error()));
    Json list = Json::array();
    for (const auto& win : *wins) {
        Json item = Json::object();
        item["displayname"] = ShownName(win.displayName, win.userName);
        item["time"] = TimeText(win.at);
        // Sent as decimal text, so the 32-bit ceiling that the ranking value needs is not applied
        // here.
        item["amount"] = std::to_string(win.amount);
        item["kind"] = win.kind;
        item["room"] = win.room;
        list.push_back(std::move(item));
    }
    Json reply = Success();
    reply["type"] = type;
    reply["list"] = std::move(list);
    return reply;
}

}  // namespace

void AddInfoMethods(MethodTable& table, const MethodContext& context) {
    const VersionInfo& version = context.options.version;
    const CatalogueSet& catalogues = context.catalogues;
    table.Add("CheckVersion", "checkversion", Access::Open, [&version](const ApiCall&) { return CheckVersion(version); });
    table.Add("CheckVersion", "getiapformat", Access::Open,
              [&catalogues](const ApiCall&) { return GetIapFormat(catalogues); });
    // One board for both handlers, freed with the last of them. It is held by shared pointer
    // because a std::function must be copyable and a mutex is not.
    auto week = std::make_shared<WeekBoard>();
    table.Add("top", "gettop", Access::Open, [context, week](const ApiCall& call) { return TopGem(context, call, *week); });
    table.Add("top", "top_rank_gem", Access::Open,
              [context, week](const ApiCall& call) { return TopGem(context, call, *week); });
    table.Add("top", "jackpot_history", Access::Open,
              [context](const ApiCall& call) { return JackpotHistory(context, call); });
}

}  // namespace finshot::server
