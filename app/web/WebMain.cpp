// The game in a browser page. The page (index.html) passes what it knows as arguments:
//   --host H --http-port P --game-port W   the server that served the page; W is its
//                                          WebSocket game port
//   --device-id ID                         the guest id the page keeps in the browser
//   --script NAME [--var k=v ...]          a bot script run in the page, as `finshot bot`
//   --check-layout 1                       judge each stop of the script's screens (as
//                                          `finshot play --check-layout`)
//   --language CODE                        the texts' language, stored as the player's choice
// The frame loop is the browser's (animation frames); each steps the game in frames of the
// desktop's length, and the engine keeps its fixed 20 ms tick inside them.
#include "client/art/Art.h"
#include "client/bot/BotRunner.h"
#include "client/bot/BotScript.h"
#include "client/bot/LayoutProbe.h"
#include "client/bot/ScriptDriver.h"
#include "client/core/PlatformHooks.h"
#include "client/core/Texts.h"
#include "client/net/DeviceIdentifier.h"
#include "client/scenes/GameScenes.h"
#include "client/ui/Immortal.h"
#include "engine/app/App.h"
#include "engine/object/GameObject.h"
#include "engine/sdl/GameWindow.h"
#include "engine/settings/StoredSettings.h"
#include "platform/clipboard/Clipboard.h"
#include "platform/log/Log.h"
#include "platform/url/OpenUrl.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <iostream>
#include <map>
#include <memory>
#include <string>

namespace {

struct PageOptions {
    std::string host;
    int httpPort = 0;
    int gamePort = 0;
    std::string deviceId;
    std::string script;
    std::map<std::string, std::string> variables;
    bool checkLayout = false;
    std::string language;
};

int Port(const std::string& text) {
    int port = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), port);
    return ec == std::errc{} && end == text.data() + text.size() && port > 0 && port < 65536 ? port : 0;
}

bool Parse(int argc, char** argv, PageOptions& o, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const std::string flag = argv[i];
        if (i + 1 >= argc) {
            error = flag + " needs a value";
            return false;
        }
        const std::string value = argv[++i];
        if (flag == "--host") o.host = value;
        else if (flag == "--http-port") o.httpPort = Port(value);
        else if (flag == "--game-port") o.gamePort = Port(value);
        else if (flag == "--device-id") o.deviceId = value;
        else if (flag == "--script") o.script = value;
        else if (flag == "--check-layout") o.checkLayout = value == "1";
        else if (flag == "--language") o.language = value;
        else if (flag == "--var") {
            const auto eq = value.find('=');
            if (eq == std::string::npos || eq == 0) {
                error = "--var " + value + ": give name=value";
                return false;
            }
            o.variables[value.substr(0, eq)] = value.substr(eq + 1);
        } else {
            error = "unknown argument " + flag;
            return false;
        }
    }
    if (o.host.empty() || o.httpPort == 0 || o.gamePort == 0) {
        error = "the page gave no server address (--host, --http-port, --game-port)";
        return false;
    }
    return true;
}

// Everything the frames need lives as long as the page.
struct Page {
    engine::App app;
    std::unique_ptr<engine::sdl::GameWindow> window;
    finshot::bot::BotRunner* runner = nullptr;
    std::unique_ptr<finshot::bot::LayoutProbe> layout;
    double last = 0;
    double owed = 0;  // seconds of wall clock not yet stepped
};

void Ended(Page& page) {
    emscripten_cancel_main_loop();
    const bool reached = page.runner && page.runner->goalReached() && !(page.layout && page.layout->findings() > 0);
    if (page.runner)
        finshot::log::Info("bot script {} ended: {}", page.runner->script.name, reached ? "goal reached" : "goal not reached");
    // The page shows it and a test reads it.
    EM_ASM({ if (Module.onGameEnded) Module.onGameEnded($0); }, reached ? 1 : 0);
}

