// The token check: the only command a session may send before it is trusted.
#include "server/game/ServerCore.h"

#include "platform/log/Log.h"

#include <algorithm>
#include <cctype>

namespace finshot::server::game {

using platform::typed::Object;

namespace {

constexpr std::size_t kMaxTokenBytes = 512;
constexpr const char* kTokenRefused = "Your session has expired. Please sign in again.";
constexpr const char* kStoreDown = "The server is busy. Please try again later.";

// Account names are unique without regard to case.
bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

void Refuse(ServerCore& core, Session& s, std::string_view why, const char* message) {
    log::Warn("game: {}: token check failed: {}", s.Who(), why);
    Object reply;
    reply.PutInt("message_code", 0).PutUtfString("message", message);
    core.SendCommand(s, "res_sent_token", reply);
}

// "sent_token" {"user_name", "token", "avatar"}: the account is the token's, and it must be
// the one the session logged into the zone as; "user_name" is not taken on trust.
void SentToken(ServerCore& core, Session& s, const Command& c) {
    const std::string& token = c.params.GetUtfString("token");
    if (token.empty() || token.size() > kMaxTokenBytes) return Refuse(core, s, "no usable token", kTokenRefused);
    core.Store(s, [token](Storage& st) -> StoreResult<Account> {
        const auto checked = st.CheckToken(token);
        if (!checked) return checked.error();
        return st.GetAccount(*checked);
    }, [](ServerCore& core, Session& s, StoreResult<Account> account) {
        if (!account) {
            const bool down = account.error() == StoreError::Database;
            return Refuse(core, s, ErrorText(account.error()), down ? kStoreDown : kTokenRefused);
        }
        if (!SameName(account->userName, s.userName))
            return Refuse(core, s, "the token belongs to another account than the zone login", kTokenRefused);
        if (s.account && *s.account != account->id) return Refuse(core, s, "session already bound to another account", kTokenRefused);
        if (!s.loggedIn) return;

        core.BindAccount(s, account->id);
        log::Info("game: {} trusted as account {}", s.Who(), account->id);
        Object reply;
        reply.PutInt("message_code", 1)
            .PutUtfString("message", "")
            .PutUtfString("FirebaseId", "")
            .PutUtfString("PhoneNumber", "");
        core.SendCommand(s, "res_sent_token", reply);
        core.lobby().SendFunctions(s);
        core.lobby().SendJackpots(s);
        SendProgression(core, s);
        SendNews(core, s);
    });
}

}  // namespace

void AddTokenCommands(CommandTable& table) { table["sent_token"] = {SentToken, true}; }

}  // namespace finshot::server::game
