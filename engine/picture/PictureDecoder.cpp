/*
 * Turns encoded picture bytes into a Sprite by checking weight, signature and declared size in
 * turn, then letting SDL_image decode and copying the pixels out. The header is parsed by hand so
 * that the side limit applies before the decoder allocates anything, and the decoded size must
 * agree with it afterwards. Each failed check returns a reason string in place of the sprite.
 */
#include "engine/picture/PictureDecoder.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace engine {
namespace {

struct Size {
    int width = 0;
    int height = 0;
};

// char may be signed, so the cast makes 0xFF read as 255 and not -1.
unsigned Byte(std::string_view b, std::size_t at) { return static_cast<unsigned char>(b[at]); }

// Reads the highest byte first: 00 00 01 00 gives 256. The caller must make sure four bytes exist
// at that position.
std::uint32_t Be32(std::string_view b, std::size_t at) {
    return (Byte(b, at) << 24) | (Byte(b, at + 1) << 16) | (Byte(b, at + 2) << 8) | Byte(b, at + 3);
}

bool IsPng(std::string_view b) { return b.size() >= 8 && b.substr(0, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8); }
bool IsJpeg(std::string_view b) { return b.size() >= 3 && Byte(b, 0) == 0xFF && Byte(b, 1) == 0xD8 && Byte(b, 2) == 0xFF; }

// The size a PNG declares in its first chunk.
std::optional<Size> PngSize(std::string_view b) {
    // The 8-byte signature, 4-byte chunk length and 4-byte type put the width at 16 and the height
    // at 20, so 24 bytes are needed.
    if (b.size() < 24 || b.substr(12, 4) != "IHDR") return std::nullopt;
    const std::uint32_t w = Be32(b, 16), h = Be32(b, 20);
    // Larger values would not fit the int fields of Size.
    if (w == 0 || h == 0 || w > 0x7fffffff || h > 0x7fffffff) return std::nullopt;
    return Size{static_cast<int>(w), static_cast<int>(h)};
}

// The size in a JPEG's start-of-frame segment, found by walking the segments before it.
std::optional<Size> JpegSize(std::string_view b) {
    // Starts after the two-byte start-of-image marker. On each round at must point to the 0xFF
    // that opens a marker; anything else means the walk has lost its place.
    std::size_t at = 2;
    while (at + 4 <= b.size()) {
        if (Byte(b, at) != 0xFF) return std::nullopt;
        const unsigned marker = Byte(b, at + 1);
        if (marker == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        // These markers stand alone with no length field, so only their two bytes are skipped.
        if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            at += 2;
            continue;
        }
        // The length counts its own two bytes but not the marker, so less than 2 is invalid. A
        // segment at 2 with length 16 puts the next marker at 2 + 2 + 16 = 20.
        const std::size_t length = (Byte(b, at + 2) << 8) | Byte(b, at + 3);
        if (length < 2) return std::nullopt;
        // The range C0 to CF holds the frame headers, except C4 (Huffman tables), C8 (reserved)
        // and CC (arithmetic coding).
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            // After marker and length come one byte of sample precision, then height before width,
            // two bytes each, which makes nine bytes from at.
            if (at + 9 > b.size()) return std::nullopt;
            const int h = static_cast<int>((Byte(b, at + 5) << 8) | Byte(b, at + 6));
            const int w = static_cast<int>((Byte(b, at + 7) << 8) | Byte(b, at + 8));
            if (w == 0 || h == 0) return std::nullopt;
            return Size{w, h};
        }
        if (marker == 0xDA || marker == 0xD9) return std::nullopt;  // image data before any frame
        at += 2 + length;
    }
    return std::nullopt;
}

using SurfacePtr = std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)>;

}  // namespace

DecodedPicture DecodePicture(std::string_view bytes, const std::string& name, const PictureLimits& limits) {
    if (bytes.empty()) return std::string("no bytes");
    if (bytes.size() > limits.maxBytes)
        return "too large: " + std::to_string(bytes.size()) + " bytes (limit " + std::to_string(limits.maxBytes) + ")";
    std::optional<Size> declared;
    if (IsPng(bytes))
        declared = PngSize(bytes);
    else if (IsJpeg(bytes))
        declared = JpegSize(bytes);
    else
        return std::string("not a PNG or JPEG picture");
    if (!declared) return std::string("the picture's header is damaged");
    // A small file can declare a huge picture; refuse it before decoding allocates it.
    if (declared->width > limits.maxSide || declared->height > limits.maxSide)
        return "too large: " + std::to_string(declared->width) + "x" + std::to_string(declared->height) +
               " (limit " + std::to_string(limits.maxSide) + " per side)";

    // SDL reads straight from the caller's bytes without copying, so they must stay valid until
    // loading ends. The size is passed as an int, which the default limit of 8 MiB fits easily.
    SDL_RWops* in = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!in) return std::string("cannot read the bytes: ") + SDL_GetError();
    // The 1 hands the stream to SDL_image, which closes it even when decoding fails.
    SurfacePtr loaded(IMG_Load_RW(in, 1), SDL_FreeSurface);
    if (!loaded) return std::string("cannot decode: ") + IMG_GetError();
    // The decoder may return a palette or 24-bit surface. RGBA32 means bytes in the order R, G, B,
    // A on any machine.
    SurfacePtr rgba(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0), SDL_FreeSurface);
    if (!rgba) return std::string("cannot convert: ") + SDL_GetError();
    if (rgba->w != declared->width || rgba->h != declared->height) return std::string("the picture's size is inconsistent");

    // Sprite rows are packed, while the surface's pitch may include padding, so rows are copied
    // one by one. A 3-pixel row takes 12 bytes whatever the pitch.
    const std::size_t row = static_cast<std::size_t>(rgba->w) * 4;
    auto pixels = std::make_shared<std::vector<std::uint8_t>>(row * static_cast<std::size_t>(rgba->h));
    // Some surfaces expose valid pixels only while locked, so the copy stays between lock and
    // unlock.
    if (SDL_MUSTLOCK(rgba.get())) SDL_LockSurface(rgba.get());
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(pixels->data() + row * static_cast<std::size_t>(y),
                    static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::size_t>(y) * rgba->pitch, row);
    if (SDL_MUSTLOCK(rgba.get())) SDL_UnlockSurface(rgba.get());

    auto sprite = std::make_shared<Sprite>();
    sprite->name = name;
    sprite->width = rgba->w;
    sprite->height = rgba->h;
    sprite->rgba = std::move(pixels);
    return SpritePtr(std::move(sprite));
}

}  // namespace engine
