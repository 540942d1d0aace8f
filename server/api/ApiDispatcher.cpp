/*
 * Answers one HTTP request in two stages. Open routes the target and, for an API call, deciphers
 * the form's data field, parses the JSON and looks up the method; Run then checks the token where
 * the method needs one and calls the handler. Busy takes the place of Run when the work cannot be
 * taken on. Pictures, fairness records and routing errors leave Open as plain answers, while API
 * replies and refusals pass through Finish, which logs the outcome and enciphers the JSON.
 */
#include "server/api/ApiDispatcher.h"

#include "server/api/FairnessMethods.h"
#include "platform/log/Log.h"
#include "server/api/FormBody.h"
#include "server/api/InfoMethods.h"
#include "server/api/LoginMethods.h"
#include "server/api/PlayerMethods.h"
#include "server/api/ResponseCodes.h"
#include "server/data/CatalogueSet.h"
#include "server/store/Storage.h"

#include <exception>

namespace finshot::server {
namespace {

constexpr std::string_view kInternalError = "The server could not complete the request. Please try again later.";
constexpr std::string_view kBusy = "The server is busy. Please try again in a moment.";

// Outside text in a log line: printable ASCII only, and not much of it.
std::string Printable(std::string_view text) {
    constexpr std::size_t kMax = 40;
    std::string out;
    // Each byte outside the range becomes one '?', so a line break cannot split the log line; a
    // 45-byte text gives 40 characters and "...".
    for (const char c : text.substr(0, kMax)) out += (c >= 0x20 && c < 0x7f) ? c : '?';
    if (text.size() > kMax) out += "...";
    return out;
}

// The replace handler swaps invalid UTF-8 for U+FFFD. The default handler would throw, and Finish
// calls this outside the try block in Run.
std::string Dump(const Json& json) { return json.dump(-1, ' ', false, Json::error_handler_t::replace); }

}  // namespace

// Members are initialised in the order the class declares them, not the order written here;
// limits_ belongs ahead of context_ there, since context_ is built from it.
ApiDispatcher::ApiDispatcher(Storage& storage, const CatalogueSet& catalogues, platform::crypto::Cipher cipher,
                             const ApiOptions& options)
    : storage_(storage),
      catalogues_(catalogues),
      cipher_(std::move(cipher)),
      limits_(options.signInLimits),
      context_{storage, catalogues, options, limits_} {
    AddLoginMethods(table_, context_);
    AddPlayerMethods(table_, context_);
    AddInfoMethods(table_, context_);
}

HttpAnswer ApiDispatcher::Handle(const HttpAsk& ask) const {
    ApiRequest request = Open(ask);
    return Run(request);
}

// On return either `answer` is set and the request is finished, or `entry` points at the method to
// run. Run and Busy rely on this: they dereference `entry` unchecked once `answer` is empty.
ApiRequest ApiDispatcher::Open(const HttpAsk& ask) const {
    ApiRequest out;
    out.started = std::chrono::steady_clock::now();
    out.peer = std::string(ask.peer);
    out.address = std::string(ask.address.empty() ? ask.peer : ask.address);
    const std::string_view path = ask.target.substr(0, ask.target.find('?'));
    if (path.starts_with(PictureSet::kRoot)) {
        const Picture* picture = ask.method == "GET" ? catalogues_.Pictures().Find(path) : nullptr;
        if (ask.method != "GET")
            out.answer = HttpAnswer{405, "Only GET is served here"};
        else if (!picture)
            out.answer = HttpAnswer{404, "Not found"};
        else
            out.answer = HttpAnswer{200, picture->bytes, picture->contentType};
        // `picture` is also null for a method other than GET, so this logs both 405 and 404 but no
        // served picture.
        if (!picture) log::Info("api {} {} {} -> {}", ask.peer, Printable(ask.method), Printable(path), out.answer->status);
        return out;
    }
    if (!path.starts_with(kApiBasePath)) {
        log::Info("api {} {} {} -> 404", ask.peer, Printable(ask.method), Printable(path));
        out.answer = HttpAnswer{404, "Not found"};
        return out;
    }
    out.endpoint = std::string(path.substr(kApiBasePath.size()));
    // The fairness record is public: plain GETs anyone may make.
    if (ask.method == "GET") {
        const std::size_t mark = ask.target.find('?');
        // An empty result means the endpoint is not a fairness one, and the GET falls through to
        // the 405 below.
        if (auto answer = FairnessAnswer(out.endpoint, mark == std::string_view::npos ? std::string_view() : ask.target.substr(mark + 1),
                                         context_)) {
            log::Info("api {} GET {} -> {}", ask.peer, Printable(path), answer->status);
            out.answer = std::move(answer);
            return out;
        }
    }
    if (ask.method != "POST") {
        log::Info("api {} {} {} -> 405", ask.peer, Printable(ask.method), Printable(path));
        out.answer = HttpAnswer{405, "Only POST is served here", "text/plain; charset=utf-8", true};
        return out;
    }

    // `out` is captured by reference, so returning it without std::move would copy the parsed
    // request. Finish has to read `out` before that move.
    auto refuse = [&](std::string why, std::string_view message) {
        out.answer = Finish(out, Failure(message), 0, std::move(why));
        return std::move(out);
    };
    if (!table_.HasEndpoint(out.endpoint)) return refuse("unknown endpoint", "Unknown API endpoint.");
    const auto form = ParseForm(ask.body);
    if (!form) return refuse("form not decodable", "The request is not a valid form.");
    const auto data = FindField(*form, "data");
    if (!data) return refuse("no data field", "The request carries no data.");
    const auto plain = cipher_.Decrypt(*data);
    if (!plain) return refuse(std::string(plain.errorText()), "The request data could not be deciphered.");
    // With exceptions off, bad JSON comes back as a discarded value; valid JSON such as `[1]` or
    // `5` is refused by the object check.
    out.request = Json::parse(*plain, nullptr, false);
    if (out.request.is_discarded() || !out.request.is_object())
        return refuse("not a JSON object", "The request data is not a JSON object.");
    const auto methodIt = out.request.find("method");
    if (methodIt == out.request.end() || !methodIt->is_string()) return refuse("no method", "The request names no method.");
    const std::string method = methodIt->get<std::string>();
    out.entry = table_.Find(out.endpoint, method);
    // Finish logs the reason as it stands, so the client's method name is cleaned here.
    if (!out.entry) return refuse("unknown method " + Printable(method), "Unknown API method.");
    return out;
}

// A ready answer is moved out of the request, so a request can be run only once.
HttpAnswer ApiDispatcher::Run(ApiRequest& request) const {
    if (request.answer) return std::move(*request.answer);
    // Call fills this in before the handler starts, so the log names the account even when the
    // handler throws.
    AccountId account = 0;
    std::string result;
    Json reply;
    try {
        reply = Call(request, account);
    } catch (const std::exception& e) {
        log::Error("api {} {}/{}: {}", request.peer, Printable(request.endpoint), request.entry->method, e.what());
        reply = Failure(kInternalError);
        if (!request.entry->faultCode.empty()) reply["code"] = request.entry->faultCode;
        result = "internal error";
    }
    return Finish(request, reply, account, std::move(result));
}

HttpAnswer ApiDispatcher::Busy(ApiRequest& request) const {
    if (request.answer) return std::move(*request.answer);
    Json reply = Failure(kBusy);
    if (!request.entry->faultCode.empty()) reply["code"] = request.entry->faultCode;
    return Finish(request, reply, 0, "sign-in pool full");
}

Json ApiDispatcher::Call(ApiRequest& request, AccountId& account) const {
    const MethodTable::Entry& entry = *request.entry;
    // The call refers to the request's JSON and address without copying them; the request must
    // outlive the handler.
    ApiCall call{request.request, 0, request.address};
    if (entry.access == Access::SignedIn) {
        // The token names the account; any user name in the body is not trusted.
        const std::string token = TextField(request.request, "token");
        auto checked = token.empty() ? StoreResult<AccountId>(StoreError::TokenRefused) : storage_.CheckToken(token);
        if (!checked) {
            const StoreError error = checked.error();
            // Left in the request for Finish, which logs this text in place of the reply's code.
            request.result = std::string(ErrorText(error));
            Json reply = Failure(PlayerText(error));
            // Only a refused token gets this code; other storage errors must not look like an
            // expired session.
            if (error == StoreError::TokenRefused) reply["code"] = code::kSessionExpired;
            return reply;
        }
        call.account = *checked;
        account = *checked;
    }
    return entry.handler(call);
}

// The logged outcome is the first one found: the `result` argument, the request's own result, the
// reply's "code", its "message_code", then "ok". A bare Failure therefore logs "message_code 0".
HttpAnswer ApiDispatcher::Finish(const ApiRequest& request, const Json& reply, AccountId account,
                                 std::string result) const {
    if (result.empty()) result = request.result;
    if (result.empty()) {
        if (reply.is_object() && reply.contains("code") && reply["code"].is_string())
            result = "code " + reply["code"].get<std::string>();
        else if (reply.is_object() && reply.contains("message_code") && reply["message_code"].is_number_integer())
            result = "message_code " + std::to_string(reply["message_code"].get<int>());
        else result = "ok";
    }
    // Counted from the start of Open, so any wait before Run is included; 1234 microseconds logs
    // as 1.2 ms.
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() -
                                                                              request.started)
                            .count();
    log::Info("api {} {}/{} account {} -> {} ({:.1f} ms)", request.peer, Printable(request.endpoint),
              request.entry ? request.entry->method : std::string("-"),
              account ? std::to_string(account) : std::string("-"), result, static_cast<double>(micros) / 1000.0);
    // Refusals are sent with status 200 too; the client learns the outcome from the deciphered
    // reply.
    return {200, cipher_.Encrypt(Dump(reply))};
}

}  // namespace finshot::server