// Frames of the desktop's length (1/60 s), as many as the wall clock owes since the last
// animation frame: the game runs the same steps as in a window, whatever the browser's rate.
void Frame(void* arg) {
    constexpr double kFrameSeconds = 1.0 / 60;
    constexpr int kMostFrames = 4;
    Page& page = *static_cast<Page*>(arg);
    const double now = emscripten_get_now() / 1000.0;
    page.owed += now - page.last;
    page.last = now;
    // Fell behind (a tab in the background gets no frames): do not sprint to catch up.
    if (page.owed > kMostFrames * kFrameSeconds) page.owed = kFrameSeconds;
    if (!page.window->PumpEvents()) return Ended(page);
    for (int i = 0; i < kMostFrames && page.owed >= kFrameSeconds; ++i) {
        page.app.Step(kFrameSeconds);
        page.owed -= kFrameSeconds;
        if (page.app.quitRequested()) return Ended(page);
    }
}

}  // namespace

int main(int argc, char** argv) {
    PageOptions options;
    std::string error;
    if (!Parse(argc, argv, options, error)) {
        std::cerr << "finshot: " << error << std::endl;
        return 2;
    }
    std::optional<finshot::bot::BotScript> script;
    if (!options.script.empty()) {
        options.variables.emplace("seconds", "10");
        script = finshot::bot::LoadScript(options.script, options.variables, error);
        if (!script) {
            std::cout << R"({"t":0,"event":"error","reason":")" << error << "\"}" << std::endl;
            return 2;
        }
    }
    if (options.checkLayout && options.script.empty()) {
        std::cerr << "finshot: --check-layout judges the screen after each step of a --script" << std::endl;
        return 2;
    }
    if (!options.language.empty()) {
        auto& settings = engine::StoredSettings::Shared();
        settings.SetString(finshot::texts::kSettingKey, options.language);
        settings.Save();
    }
    if (!options.deviceId.empty()) {
        const std::string id = options.deviceId;
        finshot::DeviceIdentifier::provider = [id] { return id; };
    }

    // Links open in a new tab (SDL's browser form of opening an address); copies go to SDL's
    // clipboard, as on the desktop.
    finshot::PlatformHooks::OpenURL = [](const std::string& url) { platform::url::Open(url); };
    finshot::PlatformHooks::SetClipboardText = [](const std::string& text) {
        finshot::PlatformHooks::copiedText = text;
        platform::clipboard::SetText(text);
    };

    static Page page;  // lives past main: the browser keeps calling Frame
    finshot::art::RegisterAll(page.app.resources());
    finshot::scenes::StartSceneOptions start;
    start.host = options.host;
    start.httpPort = options.httpPort;
    start.gamePort = options.gamePort;
    finshot::scenes::RegisterGameScenes(page.app, start);

    engine::sdl::WindowOptions windowOptions;
    double width = 1280, height = 720;
    emscripten_get_element_css_size("#canvas", &width, &height);
    windowOptions.width = std::max(320, static_cast<int>(width));
    windowOptions.height = std::max(180, static_cast<int>(height));
    page.window = engine::sdl::GameWindow::Open(page.app, windowOptions, error);
    if (!page.window) {
        std::cerr << "finshot: " << error << std::endl;
        return 1;
    }
    page.window->SetMixer([] { return finshot::Immortal::instance ? finshot::Immortal::instance->audioMixer.get() : nullptr; });

    if (script) {
        if (options.checkLayout) {
            page.layout = std::make_unique<finshot::bot::LayoutProbe>();
            if (!page.layout->ready()) {
                std::cerr << "finshot: --check-layout has no font to measure texts with" << std::endl;
                return 2;
            }
        }
        page.runner = finshot::bot::AttachScriptDriver(std::move(*script), page.layout.get());
    }

    page.app.scenes().LoadScene("Start");
    page.last = emscripten_get_now() / 1000.0;
    emscripten_set_main_loop_arg(Frame, &page, 0, 1);
    return 0;
}
