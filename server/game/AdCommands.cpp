// Rewarded ads: the server issues a token before each view and pays a view only for a token
// of its own, for this account, old enough to have been watched, once, within a daily cap.
#include "server/game/ShopCommands.h"

#include "platform/crypto/Random.h"
#include "platform/log/Log.h"

#include <openssl/crypto.h>
#include <openssl/hmac.h>

#include <array>
#include <span>
#include <chrono>

namespace finshot::server::game {

namespace {

// Wall-clock time in whole seconds since the Unix epoch, the unit in which AddGem compares a
// token's age with the shop options.
std::int64_t Now() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// A key of this process: tokens do not outlive the server, which is all a view needs.
const std::array<unsigned char, 32>& TokenKey() {
    // The static is filled once, on the first call, and every later call returns the same bytes,
    // so a token issued now can still be checked later.
    static const std::array<unsigned char, 32> key = [] {
        std::array<unsigned char, 32> k{};
        platform::crypto::RandomBytes(k);
        return k;
    }();
    return key;
}

// The account id goes into the hashed text although the token does not carry it, so a token issued
// to account 7 fails the check for account 8.
std::string Mac(AccountId account, const std::string& issued, const std::string& nonce) {
    const std::string text = std::to_string(account) + "|" + issued + "|" + nonce;
    // SHA-256 yields 32 bytes, which fills this buffer exactly; a longer digest would need a
    // larger one.
    unsigned char mac[32];
    unsigned int size = sizeof mac;
    HMAC(EVP_sha256(), TokenKey().data(), static_cast<int>(TokenKey().size()),
         reinterpret_cast<const unsigned char*>(text.data()), text.size(), mac, &size);
    return platform::crypto::Hex(std::span(mac, size));
}

// "<issued>.<nonce>.<mac>"
std::string IssueToken(AccountId account) {
    // The nonce tells apart two tokens issued in the same second, and AddGem later builds the
    // payment's reference from it.
    const std::string issued = std::to_string(Now()), nonce = platform::crypto::RandomHex(16);
    return issued + "." + nonce + "." + Mac(account, issued, nonce);
}

struct Checked {
    std::int64_t issued = 0;
    std::string nonce;
};

// Rebuilds the MAC from the token's own first two parts, so no list of issued tokens is kept. Age
// and repeated use are not judged here: AddGem checks the first and the storage reports the
// second.
std::optional<Checked> CheckToken(AccountId account, const std::string& token) {
    const auto a = token.find('.');
    // A missing first dot is carried over into b, so the one test below covers both dots.
    const auto b = a == std::string::npos ? a : token.find('.', a + 1);
    if (b == std::string::npos || token.size() > 128) return std::nullopt;
    const std::string issued = token.substr(0, a), nonce = token.substr(a + 1, b - a - 1), mac = token.substr(b + 1);
    const std::string expected = Mac(account, issued, nonce);
    // The sizes are compared first because CRYPTO_memcmp reads the same number of bytes from both
    // sides.
    if (mac.size() != expected.size() || CRYPTO_memcmp(mac.data(), expected.data(), mac.size()) != 0) return std::nullopt;
    try {
        return Checked{std::stoll(issued), nonce};
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

constexpr const char* kCapReached = "You have collected every ad reward for today. Come back tomorrow!";
constexpr const char* kBusy = "The server is busy. Please try again later.";

// "get_ad_token" -> "res_ad_token" {"message_code", "token"}: none once today's views are all
// paid, so the refusal comes before the ad rather than after it.
void AdToken(ServerCore& core, Session& s, const Command&) {
    // Needs a signed-in session, since s.account is dereferenced. The id is copied, so the storage
    // work does not reach into the session.
    core.Store(
        s, [id = *s.account](Storage& st) { return st.AdRewardsToday(id); },
        [](ServerCore& core, Session& s, StoreResult<std::int32_t> views) {
            if (!views) {
                log::Error("game: {}: ad views unreadable: {}", s.Who(), ErrorText(views.error()));
                return core.SendCommand(s, "res_ad_token", Answer(0, kBusy));
            }
            // With a cap of 10, nine paid views still get a token and ten do not. Unpaid tokens do
            // not count, so the cap is passed along again when a view is paid.
            if (*views >= core.options().shop.adDailyCap) {
                log::Info("game: {}: no ad token: today's {} views are paid", s.Who(), *views);
                return core.SendCommand(s, "res_ad_token", Answer(0, kCapReached));
            }
            auto reply = Answer(1, "");
            reply.PutUtfString("token", IssueToken(*s.account));
            core.SendCommand(s, "res_ad_token", reply);
        });
}

// "add_gem" {"username", "client", "token"} -> "res_add_gem" {"message_code", "message", "gem"}.
void AddGem(ServerCore& core, Session& s, const Command& c) {
    const auto& options = core.options().shop;
    // The first text is for the log, the second for the player.
    auto refuse = [&](const char* why, const std::string& message) {
        log::Warn("game: {}: ad reward refused: {}", s.Who(), why);
        core.SendCommand(s, "res_add_gem", Answer(0, message));
    };
    const auto token = c.params.HasKey("token") ? CheckToken(*s.account, c.params.GetUtfString("token")) : std::nullopt;
    if (!token) return refuse("no token of this server for this account", "This ad view cannot be rewarded.");
    const std::int64_t age = Now() - token->issued;
    // Both bounds are inclusive: with limits of 15 and 600 seconds, ages 15 and 600 pass while 14
    // and 601 are refused.
    if (age < options.adMinViewSeconds || age > options.adTokenSeconds)
        return refuse("the token's age does not fit a view", "This ad view cannot be rewarded.");
    // The reference comes from the nonce, so a second payment of one token is recognised as
    // AlreadyDone. Everything the work needs is captured by value, as it may outlive this call.
    core.Store(
        s,
        [id = *s.account, gem = options.adRewardGems, ref = "ad:" + token->nonce, cap = options.adDailyCap](Storage& st) {
            return st.CreditAdReward(id, gem, ref, cap);
        },
        [gem = options.adRewardGems](ServerCore& core, Session& s, StoreResult<std::int64_t> paid) {
            // Built anew from the callback's own parameters: the outer lambda refers to locals of
            // AddGem, which may have returned by now.
            auto refuse = [&](const char* why, const std::string& message) {
                log::Warn("game: {}: ad reward refused: {}", s.Who(), why);
                core.SendCommand(s, "res_add_gem", Answer(0, message));
            };
            if (!paid) {
                switch (paid.error()) {
                    case StoreError::AlreadyDone:
                        return refuse("the token was paid before", "This ad view has already been rewarded.");
                    case StoreError::LimitReached:
                        return refuse("daily cap", kCapReached);
                    default:
                        log::Error("game: {}: ad reward not stored: {}", s.Who(), ErrorText(paid.error()));
                        return core.SendCommand(s, "res_add_gem", Answer(0, kBusy));
                }
            }
            auto reply = Answer(1, "");
            // This is the reward just paid, not the new balance; SendBalances follows for that.
            reply.PutInt("gem", static_cast<std::int32_t>(gem));
            core.SendCommand(s, "res_add_gem", reply);
            SendBalances(core, s);
        });
}

}  // namespace

void AddAdCommands(CommandTable& table) {
    table["get_ad_token"] = {AdToken};
    table["add_gem"] = {AddGem};
}

}  // namespace finshot::server::game
