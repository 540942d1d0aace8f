#pragma once
// Real PNG and JPEG bytes for tests that download pictures: a plain picture of one colour
// with a different top-left pixel, so decoding and orientation can both be checked.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace finshot::test {

enum class PictureFormat { Png, Jpeg };

inline std::string PictureBytes(int width, int height, PictureFormat format, std::uint32_t rgba = 0x2080c0ff,
                                std::uint32_t cornerRgba = 0xff0000ff) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) throw std::runtime_error(SDL_GetError());
    auto map = [&](std::uint32_t c) {
        return SDL_MapRGBA(surface->format, c >> 24, (c >> 16) & 0xff, (c >> 8) & 0xff, c & 0xff);
    };
    SDL_FillRect(surface, nullptr, map(rgba));
    SDL_Rect corner{0, 0, std::max(1, width / 4), std::max(1, height / 4)};
    SDL_FillRect(surface, &corner, map(cornerRgba));
    std::vector<char> buffer(static_cast<std::size_t>(width) * height * 4 + 65536);
    SDL_RWops* out = SDL_RWFromMem(buffer.data(), static_cast<int>(buffer.size()));
    const int failed = format == PictureFormat::Png ? IMG_SavePNG_RW(surface, out, 0) : IMG_SaveJPG_RW(surface, out, 0, 95);
    const Sint64 size = SDL_RWtell(out);
    SDL_RWclose(out);
    SDL_FreeSurface(surface);
    if (failed != 0 || size <= 0) throw std::runtime_error(std::string("cannot encode a test picture: ") + IMG_GetError());
    return std::string(buffer.data(), static_cast<std::size_t>(size));
}

}  // namespace finshot::test
