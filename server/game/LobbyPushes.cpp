// What the lobby is told without asking: new mail and the news.
#include "server/game/ReplyFields.h"
#include "server/game/ServerCore.h"

#include "server/data/CatalogueSet.h"

#include <chrono>

namespace finshot::server::game {

using platform::typed::Object;

void NotifyNewMail(ServerCore& core, AccountId account) {
    bool told = false;
    core.ForEachTrusted([&](Session& s) {
        // The callback cannot end the walk, so the flag turns the remaining visits into no-ops:
        // one trusted session of the account is told, and if there is none, nothing is sent.
        if (told || !s.account || *s.account != account) return;
        Object p;
        p.PutBool("haveNewMail", true);
        core.SendCommand(s, "res_mail", p);
        told = true;
    });
}

void SendNews(ServerCore& core, Session& session) {
    // News is picked by wall-clock time, in whole seconds since the epoch, so a changed system
    // clock changes what is passed.
    const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
    Object p;
    PutJsonText(p, "events", NewsJson(core.catalogues().News(), now));
    core.SendCommand(session, "res_news_and_events", p);
}

}  // namespace finshot::server::game
