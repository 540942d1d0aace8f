/*
 * Turns a caller's pairs into one enciphered form POST and returns the promise that will report
 * its outcome. The JSON is built in a fixed order: the caller's pairs, the telemetry pairs, the
 * access token, then the date. It is enciphered as a whole into the form's "data" field. The
 * shared error and response handlers are attached before the promise is returned, so they come
 * ahead of the caller's own. Get uses the same kind of resolver object but none of these steps.
 */
#include "client/net/NetworkHttp.h"

#include "client/core/AppInfo.h"
#include "client/core/Config.h"
#include "client/core/UserManager.h"
#include "client/net/ConnectionTrouble.h"
#include "client/net/Crypto.h"
#include "client/net/DeviceIdentifier.h"
#include "client/net/EngineFunctions.h"
#include "client/net/WebRequests.h"
#include "client/record/Secrets.h"
#include "platform/log/Log.h"

#include <nlohmann/json.hpp>

#include <ctime>
#include <set>
#include <stdexcept>

namespace finshot::Network {
namespace {

using Json = nlohmann::ordered_json;

constexpr const char* kResolverName = "WebRequest Resolver";

int DayOfWeekNumber() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local.tm_wday + 1;  // Sunday = 1 ... Saturday = 7
}

// The ordered object, or nothing when a key repeats.
std::optional<Json> BuildObject(const std::vector<ParameterPair>& parameterPairs) {
    // The JSON type keeps insertion order, so the keys appear in the text in the order they are
    // added here.
    Json object = Json::object();
    std::set<std::string> seen;
    // A key already seen is refused rather than overwritten. A caller's pair named "client" goes
    // in first, the telemetry pair of that name then fails, and the whole build returns nothing.
    auto add = [&](const std::string& key, Json value) {
        if (!seen.insert(key).second) return false;
        object[key] = std::move(value);
        return true;
    };
    for (const auto& [key, value] : parameterPairs)
        if (!add(key, value)) return std::nullopt;
    for (const auto& [key, value] : _telemetryInfo())
        if (!add(key, value)) return std::nullopt;
    // Without an access token the key is still sent, with a JSON null as its value.
    const Json token = UserManager::AccessToken ? Json(*UserManager::AccessToken) : Json(nullptr);
    if (!add("token", token)) return std::nullopt;
    const auto& [dateKey, date] = _telemetryInfoInt();
    object[dateKey] = date;
    return object;
}

// Compact text on one line. Bytes that are not valid UTF-8 become the replacement character; the
// library's default handler would throw on them.
std::string Dump(const Json& object) { return object.dump(-1, ' ', false, Json::error_handler_t::replace); }

}  // namespace

const std::vector<ParameterPair>& _telemetryInfo() {
    static const std::vector<ParameterPair> info = {
        {"deviceid", DeviceIdentifier::Get()},
        {"client", AppInfo::PlatformString()},
        {"versioncode", Config::Brand()},
        {"branch", Config::Brand()},
        {"code", std::to_string(Config::CodeVersion())},
    };
    return info;
}

const std::pair<std::string, int>& _telemetryInfoInt() {
    static const std::pair<std::string, int> info{"date", DayOfWeekNumber()};
    return info;
}

std::string BuildRequestJson(const std::vector<ParameterPair>& parameterPairs) {
    auto object = BuildObject(parameterPairs);
    return object ? Dump(*object) : std::string{};
}

WebPromise* PostToServer(const std::string& serverSuffix, const std::vector<ParameterPair>& parameterPairs) {
    // Built before anything is announced, so a repeated key throws without an OnBeginPost that no
    // response or error would follow.
    auto object = BuildObject(parameterPairs);
    if (!object) {
        log::Error("request to {} not sent: a key is given twice", serverSuffix);
        throw std::invalid_argument("request pairs repeat a key");
    }
    // A copy for the log only: secret strings are masked in it, while the untouched object is what
    // gets enciphered below.
    Json shown = *object;
    for (auto& [key, value] : shown.items())
        if (client::record::IsSecretKey(key) && value.is_string()) value = "***";
    log::Debug("post {}: {}", serverSuffix, Dump(shown));

    platform::http::Form form;
    form.push_back({"Content-Type", "application/x-www-form-urlencoded"});
    form.push_back({"data", Crypto::Encrypt(Dump(*object))});

    OnBeginPost.Invoke();
    ResolveWebRequest* promise =
        EngineFunctions::Resolve(WebRequests::Client().Post(Server() + serverSuffix, form), kResolverName);
    // The URL is captured by value because the handler runs after this call has returned, when
    // serverSuffix may be gone.
    promise->IfError([url = Server() + serverSuffix](const std::string& error) {
        log::Debug("post failed: {}", error);
        // Without a server directory there is no host to name (screens built alone).
        if (url.find("://") != std::string::npos)
            ConnectionTrouble::Report("HTTP API", ConnectionTrouble::HostPortOf(url), error);
        OnPostError.Invoke();
    });
    promise->Then([](const ResponseBody&) { OnPostResponse.Invoke(); });
    return promise;
}

WebPromise* Get(const std::string& url) { return EngineFunctions::Resolve(WebRequests::Client().Get(url), kResolverName); }

}  // namespace finshot::Network
