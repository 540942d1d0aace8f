// Lobby commands: balances, jackpot values and the five catalogues.
#include "server/game/ReplyFields.h"
#include "server/game/ServerCore.h"

#include "server/data/CatalogueSet.h"

#include "platform/log/Log.h"

namespace finshot::server::game {

using platform::typed::Object;

namespace {

// "get_coin" -> "update_coin" {"gem", "key"}: the session's own balances.
void GetCoin(ServerCore& core, Session& s, const Command&) {
    using Both = std::pair<StoreResult<std::int64_t>, StoreResult<std::int64_t>>;
    // Both balances are read in one store job. The account id is copied into it, so the job needs
    // no session; the session must have an account by now.
    core.Store(s, [id = *s.account](Storage& st) { return Both{st.Balance(id, Currency::Gem), st.Balance(id, Currency::Key)}; },
               [](ServerCore& core, Session& s, Both b) {
                   const auto& [gem, keys] = b;
                   if (!gem || !keys) {
                       // If the gem balance was read, the failure must be the keys'; if both
                       // failed, the gem error is logged. The client gets no reply.
                       log::Error("game: {}: balances unreadable: {}", s.Who(), ErrorText(gem ? keys.error() : gem.error()));
                       return;
                   }
                   Object p;
                   p.PutInt("gem", ToInt(*gem)).PutInt("key", ToInt(*keys));
                   core.SendCommand(s, "update_coin", p);
               });
}

// "update_jackpot_value" -> "res_update_jackpot_value" {"jackpot_gold", "jackpot_gem"} (doubles).
void JackpotValue(ServerCore& core, Session& s, const Command&) {
    // Doubles hold whole numbers exactly up to 2^53, so pools beyond the 32-bit range pass
    // unchanged.
    core.lobby().JackpotValues(s, [](ServerCore& core, Session& s, std::int64_t gold, std::int64_t gem) {
        Object p;
        p.PutDouble("jackpot_gold", static_cast<double>(gold)).PutDouble("jackpot_gem", static_cast<double>(gem));
        core.SendCommand(s, "res_update_jackpot_value", p);
    });
}

// Makes a handler for one catalogue. The getter is bound at registration but called on each
// request, so the reply has the text held at that moment. The key is moved into the handler, which
// outlives this call.
CommandHandler Catalogue(std::string key, const std::string& (CatalogueSet::*text)() const) {
    return [key = std::move(key), text](ServerCore& core, Session& s, const Command& c) {
        Object p;
        PutJsonText(p, key, (core.catalogues().*text)());
        core.SendCommand(s, c.name, p);
    };
}

// "version_quest" {"date"}: the quests of that day of the week (Sunday = 1).
void Quests(ServerCore& core, Session& s, const Command& c) {
    // The reply depends on a parameter, so Catalogue cannot build this handler: its getters take
    // none.
    Object p;
    PutJsonText(p, "quest", core.catalogues().QuestJson(c.params.GetInt("date")));
    core.SendCommand(s, c.name, p);
}

}  // namespace

// The string given to Catalogue is the field in the reply, whose command name repeats the
// request's: "version_fish" answers "version_fish" with "fish".
void AddLobbyCommands(CommandTable& table) {
    table["get_coin"] = {GetCoin};
    table["update_jackpot_value"] = {JackpotValue};
    table["version_bullet"] = {Catalogue("bullet", &CatalogueSet::BulletJson)};
    table["version_fish"] = {Catalogue("fish", &CatalogueSet::FishJson)};
    table["version_responsecode"] = {Catalogue("responsecode", &CatalogueSet::ResponseCodeJson)};
    table["version_path"] = {Catalogue("path", &CatalogueSet::PathJson)};
    table["version_quest"] = {Quests};
}

}  // namespace finshot::server::game
