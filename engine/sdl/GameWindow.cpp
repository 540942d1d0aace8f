/*
 * Ties an App to SDL: picks an output, draws into it, and steps the app through a frame loop. Open
 * builds either a window or an in-memory picture with a renderer, wraps that in a back end and
 * installs it in the app's Renderer. Run then alternates PumpEvents with App::Step, while sound
 * and text entry follow from the back end's after-frame callback. The destructor detaches the back
 * end before it frees the SDL objects beneath.
 */
#include "engine/sdl/GameWindow.h"

#include "engine/app/App.h"
#include "engine/render/Renderer.h"
#include "engine/sdl/SdlAudio.h"
#include "engine/sdl/SdlInput.h"
#include "engine/sdl/SdlRenderBackend.h"
#include "platform/log/Log.h"

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace engine::sdl {

namespace {
// SDL reports no driver until video is initialised, so call this after SDL_InitSubSystem. The
// drivers named here can initialise without a screen to show a window on.
bool RealVideoDriver() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0 &&
           std::strcmp(driver, "evdev") != 0;
}
}  // namespace

GameWindow::GameWindow(App& app) : app_(app) {}

bool GameWindow::HasDisplay() {
    // Nothing to ask for without a display server named: probing would only print the video
    // drivers' complaints (XDG_RUNTIME_DIR and the like) for the player to wonder about.
    const auto set = [](const char* name) { const char* v = std::getenv(name); return v && *v; };
    if (!set("DISPLAY") && !set("WAYLAND_DISPLAY") && !set("SDL_VIDEODRIVER")) return false;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    bool real = RealVideoDriver();
    // SDL counts subsystem initialisations, so this undoes only the probe's own and leaves an open
    // window's video running.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return real;
}

std::string GameWindow::NoDisplayHint(const std::string& command) {
    return "no display to open a window on. Run headless, e.g. `" + command +
           " play --headless --frames 300 --screenshot shot.png`, or start a virtual display: `xvfb-run -a " + command +
           " play`";
}

std::unique_ptr<GameWindow> GameWindow::Open(App& app, const WindowOptions& options, std::string& error) {
    std::unique_ptr<GameWindow> w(new GameWindow(app));
    const int width = options.width > 0 ? options.width : 1280;
    const int height = options.height > 0 ? options.height : 720;
    // Smooth scaling costs the software renderer about a third of a busy frame; keep it for
    // windows, where a GPU usually does it.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, options.headless ? "0" : "1");
    if (options.headless) {
        // A software renderer on a picture in memory: no video driver involved.
        w->surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
        if (w->surface_) w->renderer_ = SDL_CreateSoftwareRenderer(w->surface_);
        if (!w->renderer_) {
            error = std::string("cannot make an off-screen picture: ") + SDL_GetError();
            return nullptr;
        }
    } else {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0 || !RealVideoDriver()) {
            if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_QuitSubSystem(SDL_INIT_VIDEO);
            error = NoDisplayHint();
            return nullptr;
        }
        // From here the destructor owes SDL a matching quit; the early returns below rely on it to
        // release whatever was made so far.
        w->videoInit_ = true;
        w->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                      height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!w->window_) {
            error = std::string("cannot open a window: ") + SDL_GetError() + ". " + NoDisplayHint();
            return nullptr;
        }
        w->renderer_ = SDL_CreateRenderer(w->window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        if (!w->renderer_) w->renderer_ = SDL_CreateRenderer(w->window_, -1, SDL_RENDERER_SOFTWARE);
        if (!w->renderer_) {
            error = std::string("cannot draw in the window: ") + SDL_GetError();
            return nullptr;
        }
    }
    auto& renderer = render::Renderer::Of(app);
    w->backend_ = std::make_shared<SdlRenderBackend>(w->renderer_, renderer.screenSize());
    w->backend_->SetShowFrames(!options.headless);
    w->input_ = std::make_unique<SdlInput>(app);
    if (options.audio && !options.headless) {
        w->audio_ = std::make_unique<SdlAudio>();
        if (!w->audio_->Open()) w->audio_.reset();
    }
    // Moving the unique_ptr out to the caller leaves the object where it is, so the captured
    // pointer stays good for the window's lifetime.
    GameWindow* self = w.get();
    w->backend_->SetAfterFrame([self] {
        if (self->audio_) self->audio_->Update(self->app_);
        if (self->window_) self->input_->SyncTextEntry();
    });
    w->RefreshOutputSize();
    renderer.SetBackend(w->backend_);
    return w;
}

GameWindow::~GameWindow() {
    // Detach only if the app still draws through this back end; one installed later stays in
    // place. backend_ is null when Open failed early.
    if (auto* renderer = render::Renderer::Find(app_); renderer && backend_ && &renderer->backend() == backend_.get())
        renderer->SetBackend(nullptr);
    audio_.reset();
    // The back end works on renderer_, so it goes first; the renderer in turn goes before the
    // surface or window it draws on.
    backend_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
    if (window_) SDL_DestroyWindow(window_);
    if (videoInit_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void GameWindow::RefreshOutputSize() {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) == 0) backend_->SetOutputSize({float(w), float(h)});
}

void GameWindow::SetMixer(std::function<const audio::AudioMixer*()> mixer) {
    if (audio_) audio_->SetMixer(std::move(mixer));
}

bool GameWindow::PumpEvents() {
    if (window_) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) RefreshOutputSize();
            if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_EXPOSED) backend_->Invalidate();
            // Events come in window points, which differ from drawn pixels on high-density screens.
            int w = 0, h = 0;
            // Asked afresh for each event, since a resize may be in the same batch. On a 2x screen
            // a 1280x720 window has 2560x1440 drawn pixels, yet a click in its centre arrives as
            // (640, 360), so the letterbox is fitted to points here.
            SDL_GetWindowSize(window_, &w, &h);
            input_->Handle(e, Letterbox::Fit(backend_->letterbox().logical, {float(w), float(h)}));
        }
    }
    return !app_.quitRequested();
}

std::uint64_t GameWindow::Run(std::uint64_t maxFrames, bool paced) {
    using Clock = std::chrono::steady_clock;
    // Read once: a targetFrameRate changed during the run does not alter this step. Each Step gets
    // the same dt however long the frame really took.
    const double dt = 1.0 / (app_.targetFrameRate > 0 ? app_.targetFrameRate : 60);
    auto next = Clock::now();
    auto reported = next;
    std::uint64_t ran = 0, reportedFrames = 0;
    while ((maxFrames == 0 || ran < maxFrames) && PumpEvents()) {
        app_.Step(dt);
        ++ran;
        if (const auto now = Clock::now(); now - reported >= std::chrono::seconds(5)) {
            finshot::log::Debug("window: {:.1f} frames a second", double(ran - reportedFrames) / std::chrono::duration<double>(now - reported).count());
            reported = now;
            reportedFrames = ran;
        }
        if (paced) {
            // Deadlines advance from the previous deadline, not from now, so small oversleeps do
            // not add up. At 60 frames a second a 100 ms stall is made up by about six frames
            // without sleep; a 300 ms stall passes the limit and restarts the schedule.
            next += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(dt));
            auto now = Clock::now();
            if (next > now) std::this_thread::sleep_until(next);
            else if (now - next > std::chrono::milliseconds(250)) next = now;  // fell behind: do not sprint
        }
    }
    return ran;
}

bool GameWindow::SaveScreenshot(const std::string& path, std::string& error) {
    if (backend_->framesPresented() == 0) {
        error = "no frame has been drawn yet";
        return false;
    }
    return backend_->SavePng(path, error);
}

}  // namespace engine::sdl
