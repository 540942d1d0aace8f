#include "platform/url/OpenUrl.h"

#include "platform/log/Log.h"

#include <SDL.h>

#include <algorithm>

namespace platform::url {

bool IsOpenable(const std::string& address) {
    for (const char* scheme : {"https://", "http://", "mailto:"})
        if (address.rfind(scheme, 0) == 0) {
            // Control characters and blanks never belong in an address the shell sees.
            return std::none_of(address.begin(), address.end(),
                                [](unsigned char c) { return c <= ' ' || c == 0x7f; });
        }
    return false;
}

bool Open(const std::string& address) {
    if (!IsOpenable(address)) {
        finshot::log::Info("open url: {} (no desktop handler)", address);
        return false;
    }
    // Without a window (bots, tests) nothing is launched.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        finshot::log::Info("open url: {}", address);
        return false;
    }
    if (SDL_OpenURL(address.c_str()) != 0) {
        finshot::log::Warn("open url: {}: {}", address, SDL_GetError());
        return false;
    }
    return true;
}

}  // namespace platform::url
