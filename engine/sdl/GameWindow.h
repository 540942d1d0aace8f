#pragma once
// The play command's window: opens a window (or, headless, an off-screen picture that needs
// no display), makes it the app's render back end, feeds window events to the app's input
// each frame, plays the app's sounds, and saves screenshots.
//
//   std::string why;
//   auto window = engine::sdl::GameWindow::Open(app, {.headless = true}, why);
//   if (!window) { print(why); return 1; }
//   window->Run(300, /*paced=*/true);
//   window->SaveScreenshot("shot.png", why);
#include "engine/core/Math.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Surface;

namespace engine {
class App;
namespace audio {
class AudioMixer;
}
}  // namespace engine

namespace engine::sdl {

class SdlAudio;
class SdlInput;
class SdlRenderBackend;

struct WindowOptions {
    bool headless = false;    // an off-screen picture instead of a window
    int width = 1280;         // window or picture pixels; the game is letterboxed into them
    int height = 720;
    std::string title = "Finshot";
    bool audio = true;        // never opened headless
};

class GameWindow {
public:
    // Null, with a plain reason in error, when it cannot be opened (no display, no renderer).
    static std::unique_ptr<GameWindow> Open(App& app, const WindowOptions& options, std::string& error);
    // Whether a window can be shown here at all.
    static bool HasDisplay();
    // What to tell a player who has no display.
    // How to run without a display, in terms of the command the player typed ("./finshot").
    static std::string NoDisplayHint(const std::string& command = "finshot");

    ~GameWindow();
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    // Hands pending window events to the app's input; false once the app was asked to quit.
    bool PumpEvents();
    // Frames of 1 / targetFrameRate seconds until the app quits or maxFrames ran (0: no
    // limit). Paced frames wait for their slot of wall-clock time. Returns frames run.
    std::uint64_t Run(std::uint64_t maxFrames, bool paced);
    // The last frame drawn, as a PNG file.
    bool SaveScreenshot(const std::string& path, std::string& error);

    // Mixer levels for the sound (music and effects levels of the audio settings).
    void SetMixer(std::function<const audio::AudioMixer*()> mixer);

    bool headless() const { return window_ == nullptr; }
    SdlRenderBackend& backend() { return *backend_; }
    SdlInput& input() { return *input_; }
    SdlAudio* audio() { return audio_.get(); }

private:
    explicit GameWindow(App& app);
    void RefreshOutputSize();

    App& app_;
    SDL_Window* window_ = nullptr;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    bool videoInit_ = false;
    std::shared_ptr<SdlRenderBackend> backend_;
    std::unique_ptr<SdlInput> input_;
    std::unique_ptr<SdlAudio> audio_;
};

}  // namespace engine::sdl
