/*
 * Copies and pastes through SDL when its video subsystem is running, and through a string of this
 * process otherwise.
 */
#include "platform/clipboard/Clipboard.h"

#include "platform/log/Log.h"

#include <SDL.h>

namespace platform::clipboard {

namespace {
std::string& Local() {
    static std::string text;
    return text;
}
bool HasVideo() { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }
}  // namespace

bool SetText(const std::string& text) {
    // Stored even when SDL is used, so GetText can fall back on it when the system clipboard has
    // no text.
    Local() = text;
    if (!HasVideo()) return true;
    if (SDL_SetClipboardText(text.c_str()) != 0) {
        finshot::log::Warn("clipboard: {}", SDL_GetError());
        return false;
    }
    return true;
}

std::string GetText() {
    if (!HasVideo() || !SDL_HasClipboardText()) return Local();
    char* text = SDL_GetClipboardText();
    std::string out = text ? text : "";
    // SDL allocated this text, so SDL must release it after the copy.
    SDL_free(text);
    return out;
}

}  // namespace platform::clipboard
