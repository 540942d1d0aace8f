// Gift codes: stored with their reward, uses and expiry; one use per account. Another
// player's user name is an invitation code.
#include "server/game/ShopCommands.h"

#include "platform/log/Log.h"

namespace finshot::server::game {

namespace {

// What a code turned out to be: a gift code, or another player's user name (an invitation).
struct CodeUsed {
    StoreResult<GiftRedeemed> result = StoreError::NotFound;
    bool invitation = false;
};

void Answered(ServerCore& core, Session& s, const CodeUsed& used);

// A code that is no gift code but another player's user name invites this account: it pays
// once per account (the ledger's reference says so), and never for the player's own name.
CodeUsed Use(Storage& st, AccountId id, const std::string& code, std::int64_t invitationGems) {
    CodeUsed used{st.RedeemGiftCode(id, code), false};
    if (used.result || used.result.error() != StoreError::NotFound || invitationGems <= 0) return used;
    const auto inviter = st.FindAccount(code);
    if (!inviter) return used;
    used.invitation = true;
    if (inviter->id == id) {
        used.result = StoreError::InvalidText;
        return used;
    }
    const std::string detail = "invited by " + inviter->userName, ref = "invitation/" + std::to_string(id);
    const auto after = st.ChangeBalance(id, BalanceChange(Currency::Gem, invitationGems, reason::kInvitation, detail, ref));
    if (!after) used.result = after.error();
    else used.result = GiftRedeemed{invitationGems, *after};
    return used;
}

// "giftcode" {"username", "code", "client"} -> "res_giftcode". The account is the session's,
// never "username".
void Redeem(ServerCore& core, Session& s, const Command& c) {
    core.Store(s,
               [id = *s.account, code = c.params.GetUtfString("code"), gems = core.options().shop.invitationGems](Storage& st) {
                   return Use(st, id, code, gems);
               },
               [](ServerCore& core, Session& s, CodeUsed used) { Answered(core, s, used); });
}

void Answered(ServerCore& core, Session& s, const CodeUsed& used) {
    const auto& redeemed = used.result;
    if (!redeemed) {
        const char* message = "The server is busy. Please try again later.";
        switch (redeemed.error()) {
            case StoreError::NotFound: message = "This code does not exist."; break;
            case StoreError::AlreadyDone:
                message = used.invitation ? "You have already used an invitation code." : "You have already used this code.";
                break;
            case StoreError::InvalidText: message = "Your own user name is the code you give to friends."; break;
            case StoreError::Expired: message = "This code has expired."; break;
            case StoreError::LimitReached: message = "This code has been used up."; break;
            default: log::Error("game: {}: gift code not redeemed: {}", s.Who(), ErrorText(redeemed.error()));
        }
        return core.SendCommand(s, "res_giftcode", Answer(0, message));
    }
    log::Info("game: {} redeemed {} for {} gems", s.Who(), used.invitation ? "an invitation" : "a gift code", redeemed->gem);
    auto reply = Answer(1, "You received " + std::to_string(redeemed->gem) + " gems.");
    reply.PutInt("gem", static_cast<std::int32_t>(redeemed->gem));
    core.SendCommand(s, "res_giftcode", reply);
    SendBalances(core, s);
}

}  // namespace

void AddGiftCodeCommands(CommandTable& table) { table["giftcode"] = {Redeem}; }

}  // namespace finshot::server::game
