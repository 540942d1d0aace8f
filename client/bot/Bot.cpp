/*
 * Runs the client without a window under the control of a script and turns the outcome into an
 * exit status. Host and script are checked first; then the device id, settings file and platform
 * services are replaced by the bot's own, before the App is built and the game scenes are
 * registered. One object that survives scene changes carries the observer, which reports events,
 * and the runner, which plays the script. After the driver returns, the runner's state and the
 * layout findings decide the result.
 */
#include "client/bot/Bot.h"

#include "client/art/Art.h"
#include "client/bot/BotRunner.h"
#include "client/bot/LayoutProbe.h"
#include "client/bot/StopFlag.h"
#include "client/lobby/PlatformServices.h"
#include "client/net/DeviceIdentifier.h"
#include "client/scenes/GameScenes.h"
#include "engine/app/App.h"
#include "engine/app/HeadlessDriver.h"
#include "engine/object/GameObject.h"
#include "engine/settings/StoredSettings.h"
#include "platform/ads/LocalAdService.h"
#include "platform/log/Log.h"
#include "platform/notify/LocalNotifier.h"


namespace finshot::bot {

namespace {

constexpr double kFrameSeconds = 1.0 / 60;

void EmitError(const EventSink& sink, const std::string& reason) {
    nlohmann::ordered_json line{{"t", 0}, {"event", "error"}, {"reason", reason}};
    // The texts can hold bytes from the command line that are not valid UTF-8; the replace handler
    // substitutes them, where the default one would throw. The indent of -1 keeps the event on one
    // line.
    if (sink) sink(line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
}

}  // namespace

void UseBotServices(const BotOptions& options, const std::filesystem::path& settingsFile) {
    PlatformServices::Reset();
    PlatformServices::storeKeyFile = options.storeKey;
    // Scripts step through screens: an interstitial over the room they enter would stop them.
    platform::ads::LocalAdOptions ads;
    ads.interstitialFill = false;
    PlatformServices::SetAds(std::make_unique<platform::ads::LocalAdService>(ads));
    // The bot's reminders stay beside its own settings, never in the player's schedule.
    PlatformServices::SetNotifier(std::make_unique<platform::notify::LocalNotifier>(
        settingsFile.string() + ".notifications.json", platform::notify::DesktopDelivery("Finshot bot")));
}

std::string SettingsFileName(const std::string& deviceId) {
    std::string safe;
    // Each byte outside letters, digits, "-" and "_" becomes "_", so "a/b:1" gives
    // "bot-a_b_1.json". After this the text is plain ASCII, and the cut to 64 bytes cannot split a
    // character; the whole file name is at most 73 characters long.
    for (char c : deviceId)
        safe += ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_') ? c : '_';
    if (safe.size() > 64) safe.resize(64);
    return "bot-" + (safe.empty() ? std::string("default") : safe) + ".json";
}

void RequestStop() { StopFlag().store(true); }

int RunBot(const BotOptions& options, const EventSink& sink) {
    // Clears a stop left from an earlier run in the same process. A RequestStop made before this
    // line is therefore forgotten.
    StopFlag().store(false);
    std::string error;
    if (!scenes::IsUsableHost(options.host)) {
        EmitError(sink, "the host '" + options.host + "' is not a bare host name or IPv4 address (give ports with --http-port and --game-port)");
        return kBotBadScript;
    }
    char seconds[32];
    // "%g" drops trailing zeros: 10 becomes "10" and 2.5 stays "2.5", where std::to_string would
    // give "10.000000".
    std::snprintf(seconds, sizeof seconds, "%g", options.seconds);
    std::map<std::string, std::string> variables = options.variables;
    variables["seconds"] = seconds;
    // Only a set option replaces the caller's variable. With options.value at 0, a "value" from
    // options.variables stays as it is, whereas "seconds" is overwritten in any case.
    if (options.value > 0) variables["value"] = std::to_string(options.value);
    if (!options.user.empty()) variables["user"] = options.user;
    if (!options.password.empty()) variables["password"] = options.password;
    auto script = LoadScript(options.script, variables, error);
    if (!script) {
        EmitError(sink, error);
        return kBotBadScript;
    }

    // Requests carry this id from the first one on; the player's own id is never used, so a
    // bot never signs in as the player's device.
    const std::string deviceId = options.deviceId.empty() ? DeviceIdentifier::Get() + "-bot" : options.deviceId;
    // The id is captured by value because the provider stays installed after this function has
    // returned.
    DeviceIdentifier::provider = [deviceId] { return deviceId; };
    // The bot's own stored settings: what it remembers never lands in the player's file.
    const auto settingsFile = options.settingsFile.empty()
                                  ? engine::StoredSettings::DefaultPath().parent_path() / SettingsFileName(deviceId)
                                  : options.settingsFile;
    engine::StoredSettings::UseFile(settingsFile);
    UseBotServices(options, settingsFile);

    engine::App app;
    std::unique_ptr<LayoutProbe> layout;
    if (options.checkLayout) {
        layout = std::make_unique<LayoutProbe>();
        if (!layout->ready()) {
            EmitError(sink, "--check-layout needs the DejaVu fonts to measure texts (fonts-dejavu-core, or FINSHOT_FONT_DIR)");
            return kBotBadScript;
        }
        // Judged as the player sees it: with the game's pictures.
        art::RegisterAll(app.resources());
    }
    scenes::StartSceneOptions start;
    start.host = options.host;
    start.httpPort = options.httpPort;
    start.gamePort = options.gamePort;
    // The same scenes (and what they register) as the game itself.
    scenes::RegisterGameScenes(app, start);

    engine::GameObject* driverObject = engine::GameObject::Create("Bot");
    // The object has to outlive the loading of "Start" and of later scenes: the runner and the
    // observer are still read after Run returns.
    engine::DontDestroyOnLoad(driverObject);
    auto* observer = driverObject->AddComponent<BotObserver>();
    observer->sink = sink;
    auto* runner = driverObject->AddComponent<BotRunner>();
    runner->script = std::move(*script);
    runner->observer = observer;
    // Null without --check-layout. The runner only borrows the probe; this function keeps it and
    // asks it for its findings after the run.
    runner->layout = layout.get();

    app.scenes().LoadScene("Start");
    engine::HeadlessDriver driver(app);
    driver.SetFrameSeconds(kFrameSeconds);
    driver.SetPaced(options.paced);
    driver.Run(0);
    const bool reached = runner->goalReached();
    if (!reached && !runner->finished()) observer->Emit("error", {{"reason", "the client stopped before the script ended"}});
    log::Info("bot script {} ended: {}", runner->script.name, reached ? "goal reached" : "goal not reached");
    // Findings outweigh the goal: a script that reached it with one finding still ends with status
    // 1.
    if (layout && layout->findings() > 0) {
        log::Info("bot script {}: {} layout findings", runner->script.name, layout->findings());
        return kBotFailed;
    }
    return reached ? kBotGoalReached : kBotFailed;
}

}  // namespace finshot::bot
