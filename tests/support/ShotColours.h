#pragma once
// Saves a window's last frame (or reads a picture file) and counts its distinct colours (4 bits a channel, every third
// pixel): many colours mean a picture, not boxes on a flat fill. With FINSHOT_SHOT_DIR set the
// picture is kept there as `keepName`; otherwise it goes to a temporary file that is removed.
#include "engine/sdl/GameWindow.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <unistd.h>

namespace finshot::test {

// Distinct colours of a picture file; empty when it does not load.
inline std::optional<std::size_t> CountColours(const std::filesystem::path& path) {
    SDL_Surface* loaded = IMG_Load(path.string().c_str());
    if (!loaded) return std::nullopt;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    std::set<std::uint32_t> colours;
    for (int y = 0; y < s->h; y += 3)
        for (int x = 0; x < s->w; x += 3)
            colours.insert(static_cast<std::uint32_t*>(s->pixels)[y * (s->pitch / 4) + x] >> 4 & 0x0f0f0f0f);
    SDL_FreeSurface(s);
    return colours.size();
}

inline std::optional<std::size_t> SaveShotAndCountColours(engine::sdl::GameWindow& window, const std::string& keepName,
                                                          std::string& why) {
    const char* dir = std::getenv("FINSHOT_SHOT_DIR");
    const bool keep = dir && *dir;
    const std::filesystem::path path =
        keep ? std::filesystem::path(dir) / keepName
             : std::filesystem::temp_directory_path() / (std::to_string(::getpid()) + "_" + keepName);
    if (!window.SaveScreenshot(path.string(), why)) return std::nullopt;
    const auto colours = CountColours(path);
    if (!keep) std::filesystem::remove(path);
    if (!colours) why = "the saved picture does not load";
    return colours;
}

}  // namespace finshot::test
