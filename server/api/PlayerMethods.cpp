/*
 * Serves the balance, mail, missions and daily gifts of one player. Each handler for a signed-in
 * method takes the player from the call's account and not from the request, asks the store and
 * turns its rows into JSON; a store error becomes a refusal with a text for the player. Missions
 * and gifts join two sources: the catalogue says what exists, the store how far the player has
 * come.
 */
#include "server/api/PlayerMethods.h"

#include "server/api/TimeText.h"
#include "server/data/CatalogueSet.h"
#include "server/store/Storage.h"

#include <charconv>
#include <ctime>

namespace finshot::server {
namespace {

// Accepts a whole decimal number and nothing around it: "12" and "-5" parse, while "", "+5", " 5"
// and "12a" give nothing. A number too large for 64 bits gives nothing too, so callers need only
// check the sign.
std::optional<std::int64_t> ParseDecimal(std::string_view text) {
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// The request's "date" (Sunday = 1 ... Saturday = 7) when it is one, else today here. It
// only picks which quests are listed, the same choice the client made for "version_quest".
std::int32_t QuestDay(const Json& request) {
    const auto it = request.find("date");
    if (it != request.end() && it->is_number_integer()) {
        const auto day = it->get<std::int64_t>();
        if (day >= 1 && day <= 7) return static_cast<std::int32_t>(day);
    }
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // The reentrant form fills our own struct; plain localtime shares one static buffer between
    // threads.
    localtime_r(&now, &local);
    // tm_wday runs from 0 for Sunday to 6 for Saturday, so adding 1 gives the request's numbering:
    // a Wednesday is 3 + 1 = 4.
    return local.tm_wday + 1;
}

// A quest with no days listed is offered on every day.
bool OfferedOn(const QuestDef& quest, std::int32_t day) {
    if (quest.days.empty()) return true;
    for (const auto offered : quest.days)
        if (offered == day) return true;
    return false;
}

Json GetCoin(Storage& storage, const ApiCall& call) {
    auto gem = storage.Balance(call.account, Currency::Gem);
    if (!gem) return Failure(PlayerText(gem.error()));
    Json reply = Success();
    reply["gem"] = *gem;
    return reply;
}

Json GetMailbox(Storage& storage, const ApiCall& call) {
    auto mails = storage.ListMail(call.account);
    if (!mails) return Failure(PlayerText(mails.error()));
    // Stays an empty array when the player has no mail, so the client still finds a list.
    Json list = Json::array();
    for (const auto& mail : *mails) {
        Json row = Json::object();
        // Sent as text, the form in which ReadMail expects to get it back and parses it.
        row["mailid"] = std::to_string(mail.id);
        row["title"] = mail.title;
        row["datecreate"] = TimeText(mail.createdAt);
        row["content"] = mail.content;
        row["state"] = mail.state;
        list.push_back(std::move(row));
    }
    Json reply = Success();
    reply["list"] = std::move(list);
    return reply;
}

Json ReadMail(Storage& storage, const ApiCall& call) {
    // An id that is not a number gets the same answer as a mail the store cannot find.
    const auto mailId = ParseDecimal(TextField(call.request, "mailid"));
    if (!mailId) return Failure("This mail does not exist.");
    auto done = storage.ReadMail(call.account, *mailId);
    if (!done) return Failure(done.error() == StoreError::NotFound ? "This mail does not exist." : PlayerText(done.error()));
    return Success();
}

// Walks the catalogue, not the saved rows, so a quest the player has not begun is listed too, and
// a saved row whose quest has left the catalogue is not.
Json GetUserQuest(const MethodContext& context, const ApiCall& call) {
    auto saved = context.storage.Quests(call.account);
    if (!saved) return Failure(PlayerText(saved.error()));
    const std::int32_t day = QuestDay(call.request);
    Json list = Json::array();
    for (const auto& quest : context.catalogues.Quests()) {
        if (!OfferedOn(quest, day)) continue;
        // Made anew for each quest, so one without a saved row shows the default values and not
        // those of the quest before it.
        QuestProgress progress;
        for (const auto& row : *saved)
            if (row.questId == quest.info.id) progress = row;
        Json row = Json::object();
        row["questid"] = quest.info.id;
        // Shown no higher than the target: 12 counted of 10 needed reads as 10. The stored count
        // is not changed.
        row["progress"] = std::min(progress.progress, quest.info.reqValue);
        row["target"] = quest.info.reqValue;
        row["status"] = progress.status;
        list.push_back(std::move(row));
    }
    Json reply = Success();
    reply["list"] = std::move(list);
    return reply;
}

// The client uploads the progress it counted; only the server's own count of the kills it
// decided is kept, so an upload is answered with that count and never raises it.
Json UpdateQuest(const MethodContext& context, const ApiCall& call) {
    const QuestDef* quest = context.catalogues.FindQuest(TextField(call.request, "questid"));
    if (!quest) return Failure("This mission does not exist.");
    // Only checked for being a count, then left unused. If the client uploads 8 while the store
    // holds 5, the answer is 5.
    const auto progress = ParseDecimal(TextField(call.request, "progress"));
    if (!progress || *progress < 0) return Failure("The mission progress is not a count.");
    auto saved = context.storage.Quests(call.account);
    if (!saved) return Failure(PlayerText(saved.error()));
    // Stands in when the player has no saved row for this quest: progress 0 and status 0 against
    // the catalogue's target.
    QuestProgress counted{quest->info.id, 0, quest->info.reqValue, 0};
    for (const auto& row : *saved)
        if (row.questId == quest->info.id) counted = row;
    Json reply = Success();
    reply["questid"] = counted.questId;
    reply["progress"] = std::min(counted.progress, quest->info.reqValue);
    // The target comes from the catalogue even when a saved row exists, so it agrees with the cap
    // applied just above and with GetUserQuest.
    reply["target"] = quest->info.reqValue;
    reply["status"] = counted.status;
    return reply;
}

Json GetUserReward7Day(const MethodContext& context, const ApiCall& call) {
    // The number of catalogue rows is the length of the cycle, so adding or removing a gift
    // changes what the store is told. An empty catalogue is refused here, and the store is not
    // given a cycle of 0.
    const auto cycle = static_cast<std::int32_t>(context.catalogues.DailyRewards().size());
    if (cycle == 0) return Failure("Daily gifts are not available.");
    auto state = context.storage.CheckIn(call.account, cycle);
    if (!state) return Failure(PlayerText(state.error()));
    Json reply = Success();
    reply["dailyreward"] = state->day;
    reply["Checked"] = state->checkedToday;
    return reply;
}

// The cycle table is a bare array: the client parses the reply as one.
Json GetReward7Day(const MethodContext& context) {
    // Has no "message_code", unlike the object replies; an empty catalogue answers [].
    Json days = Json::array();
    for (const auto& reward : context.catalogues.DailyRewards()) {
        Json skills = Json::array();
        // Each pair becomes an object, so the pair (3, 2) is sent as Id 3 with Quantity 2.
        for (const auto& [id, count] : reward.skillData) skills.push_back(Json{{"Id", id}, {"Quantity", count}});
        Json day = Json::object();
        day["id"] = reward.id;
        day["reward"] = reward.reward;
        day["keyKhoBau"] = reward.keyKhoBau;
        day["skillData"] = std::move(skills);
        days.push_back(std::move(day));
    }
    return days;
}

}  // namespace

// Some handlers capture the store by reference and others a copy of the context. That copy holds
// references itself, so the store and catalogues must outlive the table either way.
void AddPlayerMethods(MethodTable& table, const MethodContext& context) {
    Storage& storage = context.storage;
    table.Add("Coin", "getcoin", Access::SignedIn, [&storage](const ApiCall& call) { return GetCoin(storage, call); });
    table.Add("BehindLogin", "getmailbox", Access::SignedIn,
              [&storage](const ApiCall& call) { return GetMailbox(storage, call); });
    table.Add("BehindLogin", "readmail", Access::SignedIn,
              [&storage](const ApiCall& call) { return ReadMail(storage, call); });
    table.Add("BehindLogin", "getuserquest", Access::SignedIn,
              [context](const ApiCall& call) { return GetUserQuest(context, call); });
    table.Add("BehindLogin", "updatequest", Access::SignedIn,
              [context](const ApiCall& call) { return UpdateQuest(context, call); });
    // The "username" the client adds is ignored: the state is the token's account's.
    table.Add("BehindLogin", "getuserreward7day", Access::SignedIn,
              [context](const ApiCall& call) { return GetUserReward7Day(context, call); });
    // Asked for after the version check, before anyone has signed in.
    table.Add("BehindLogin", "getreward7day", Access::Open, [context](const ApiCall&) { return GetReward7Day(context); });
}

}  // namespace finshot::server
