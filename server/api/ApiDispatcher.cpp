#include "server/api/ApiDispatcher.h"

#include "platform/log/Log.h"
#include "server/api/FormBody.h"
#include "server/api/InfoMethods.h"
#include "server/api/LoginMethods.h"
#include "server/api/PlayerMethods.h"
#include "server/api/ResponseCodes.h"
#include "server/data/CatalogueSet.h"
#include "server/store/Storage.h"

#include <chrono>
#include <exception>

namespace finshot::server {
namespace {

// Outside text in a log line: printable ASCII only, and not much of it.
std::string Printable(std::string_view text) {
    constexpr std::size_t kMax = 40;
    std::string out;
    for (const char c : text.substr(0, kMax)) out += (c >= 0x20 && c < 0x7f) ? c : '?';
    if (text.size() > kMax) out += "...";
    return out;
}

std::string Dump(const Json& json) { return json.dump(-1, ' ', false, Json::error_handler_t::replace); }

}  // namespace

// What one request came to, for its log line.
struct ApiDispatcher::Outcome {
    std::string method = "-";
    AccountId account = 0;
    std::string result;
};

ApiDispatcher::ApiDispatcher(Storage& storage, const CatalogueSet& catalogues, platform::crypto::Cipher cipher,
                             const ApiOptions& options)
    : storage_(storage), catalogues_(catalogues), cipher_(std::move(cipher)) {
    const MethodContext context{storage, catalogues, options};
    AddLoginMethods(table_, context);
    AddPlayerMethods(table_, context);
    AddInfoMethods(table_, context);
}

HttpAnswer ApiDispatcher::Handle(const HttpAsk& ask) const {
    const auto started = std::chrono::steady_clock::now();
    std::string_view path = ask.target.substr(0, ask.target.find('?'));
    if (path.starts_with(PictureSet::kRoot)) {
        if (ask.method != "GET") return {405, "Only GET is served here"};
        const Picture* picture = catalogues_.Pictures().Find(path);
        if (!picture) {
            log::Info("api {} GET {} -> 404", ask.peer, Printable(path));
            return {404, "Not found"};
        }
        return {200, picture->bytes, picture->contentType};
    }
    if (!path.starts_with(kApiBasePath)) {
        log::Info("api {} {} {} -> 404", ask.peer, Printable(ask.method), Printable(path));
        return {404, "Not found"};
    }
    const std::string_view endpoint = path.substr(kApiBasePath.size());
    if (ask.method != "POST") {
        log::Info("api {} {} {} -> 405", ask.peer, Printable(ask.method), Printable(path));
        return {405, "Only POST is served here", "text/plain; charset=utf-8", true};
    }

    Outcome outcome;
    Json reply;
    try {
        reply = Call(ask, endpoint, outcome);
    } catch (const std::exception& e) {
        log::Error("api {} {}/{}: {}", ask.peer, Printable(endpoint), outcome.method, e.what());
        reply = Failure("The server could not complete the request. Please try again later.");
        outcome.result = "internal error";
    }
    if (outcome.result.empty()) {
        if (reply.is_object() && reply.contains("code")) outcome.result = "code " + reply["code"].get<std::string>();
        else if (reply.is_object() && reply.contains("message_code"))
            outcome.result = "message_code " + std::to_string(reply["message_code"].get<int>());
        else outcome.result = "ok";
    }
    const auto micros =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started).count();
    log::Info("api {} {}/{} account {} -> {} ({:.1f} ms)", ask.peer, Printable(endpoint), outcome.method,
              outcome.account ? std::to_string(outcome.account) : std::string("-"), outcome.result, static_cast<double>(micros) / 1000.0);
    return {200, cipher_.Encrypt(Dump(reply))};
}

Json ApiDispatcher::Call(const HttpAsk& ask, std::string_view endpoint, Outcome& outcome) const {
    auto refuse = [&](std::string why, std::string_view message) {
        outcome.result = std::move(why);
        return Failure(message);
    };
    if (!table_.HasEndpoint(endpoint)) return refuse("unknown endpoint", "Unknown API endpoint.");

    const auto form = ParseForm(ask.body);
    if (!form) return refuse("form not decodable", "The request is not a valid form.");
    const auto data = FindField(*form, "data");
    if (!data) return refuse("no data field", "The request carries no data.");
    const auto plain = cipher_.Decrypt(*data);
    if (!plain) return refuse(std::string(plain.errorText()), "The request data could not be deciphered.");
    Json request = Json::parse(*plain, nullptr, false);
    if (request.is_discarded() || !request.is_object())
        return refuse("not a JSON object", "The request data is not a JSON object.");

    const auto methodIt = request.find("method");
    if (methodIt == request.end() || !methodIt->is_string())
        return refuse("no method", "The request names no method.");
    const std::string method = methodIt->get<std::string>();
    const MethodTable::Entry* entry = table_.Find(endpoint, method);
    if (!entry) return refuse("unknown method " + Printable(method), "Unknown API method.");
    outcome.method = entry->method;

    ApiCall call{request, 0};
    if (entry->access == Access::SignedIn) {
        // The token names the account; any user name in the body is not trusted.
        const std::string token = TextField(request, "token");
        auto account = token.empty() ? StoreResult<AccountId>(StoreError::TokenRefused) : storage_.CheckToken(token);
        if (!account) {
            const StoreError error = account.error();
            Json reply = refuse(std::string(ErrorText(error)), PlayerText(error));
            if (error == StoreError::TokenRefused) reply["code"] = code::kSessionExpired;
            return reply;
        }
        call.account = *account;
        outcome.account = *account;
    }
    try {
        return entry->handler(call);
    } catch (const std::exception& e) {
        log::Error("api {} {}/{}: {}", ask.peer, entry->endpoint, entry->method, e.what());
        Json reply = refuse("internal error", "The server could not complete the request. Please try again later.");
        if (!entry->faultCode.empty()) reply["code"] = entry->faultCode;
        return reply;
    }
}

}  // namespace finshot::server
