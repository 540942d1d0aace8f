#include "server/api/InfoMethods.h"

#include "server/api/TimeText.h"
#include "server/data/CatalogueSet.h"
#include "server/store/Storage.h"

#include <limits>

namespace finshot::server {
namespace {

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
    Json items = Json::array();
    for (const auto& product : catalogues.Products())
        items.push_back(Json{{"key", product.key}, {"gem", product.gem}, {"proid", product.proid}});
    Json reply = Success();
    reply["items"] = std::move(items);
    return reply;
}

// Leader boards: "gemday" and "gemweek", whichever of the two methods asks.
Json TopGem(const MethodContext& context, const ApiCall& call) {
    const std::string type = TextField(call.request, "type");
    Period period;
    if (type == "gemday") period = Period::Day;
    else if (type == "gemweek") period = Period::Week;
    else return Failure("Unknown ranking.");
    auto rows = context.storage.TopGemWon(period, context.options.rankingRows);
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
    table.Add("top", "gettop", Access::Open, [context](const ApiCall& call) { return TopGem(context, call); });
    table.Add("top", "top_rank_gem", Access::Open, [context](const ApiCall& call) { return TopGem(context, call); });
    table.Add("top", "jackpot_history", Access::Open,
              [context](const ApiCall& call) { return JackpotHistory(context, call); });
}

}  // namespace finshot::server
