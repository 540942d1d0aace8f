/*
 * Handles password sign-in, guest sign-in by device, registration and the user name check. Except
 * for the name check, a handler consults SignInLimits before it lets storage sign in or create
 * anything, then reports the outcome, so the next call is judged by what storage decided. Both
 * kinds of sign-in end in SignedIn, which issues the access token. Registration returns no token,
 * so the player still has to sign in afterwards.
 */
#include "server/api/LoginMethods.h"

#include "platform/log/Log.h"
#include "server/api/ResponseCodes.h"
#include "server/api/SignInLimits.h"
#include "server/store/Storage.h"

namespace finshot::server {
namespace {

// The profile keys every successful sign-in answers with, and a fresh access token.
Json SignedIn(Storage& storage, const Account& account) {
    // The token comes first, so a failure here returns a plain refusal with no account data in it.
    auto token = storage.IssueToken(account.id);
    if (!token) return Failure(PlayerText(token.error()));
    Json reply = Success();
    reply["username"] = account.userName;
    reply["displayname"] = account.displayName.empty() ? account.userName : account.displayName;
    reply["faceid"] = account.faceId;
    reply["avatar"] = account.avatar;  // the client shows the chosen one again
    reply["access_token"] = token->token;
    reply["khobau_key"] = account.keys;
    reply["gem"] = account.gem;
    return reply;
}

constexpr std::string_view kTooManyGuests =
    "Too many new guest accounts come from your network. Please try again later or sign in with a name.";
constexpr std::string_view kTooManyAccounts =
    "Too many new accounts come from your network. Please try again later.";

// Up to 119 the wait is given in seconds, from 120 in minutes rounded up: 120 gives "2 minutes"
// and 121 gives (121 + 59) / 60 = 3. Rounding down would invite a try that is still refused.
std::string TooManyAttempts(std::chrono::seconds wait) {
    const auto n = wait.count();
    const std::string when = n < 120 ? std::to_string(n) + (n == 1 ? " second" : " seconds")
                                     : std::to_string((n + 59) / 60) + " minutes";
    return "Too many wrong passwords. Please wait " + when + " before you try again.";
}

Json Login(Storage& storage, SignInLimits& limits, const ApiCall& call) {
    const std::string userName = TextField(call.request, "username");
    Json reply;
    // A try made during the wait never reaches storage and is not counted as a failure, so
    // repeating it does not lengthen the wait.
    if (const auto wait = limits.PasswordWait(userName, call.address); wait.count() > 0) {
        log::Warn("api: wrong passwords for a name from {}: the next try must wait {} s", call.address, wait.count());
        reply = Failure(TooManyAttempts(wait));
        // The client words the wait in its player's language.
        reply["wait_seconds"] = wait.count();
    } else {
        auto account = storage.SignInPassword(userName, TextField(call.request, "password"));
        // Only wrong credentials count against the name and address. Another storage error, such
        // as a failed read, leaves the counts as they were.
        if (account) limits.PasswordSucceeded(userName, call.address);
        else if (account.error() == StoreError::WrongCredentials) limits.PasswordFailed(userName, call.address);
        reply = account ? SignedIn(storage, *account) : Failure(PlayerText(account.error()));
    }
    // The client takes any reply without this code for a success, so every refusal carries it.
    if (reply["message_code"] != 1) reply["code"] = code::kWrongCredentials;
    return reply;
}

Json QuickLogin(Storage& storage, SignInLimits& limits, const ApiOptions& options, const ApiCall& call) {
    const std::string deviceId = TextField(call.request, "deviceid");
    // A known device signs in whatever the count; only new guests are limited.
    if (!limits.NewAccountAllowed(call.address)) {
        // Over the limit, this lookup must come before SignInDevice, which would create the guest
        // account for an unknown device.
        auto known = storage.HasDeviceAccount(deviceId);
        if (!known) return Failure(PlayerText(known.error()));
        if (!*known) {
            log::Warn("api: new guest account from {} refused: over its limit", call.address);
            return Failure(kTooManyGuests);
        }
    }
    auto signIn = storage.SignInDevice(deviceId);
    if (!signIn) return Failure(PlayerText(signIn.error()));
    // A copy, since the reread below may replace it.
    Account account = signIn->account;
    // Only a newly created account uses up the address's allowance; a returning device does not.
    if (signIn->created) {
        limits.AccountCreated(call.address);
        log::Info("api: guest account {} created", signIn->account.id);
        if (options.onNewGuest) {
            options.onNewGuest(account.id);
            // The hook may change the stored account, so it is read again for the reply to show
            // the new values. If that read fails, the sign-in goes on with the earlier copy.
            if (auto seeded = storage.GetAccount(account.id)) account = *seeded;
        }
    }
    Json reply = SignedIn(storage, account);
    // The device id is returned only with a successful sign-in; SignedIn can still fail on the
    // token.
    if (reply["message_code"] == 1) reply["deviceid"] = deviceId;
    return reply;
}

// New names come under the same count per address as new guests: each starts with gems.
Json Register(Storage& storage, SignInLimits& limits, const ApiCall& call) {
    // The limit is tested before the name and password, so an address over it gets this refusal
    // even for a name that is taken or malformed.
    if (!limits.NewAccountAllowed(call.address)) {
        log::Warn("api: registration from {} refused: over its limit", call.address);
        Json reply = Failure(kTooManyAccounts);
        reply["code"] = code::kRegisterFailed;
        return reply;
    }
    auto account = storage.Register(TextField(call.request, "username"), TextField(call.request, "pass"));
    if (account) {
        // Counted only after storage has accepted the account, so a taken name or bad password
        // costs the address nothing.
        limits.AccountCreated(call.address);
        log::Info("api: account {} registered", account->id);
        Json reply = Success();
        reply["code"] = code::kRegistered;
        return reply;
    }
    // The client gets both a readable text and a code. The three errors a player can correct have
    // their own codes, and every other one shares the general registration failure.
    Json reply = Failure(PlayerText(account.error()));
    switch (account.error()) {
        case StoreError::NameTaken: reply["code"] = code::kNameTaken; break;
        case StoreError::InvalidUserName: reply["code"] = code::kBadUserName; break;
        case StoreError::InvalidPassword: reply["code"] = code::kBadPassword; break;
        default: reply["code"] = code::kRegisterFailed; break;
    }
    return reply;
}

// A storage error and a taken name are both failures to the client and differ only in their text.
Json CheckUserName(Storage& storage, const ApiCall& call) {
    auto free = storage.IsUserNameFree(TextField(call.request, "username"));
    if (!free) return Failure(PlayerText(free.error()));
    return *free ? Success() : Failure("That user name is not available.");
}

}  // namespace

void AddLoginMethods(MethodTable& table, const MethodContext& context) {
    // The handlers capture the objects behind the context, not the context itself, so those
    // objects must live as long as the table while the context may go once this call returns.
    Storage& storage = context.storage;
    SignInLimits& limits = context.limits;
    table.Add("Login", "login", Access::Open,
              [&storage, &limits](const ApiCall& call) { return Login(storage, limits, call); },
              std::string(code::kWrongCredentials));
    // No fault code is given here, unlike "login" and "register", so a fault inside this handler
    // is reported without a "code".
    table.Add("Login", "quicklogin", Access::Open,
              [&storage, &limits, &options = context.options](const ApiCall& call) {
                  return QuickLogin(storage, limits, options, call);
              });
    table.Add("Login", "register", Access::Open,
              [&storage, &limits](const ApiCall& call) { return Register(storage, limits, call); },
              std::string(code::kRegisterFailed));
    // SetSlow must follow the matching Add, since it throws for a method not yet in the table.
    table.SetSlow("Login", "login");
    table.SetSlow("Login", "register");
    table.Add("Login", "checkusername", Access::Open,
              [&storage](const ApiCall& call) { return CheckUserName(storage, call); });
}

}  // namespace finshot::server
