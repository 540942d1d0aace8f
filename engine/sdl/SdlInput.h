#pragma once
// Window events into the engine: mouse (pointer 0) and touch (pointer 1 + finger slot) to
// pointer events in engine screen pixels, keys to engine keys (Escape and the device back
// key are Back), typed text to the focused field, focus loss as an app pause, closing the
// window as quit.
#include "engine/input/Key.h"
#include "engine/sdl/Letterbox.h"

#include <SDL_events.h>

#include <map>

namespace engine {
class App;
}

namespace engine::sdl {

// The engine key for an SDL key code; Key::None for keys the game does not use.
input::Key MapKey(SDL_Keycode code);

class SdlInput {
public:
    explicit SdlInput(App& app) : app_(app) {}

    // Hands one event to the app's input; true when it was used.
    bool Handle(const SDL_Event& event, const Letterbox& box);
    // Starts or stops the platform's text entry to match the focused field (once a frame).
    void SyncTextEntry();
    bool paused() const { return paused_; }

private:
    int PointerFor(SDL_FingerID finger, bool allocate);

    App& app_;
    std::map<SDL_FingerID, int> fingers_;
    bool paused_ = false;
    bool textOn_ = false;
};

}  // namespace engine::sdl
