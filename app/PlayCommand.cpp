#include "app/PlayCommand.h"

#include "client/art/Art.h"
#include "client/scenes/GameScenes.h"
#include "client/ui/Immortal.h"
#include "engine/app/App.h"
#include "engine/sdl/GameWindow.h"
#include "platform/config/Settings.h"
#include "server/host/ReferenceServer.h"

#include <iostream>
#include <memory>

namespace finshot::app {

namespace {

// The reference server inside this process, on loopback ports the system picks, so a
// `finshot serve` already running elsewhere never collides with it.
std::unique_ptr<server::ReferenceServer> StartEmbeddedServer(platform::config::Settings& settings) {
    server::DeclareServerSettings(settings);
    settings.Set("api.bind", "127.0.0.1");
    settings.Set("game.bind", "127.0.0.1");
    settings.Set("api.port", "0");
    settings.Set("game.port", "0");
    settings.Set("game.ws_port", "0");
    return std::make_unique<server::ReferenceServer>(server::OptionsFromSettings(settings), settings);
}

}  // namespace

int Play(const PlayOptions& options) {
    if (!options.headless && !engine::sdl::GameWindow::HasDisplay()) {
        std::cerr << "finshot play: " << engine::sdl::GameWindow::NoDisplayHint() << "\n";
        return 2;
    }
    if (!options.screenshot.empty() && options.frames <= 0) {
        std::cerr << "finshot play: --screenshot needs --frames N (the picture is taken after N frames)\n";
        return 2;
    }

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
    }

    engine::App app;
    art::RegisterAll(app.resources());
    scenes::RegisterGameScenes(app, start);

    std::string why;
    engine::sdl::WindowOptions windowOptions;
    windowOptions.headless = options.headless;
    auto window = engine::sdl::GameWindow::Open(app, windowOptions, why);
    if (!window) {
        std::cerr << "finshot play: " << why << "\n";
        return 2;
    }
    window->SetMixer([] { return Immortal::instance ? Immortal::instance->audioMixer.get() : nullptr; });

    app.scenes().LoadScene("Start");
    const auto ran = window->Run(options.frames > 0 ? static_cast<std::uint64_t>(options.frames) : 0, true);
    if (!options.screenshot.empty() && !window->SaveScreenshot(options.screenshot, why)) {
        std::cerr << "finshot play: no screenshot: " << why << "\n";
        return 1;
    }
    if (options.headless)
        std::cout << "finshot play: " << ran << " frames, scene \"" << app.scenes().ActiveSceneName() << "\""
                  << (options.screenshot.empty() ? "" : ", picture in " + options.screenshot) << std::endl;
    window.reset();
    if (embedded) embedded->Stop();
    return 0;
}

}  // namespace finshot::app
