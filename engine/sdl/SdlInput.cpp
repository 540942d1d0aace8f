/*
 * Turns each SDL event into queued calls on the app's input, or into a pause or quit of the app
 * itself. Positions pass through the letterbox handed in with the event, so it must be the one
 * currently on screen. A finger keeps its pointer id in a map from touch down to lift, and a pause
 * flag shared by the focus and background events keeps pauses and resumes paired. Text entry is
 * synced apart from the events, from whichever field has the focus.
 */
#include "engine/sdl/SdlInput.h"

#include "engine/app/App.h"
#include "engine/input/Input.h"

#include <SDL.h>

namespace engine::sdl {

using input::Key;

Key MapKey(SDL_Keycode code) {
    // Works by offset, so the engine's digit keys must stay consecutive: SDLK_7 is 7 past SDLK_0
    // and gives Digit0 + 7.
    if (code >= SDLK_0 && code <= SDLK_9) return static_cast<Key>(static_cast<int>(Key::Digit0) + (code - SDLK_0));
    // SDL puts keypad 0 after keypad 9, so this range starts at 1 and keypad 0 has its own case
    // below.
    if (code >= SDLK_KP_1 && code <= SDLK_KP_9) return static_cast<Key>(static_cast<int>(Key::Digit1) + (code - SDLK_KP_1));
    switch (code) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK: return Key::Back;
        case SDLK_RETURN: return Key::Return;
        case SDLK_KP_ENTER: return Key::KeypadEnter;
        case SDLK_BACKSPACE: return Key::Backspace;
        case SDLK_DELETE: return Key::Delete;
        case SDLK_TAB: return Key::Tab;
        case SDLK_SPACE: return Key::Space;
        case SDLK_LEFT: return Key::Left;
        case SDLK_RIGHT: return Key::Right;
        case SDLK_UP: return Key::Up;
        case SDLK_DOWN: return Key::Down;
        case SDLK_HOME: return Key::Home;
        case SDLK_END: return Key::End;
        case SDLK_KP_0: return Key::Digit0;
        default: return Key::None;
    }
}

int SdlInput::PointerFor(SDL_FingerID finger, bool allocate) {
    if (auto it = fingers_.find(finger); it != fingers_.end()) return it->second;
    // Only a touch down may claim a slot; a move or lift of an unknown finger gets -1 and is
    // dropped by Handle.
    if (!allocate) return -1;
    // The lowest free slot, so ids stay small and pointer 0 stays the mouse.
    auto taken = [this](int id) {
        for (auto& [f, p] : fingers_)
            if (p == id) return true;
        return false;
    };
    int id = 1;
    while (taken(id)) ++id;
    fingers_[finger] = id;
    return id;
}

bool SdlInput::Handle(const SDL_Event& e, const Letterbox& box) {
    auto& in = input::Input::Of(app_);
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // Touches arrive as fingers too; the copies SDL makes as mouse clicks are dropped.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return false;
            Vec2 p = box.ToEngine({float(e.button.x), float(e.button.y)});
            if (e.type == SDL_MOUSEBUTTONDOWN) in.QueuePointerDown(p, 0);
            else in.QueuePointerUp(p, 0);
            return true;
        }
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) return false;
            in.QueuePointerMove(box.ToEngine({float(e.motion.x), float(e.motion.y)}), 0);
            return true;
        case SDL_MOUSEWHEEL: {
            int mx = 0, my = 0;
            SDL_GetMouseState(&mx, &my);
            // SDL negates the amounts when the system scrolls in the flipped direction;
            // multiplying by -1 turns them back.
            const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            in.QueueScroll(box.ToEngine({float(mx), float(my)}), Vec2{float(e.wheel.x), float(e.wheel.y)} * flip);
            return true;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // SDL gives finger positions as fractions of the window, so 0.5 in a 1280 wide window
            // becomes 640 before the letterbox is applied.
            Vec2 p = box.ToEngine({e.tfinger.x * box.window.x, e.tfinger.y * box.window.y});
            int id = PointerFor(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
            if (id < 0) return false;
            if (e.type == SDL_FINGERDOWN) in.QueuePointerDown(p, id);
            else if (e.type == SDL_FINGERMOTION) in.QueuePointerMove(p, id);
            else {
                in.QueuePointerUp(p, id);
                // The slot is freed only after the lift is queued under its id; a finger left in
                // the map would hold its id for good.
                fingers_.erase(e.tfinger.fingerId);
            }
            return true;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            Key key = MapKey(e.key.keysym.sym);
            if (key == Key::None) return false;
            if (e.type == SDL_KEYDOWN) in.QueueKeyDown(key);
            else in.QueueKeyUp(key);
            return true;
        }
        case SDL_TEXTINPUT: in.QueueText(e.text.text); return true;
        case SDL_WINDOWEVENT:
            // Losing focus and going to the background can both come for one switch away; the flag
            // lets only the first call Pause(true), and likewise only the first return resumes.
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && !paused_) {
                paused_ = true;
                app_.Pause(true);
                return true;
            }
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED && paused_) {
                paused_ = false;
                app_.Pause(false);
                return true;
            }
            return false;
        case SDL_APP_WILLENTERBACKGROUND:
            if (!paused_) {
                paused_ = true;
                app_.Pause(true);
            }
            return true;
        case SDL_APP_DIDENTERFOREGROUND:
            if (paused_) {
                paused_ = false;
                app_.Pause(false);
            }
            return true;
        case SDL_QUIT: app_.Quit(); return true;
        default: return false;
    }
}

void SdlInput::SyncTextEntry() {
    auto* in = input::Input::Find(app_);
    bool want = in && in->focusedField() != nullptr;
    // The platform is called only when the wish changes, not on each frame. No input object counts
    // as no focused field.
    if (want == textOn_) return;
    textOn_ = want;
    if (want) SDL_StartTextInput();
    else SDL_StopTextInput();
}

}  // namespace engine::sdl
