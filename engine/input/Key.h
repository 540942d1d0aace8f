#pragma once
// Keys the game listens to. The platform back end maps its key codes onto these; keys it
// cannot map are dropped. Back is the device's back key (Escape on a keyboard).
#include <cstdint>

namespace engine::input {

enum class Key : std::uint8_t {
    None,
    Escape,
    Back = Escape,
    Return,
    KeypadEnter,
    Backspace,
    Delete,
    Tab,
    Space,
    Left,
    Right,
    Up,
    Down,
    Home,
    End,
    // The number keys of the main row and of the keypad alike.
    Digit0,
    Digit1,
    Digit2,
    Digit3,
    Digit4,
    Digit5,
    Digit6,
    Digit7,
    Digit8,
    Digit9,
    Count,
};

}  // namespace engine::input
