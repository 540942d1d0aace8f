/*
 * Describes the HTTP API's settings and turns loaded settings into an ApiOptions. ApiKeys hands
 * out the table of names, default texts and help lines, and ApiOptionsFromSettings reads the
 * values by those names. Both take their defaults from a default-built ApiOptions, so a default is
 * changed in that struct and nowhere here. Numbers that make no sense fall back to the default
 * without a message; only a port out of range throws.
 */
#include "server/api/ApiSettings.h"

#include "platform/config/ConfigError.h"

#include <string>

namespace finshot::server {
namespace {

// Must stay above kKeys: objects of one source file are initialised in the order they are
// declared, and the table reads its default texts from this one.
const ApiOptions kDefaults;

// Durations are written as bare counts in the unit their name ends with, so a headerTimeout of
// 10'000 ms becomes "10000" for api.header_timeout_ms. A name here must match the string used in
// ApiOptionsFromSettings letter for letter, as nothing ties the two together at compile time. The
// texts are built at program start, so other static initialisers should not rely on the table.
const platform::config::Key kKeys[] = {
    {"api.bind", "FINSHOT_API_BIND", kDefaults.bindAddress, false, "address the HTTP API listens on (0.0.0.0: every interface)"},
    {"api.port", "FINSHOT_API_PORT", std::to_string(kDefaults.port), false, "HTTP API port (0: any free port)"},
    {"api.body_limit", "", std::to_string(kDefaults.bodyLimit), false, "largest request body in bytes"},
    {"api.header_timeout_ms", "", std::to_string(kDefaults.headerTimeout.count()), false, "milliseconds a client may take to send the request headers"},
    {"api.body_timeout_ms", "", std::to_string(kDefaults.bodyTimeout.count()), false, "milliseconds a client may take to send the request body"},
    {"api.idle_timeout_ms", "", std::to_string(kDefaults.idleTimeout.count()), false, "milliseconds a kept-alive connection may stay idle"},
    {"api.max_connections", "", std::to_string(kDefaults.maxConnections), false, "HTTP connections at once"},
    {"api.max_connections_per_address", "", std::to_string(kDefaults.maxConnectionsPerAddress), false, "HTTP connections at once from one address"},
    {"api.workers", "", std::to_string(kDefaults.workerThreads), false, "threads that answer HTTP requests"},
    {"api.sign_in_threads", "", std::to_string(kDefaults.signInThreads), false, "threads that check passwords"},
    {"api.sign_in_queue", "", std::to_string(kDefaults.signInQueue), false, "sign-ins waiting for a password check before more are refused"},
    {"api.sign_in.failures_per_name", "", std::to_string(kDefaults.signInLimits.failuresPerName), false, "failed sign-ins of one user name within the window before it is locked out"},
    {"api.sign_in.failures_per_address", "", std::to_string(kDefaults.signInLimits.failuresPerAddress), false, "failed sign-ins from one address within the window before it is locked out"},
    {"api.sign_in.window_seconds", "", std::to_string(kDefaults.signInLimits.window.count()), false, "seconds the sign-in failures are counted over"},
    {"api.guests_per_address", "", std::to_string(kDefaults.signInLimits.guestsPerAddress), false, "new guest (device) accounts one address may make within the guest window"},
    {"api.guest_window_seconds", "", std::to_string(kDefaults.signInLimits.guestWindow.count()), false, "seconds the new guest accounts are counted over"},
    {"api.ranking_rows", "", std::to_string(kDefaults.rankingRows), false, "rows of a rankings table"},
    {"api.version.code", "FINSHOT_VERSION_CODE", std::to_string(kDefaults.version.versionCode), false, "the client build the version check asks for; older clients are told to update"},
    {"api.version.state", "FINSHOT_VERSION_STATE", std::to_string(kDefaults.version.state), false, "the version check's state: 0 open, another value tells players the server is in maintenance"},
    {"api.version.reason", "", kDefaults.version.reason, false, "the text players see with a maintenance state"},
    {"api.version.function", "", kDefaults.version.function, false, "the version check's function field, passed to the client as is"},
    {"api.version.exchangerate", "", kDefaults.version.exchangerate, false, "the version check's exchange-rate text, passed to the client as is"},
    {"api.version.gem_reward", "", std::to_string(kDefaults.version.gemReward), false, "gems a rewarded ad pays; 0: the client's own 2000"},
    {"api.version.enable_reward", "", std::to_string(kDefaults.version.enableReward), false, "1: the lobby offers rewarded ads; 0: it does not"},
    {"api.version.faceappid", "", kDefaults.version.faceappid, false, "the social network's application id the client is given"},
    {"api.version.faceapplink", "", kDefaults.version.faceapplink, false, "the fan page link the client is given"},
    {"api.version.homepage", "", kDefaults.version.homepage, false, "the page the client opens to update"},
};

// A count that must be at least 1; anything else keeps the default.
std::size_t Count(const platform::config::Settings& settings, std::string_view name, std::size_t fallback) {
    // The check comes before the cast because a negative number would turn into a huge
    // std::size_t: for api.workers, -1 and 0 both give the default of 4.
    const auto value = settings.GetInt(name, static_cast<std::int64_t>(fallback));
    return value >= 1 ? static_cast<std::size_t>(value) : fallback;
}

// Unlike Count it lets zero and negative numbers through, since 0 has a meaning for some version
// fields, such as gemReward. Only a value that does not fit is replaced: 3000000000 is above
// INT32_MAX (2147483647) and gives the fallback instead of being cut to 32 bits.
std::int32_t Int32(const platform::config::Settings& settings, std::string_view name, std::int32_t fallback) {
    const auto value = settings.GetInt(name, fallback);
    return value >= INT32_MIN && value <= INT32_MAX ? static_cast<std::int32_t>(value) : fallback;
}

}  // namespace

// The span points at the static table, so it stays valid for the rest of the program and callers
// need no copy.
std::span<const platform::config::Key> ApiKeys() { return kKeys; }

// Starts from a default ApiOptions and passes each field's present value as the fallback for its
// own setting. writeTimeout, onNewGuest and odds are not read from settings; a caller that needs
// other values sets them on the result.
ApiOptions ApiOptionsFromSettings(const platform::config::Settings& settings) {
    ApiOptions options;
    options.bindAddress = settings.GetString("api.bind", options.bindAddress);
    const auto port = settings.GetInt("api.port", options.port);
    // Tested on the wide value before the cast to 16 bits, which would wrap: 70000 would become
    // port 4464, and 65536 would become 0, meaning any free port. A wrong port stops the start
    // instead of falling back, so the server does not end up listening somewhere unexpected.
    if (port < 0 || port > 65535) throw platform::config::ConfigError("setting api.port: must be 0..65535");
    options.port = static_cast<std::uint16_t>(port);
    // In bytes. Zero does not mean "no limit" here: it keeps the default of 65536.
    options.bodyLimit = Count(settings, "api.body_limit", options.bodyLimit);
    // Goes through Count, so a deadline cannot be switched off with 0: api.idle_timeout_ms = 0
    // gives the default 15000 ms. A deadline of zero would expire at once and cut off every
    // client.
    auto millis = [&](std::string_view name, std::chrono::milliseconds fallback) {
        return std::chrono::milliseconds(Count(settings, name, static_cast<std::size_t>(fallback.count())));
    };
    // The same rule for settings given in whole seconds; the unit is fixed by the setting, so a
    // value of 60 means a minute here and 60 ms in the helper above.
    auto seconds = [&](std::string_view name, std::chrono::seconds fallback) {
        return std::chrono::seconds(Count(settings, name, static_cast<std::size_t>(fallback.count())));
    };
    options.headerTimeout = millis("api.header_timeout_ms", options.headerTimeout);
    options.bodyTimeout = millis("api.body_timeout_ms", options.bodyTimeout);
    options.idleTimeout = millis("api.idle_timeout_ms", options.idleTimeout);
    // Both caps must be at least 1. With a cap of 0 the server would count as full while no
    // connection is open, MakeRoom would find none to close, and each newcomer would be refused.
    options.maxConnections = Count(settings, "api.max_connections", options.maxConnections);
    options.maxConnectionsPerAddress =
        Count(settings, "api.max_connections_per_address", options.maxConnectionsPerAddress);
    options.workerThreads = Count(settings, "api.workers", options.workerThreads);
    // These two add up to the number of slow requests admitted at once: the defaults 2 and 64
    // allow 66, and the next is told the server is busy. As Count refuses 0, the queue can be made
    // as short as 1 but not removed.
    options.signInThreads = Count(settings, "api.sign_in_threads", options.signInThreads);
    options.signInQueue = Count(settings, "api.sign_in_queue", options.signInQueue);
    // A reference into `options`, so the assignments below land in the returned value; a copy
    // would lose them.
    SignInLimitOptions& limits = options.signInLimits;
    limits.failuresPerName = Count(settings, "api.sign_in.failures_per_name", limits.failuresPerName);
    limits.failuresPerAddress = Count(settings, "api.sign_in.failures_per_address", limits.failuresPerAddress);
    limits.window = seconds("api.sign_in.window_seconds", limits.window);
    limits.firstDelay = seconds("api.sign_in.first_delay_seconds", limits.firstDelay);
    limits.longestDelay = seconds("api.sign_in.longest_delay_seconds", limits.longestDelay);
    // Separate from the failure counts above: it limits new guest accounts per address, over
    // guestWindow rather than window.
    limits.guestsPerAddress = Count(settings, "api.guests_per_address", limits.guestsPerAddress);
    limits.guestWindow = seconds("api.guest_window_seconds", limits.guestWindow);
    options.rankingRows = Count(settings, "api.ranking_rows", options.rankingRows);

    // Also a reference into `options`. Its numbers go through Int32 and not Count, so that a 0 set
    // by the operator is kept; enableReward = 0, for one, would otherwise fall back to 1.
    VersionInfo& version = options.version;
    version.versionCode = Int32(settings, "api.version.code", version.versionCode);
    version.state = Int32(settings, "api.version.state", version.state);
    // The text fields are taken as they come, with no check of length or form.
    version.reason = settings.GetString("api.version.reason", version.reason);
    version.function = settings.GetString("api.version.function", version.function);
    version.exchangerate = settings.GetString("api.version.exchangerate", version.exchangerate);
    version.gemReward = Int32(settings, "api.version.gem_reward", version.gemReward);
    version.enableReward = Int32(settings, "api.version.enable_reward", version.enableReward);
    version.faceappid = settings.GetString("api.version.faceappid", version.faceappid);
    version.faceapplink = settings.GetString("api.version.faceapplink", version.faceapplink);
    version.homepage = settings.GetString("api.version.homepage", version.homepage);
    return options;
}

}  // namespace finshot::server
