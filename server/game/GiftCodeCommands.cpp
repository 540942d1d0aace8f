// Gift codes: stored with their reward, uses and expiry; one use per account.
#include "server/game/ShopCommands.h"

#include "platform/log/Log.h"

namespace finshot::server::game {

namespace {

void Answered(ServerCore& core, Session& s, const StoreResult<GiftRedeemed>& redeemed);

// "giftcode" {"username", "code", "client"} -> "res_giftcode". The account is the session's,
// never "username".
void Redeem(ServerCore& core, Session& s, const Command& c) {
    // Requires a signed-in session, since the account is dereferenced unchecked. The id and code
    // are copied into the storage job, which therefore never touches the session from a storage
    // thread; the outcome comes back through the second callback.
    core.Store(s, [id = *s.account, code = c.params.GetUtfString("code")](Storage& st) { return st.RedeemGiftCode(id, code); },
               [](ServerCore& core, Session& s, StoreResult<GiftRedeemed> redeemed) { Answered(core, s, redeemed); });
}

void Answered(ServerCore& core, Session& s, const StoreResult<GiftRedeemed>& redeemed) {
    if (!redeemed) {
        // Stands for every error without a case of its own. Only those are logged as errors; the
        // four named ones are ordinary outcomes of what a player typed.
        const char* message = "The server is busy. Please try again later.";
        switch (redeemed.error()) {
            case StoreError::NotFound: message = "This code does not exist."; break;
            case StoreError::AlreadyDone: message = "You have already used this code."; break;
            case StoreError::Expired: message = "This code has expired."; break;
            case StoreError::LimitReached: message = "This code has been used up."; break;
            default: log::Error("game: {}: gift code not redeemed: {}", s.Who(), ErrorText(redeemed.error()));
        }
        return core.SendCommand(s, "res_giftcode", Answer(0, message));
    }
    log::Info("game: {} redeemed a gift code for {} gems", s.Who(), redeemed->gem);
    // For a reward of 50 the client gets status 1, the text "You received 50 gems." and "gem" =
    // 50.
    auto reply = Answer(1, "You received " + std::to_string(redeemed->gem) + " gems.");
    reply.PutInt("gem", static_cast<std::int32_t>(redeemed->gem));
    core.SendCommand(s, "res_giftcode", reply);
    // Reached only after a successful redemption; the error branch returns earlier, having
    // credited nothing to report.
    SendBalances(core, s);
}

}  // namespace

void AddGiftCodeCommands(CommandTable& table) { table["giftcode"] = {Redeem}; }

}  // namespace finshot::server::game
