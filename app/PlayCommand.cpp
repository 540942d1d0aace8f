#include "app/PlayCommand.h"

#include "client/core/Network.h"
#include "client/scenes/StartScene.h"
#include "engine/app/App.h"
#include "engine/app/HeadlessDriver.h"

#include <iostream>

namespace finshot::app {

namespace {
constexpr int kHeadlessDefaultFrames = 180;  // three seconds of game time at 60 fps
}

int Play(const PlayOptions& options) {
    if (!options.screenshot.empty()) {
        std::cerr << "finshot play: --screenshot needs the window, which is not built yet\n";
        return 2;
    }
    // Until the window exists the client always runs headless, and says so.
    std::cout << "finshot play: no window yet; running the client headless" << std::endl;

    engine::App app;
    scenes::StartSceneOptions start;
    start.host = options.host.empty() ? "127.0.0.1" : options.host;
    scenes::RegisterStartScene(app, start);
    app.scenes().LoadScene("Start");

    engine::HeadlessDriver driver(app);
    driver.SetPaced(true);
    const int frames = options.frames > 0 ? options.frames : kHeadlessDefaultFrames;
    const auto ran = driver.Run(static_cast<std::uint64_t>(frames));

    std::cout << "scene \"" << app.scenes().ActiveSceneName() << "\" after " << ran << " frames; "
              << "game server " << (Network::GameServerProxy().empty() ? "(no directory)" : Network::GameServerProxy())
              << ", HTTP API " << (Network::Server().empty() ? "(no directory)" : Network::Server()) << std::endl;
    return Network::Server().empty() ? 1 : 0;
}

}  // namespace finshot::app
