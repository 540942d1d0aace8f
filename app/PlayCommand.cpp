/*
 * Runs the game client in a window or headless, played by a person or by a bot script, or hands
 * over to Replay for a recording. Play checks the options first, then picks a given host or starts
 * a server in this process, opens the recording, and registers art and scenes before it loads
 * "Start". After the run it takes the screenshot, judges script and layout, and closes things down
 * in a fixed order. Status 2 stands for options or a setup it cannot work with, 1 for a failed
 * run.
 */
#include "app/PlayCommand.h"

#include "app/Recording.h"
#include "app/ReplayCommand.h"
#include "client/art/Art.h"
#include "client/bot/BotRunner.h"
#include "client/bot/ScriptDriver.h"
#include "client/bot/BotScript.h"
#include "client/bot/LayoutProbe.h"
#include "client/scenes/GameScenes.h"
#include "client/ui/Immortal.h"
#include "engine/app/App.h"
#include "engine/object/GameObject.h"
#include "engine/sdl/GameWindow.h"
#include "platform/config/Settings.h"
#include "server/host/ReferenceServer.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>

namespace finshot::app {

namespace {

// The reference server inside this process, on loopback ports the system picks, so a
// `finshot serve` already running elsewhere never collides with it.
std::unique_ptr<server::ReferenceServer> StartEmbeddedServer(platform::config::Settings& settings) {
    server::DeclareServerSettings(settings);
    settings.Set("api.bind", "127.0.0.1");
    settings.Set("game.bind", "127.0.0.1");
    // Port 0 lets the system choose; Play reads the real numbers back from the started server.
    settings.Set("api.port", "0");
    settings.Set("game.port", "0");
    settings.Set("game.ws_port", "0");
    return std::make_unique<server::ReferenceServer>(server::OptionsFromSettings(settings), settings);
}

// A built-in script by name, or a script file.
std::optional<bot::BotScript> LoadScript(const PlayOptions& options, std::string& error) {
    char seconds[32];
    // %g drops trailing zeros, so 10 becomes "10" and 2.5 stays "2.5".
    std::snprintf(seconds, sizeof seconds, "%g", options.seconds);
    auto variables = options.variables;
    // Set last on a copy, so it replaces a variable called "seconds" that the caller passed.
    variables["seconds"] = seconds;
    return bot::LoadScript(options.script, variables, error);
}

}  // namespace

// Shared by Play and Replay. Prints the reason and returns null when no window can be opened.
std::unique_ptr<engine::sdl::GameWindow> OpenPlayWindow(engine::App& app, bool headless) {
    std::string why;
    engine::sdl::WindowOptions windowOptions;
    windowOptions.headless = headless;
    auto window = engine::sdl::GameWindow::Open(app, windowOptions, why);
    if (!window) {
        std::cerr << "finshot play: " << why << "\n";
        return nullptr;
    }
    // The mixer is looked up at each call, not now, because Immortal::instance may not exist yet;
    // until it does, the answer is null.
    window->SetMixer([] { return Immortal::instance ? Immortal::instance->audioMixer.get() : nullptr; });
    return window;
}

int Play(const PlayOptions& options) {
    if (!options.headless && !engine::sdl::GameWindow::HasDisplay()) {
        std::cerr << "finshot play: " << engine::sdl::GameWindow::NoDisplayHint(options.command) << "\n";
        return 1;
    }
    // Without a frame count, a script or a recording nothing would define when the picture is due.
    if (!options.screenshot.empty() && options.frames <= 0 && options.script.empty() && options.replay.empty()) {
        std::cerr << "finshot play: --screenshot needs --frames N (the picture is taken after N frames), --script "
                     "(taken when the script ends) or --replay (taken when the recording ends)\n";
        return 2;
    }
    if (options.frames < 0) {
        std::cerr << "finshot play: --frames " << options.frames << ": must be 0 (until closed) or more\n";
        return 2;
    }
    if (!options.screenshot.empty()) {
        std::string ext = std::filesystem::path(options.screenshot).extension().string();
        // Lower-cased so that .PNG passes too. The unsigned char matters: tolower is undefined for
        // negative char values.
        std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
        if (ext != ".png" && ext != ".jpg" && ext != ".jpeg") {
            std::cerr << "finshot play: --screenshot " << options.screenshot
                      << ": give a name ending in .png, or .jpg for a JPEG picture\n";
            return 2;
        }
    }
    if (!options.pictures.empty() && !options.checkLayout) {
        std::cerr << "finshot play: --pictures saves the stops that --check-layout judges\n";
        return 2;
    }
    if (options.checkLayout && options.script.empty()) {
        std::cerr << "finshot play: --check-layout judges the screen after each step of a --script\n";
        return 2;
    }
    // A replay leaves here, after the shared option checks and before a server or recording is
    // started.
    if (!options.replay.empty()) return Replay(options);
    std::optional<bot::BotScript> script;
    if (!options.script.empty()) {
        std::string error;
        // Loaded before the server starts, so a bad script ends the command with nothing to shut
        // down.
        script = LoadScript(options, error);
        if (!script) {
            std::cerr << "finshot play: " << error << "\n";
            return 2;
        }
    }

    // Declared before the server, which is given a reference to it, so it is destroyed after the
    // server.
    platform::config::Settings serverSettings;
    std::unique_ptr<server::ReferenceServer> embedded;
    scenes::StartSceneOptions start;
    if (options.host.empty()) {
        try {
            embedded = StartEmbeddedServer(serverSettings);
        } catch (const std::exception& e) {
            std::cerr << "finshot play: the embedded server did not start: " << e.what() << "\n";
            return 1;
        }
        start.host = "127.0.0.1";
        start.httpPort = embedded->HttpPort();
        start.gamePort = embedded->GamePort();
    } else {
        start.host = options.host;
        start.httpPort = options.httpPort;
        start.gamePort = options.gamePort;
    }

    std::unique_ptr<client::record::VisitRecorder> recorder;
    if (!options.record.empty()) {
        // Uses the resolved address, so with the embedded server the header holds the ports the
        // system picked.
        recorder = StartRecording(options.record, {start.host, start.httpPort, start.gamePort}, "finshot play");
        if (!recorder) {
            if (embedded) embedded->Stop();
            return 1;
        }
    }

    engine::App app;
    art::RegisterAll(app.resources());
    scenes::RegisterGameScenes(app, start);

    std::string why;
    auto window = OpenPlayWindow(app, options.headless);
    if (!window) return 1;

    // The bot's runner presses and types as a player would, and quits the game when the
    // script ends.
    bot::BotRunner* runner = nullptr;
    std::unique_ptr<bot::LayoutProbe> layout;
    if (script && options.checkLayout) {
        layout = std::make_unique<bot::LayoutProbe>();
        if (!layout->ready()) {
            std::cerr << "finshot play: --check-layout needs the DejaVu fonts to measure texts (fonts-dejavu-core, or FINSHOT_FONT_DIR)\n";
            return 2;
        }
    }
    // The probe is null without --check-layout. It is passed as a plain pointer, so layout has to
    // stay alive for the whole run.
    if (script) runner = bot::AttachScriptDriver(std::move(*script), layout.get());
    if (layout && !options.pictures.empty()) {
        std::error_code ec;
        // An error here is not reported by itself; it shows up when a picture cannot be saved.
        std::filesystem::create_directories(options.pictures, ec);
        auto* shooter = window.get();
        // The captured window pointer is valid during the run, as the window is reset only
        // afterwards. A picture that fails is reported but does not change the exit status.
        layout->afterCheck = [shooter, dir = std::filesystem::path(options.pictures)](int stop, const std::string& screen) {
            char name[32];
            // Stop 7 on screen "Start" gives stop007-Start.png; the padding keeps the files in
            // order up to stop 999.
            std::snprintf(name, sizeof name, "stop%03d-", stop);
            std::string why;
            if (!shooter->SaveScreenshot((dir / (name + screen + ".png")).string(), why))
                std::cerr << "finshot play: no picture of stop " << stop << ": " << why << "\n";
        };
    }

    app.scenes().LoadScene("Start");
    const auto ran = window->Run(options.frames > 0 ? static_cast<std::uint64_t>(options.frames) : 0, true);
    // Taken while the window still exists.
    if (!options.screenshot.empty() && !window->SaveScreenshot(options.screenshot, why)) {
        std::cerr << "finshot play: no screenshot: " << why << "\n";
        return 1;
    }
    if (options.headless)
        std::cout << "finshot play: " << ran << " frames, scene \"" << app.scenes().ActiveSceneName() << "\""
                  << (options.screenshot.empty() ? "" : ", picture in " + options.screenshot) << std::endl;
    // A script that did not reach its goal failed, whether a step gave up or the frames ran out.
    const bool unfinished = runner && !runner->goalReached();
    // A runner that finished without its goal gave up on a step; one that has not finished was cut
    // off by the frame limit, and only then does raising --frames help.
    if (unfinished && !runner->finished())
        std::cerr << "finshot play: the frames ran out before the script reached its goal (raise --frames)\n";
    // One layout finding fails the run even when the script reached its goal.
    const bool failed = unfinished || (layout && layout->findings() > 0);
    // The server stops last, when the recording is already closed, so its shutdown cannot end up
    // in the recording.
    window.reset();
    recorder.reset();
    if (embedded) embedded->Stop();
    return failed ? 1 : 0;
}

}  // namespace finshot::app
