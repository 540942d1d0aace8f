#pragma once
// Turns downloaded picture bytes (PNG or JPEG) into a sprite with RGBA pixels. Anything
// else, and pictures beyond the limits, give no sprite and a reason, so callers can keep
// what they showed before.
#include "engine/core/Sprite.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

struct PictureLimits {
    std::size_t maxBytes = 8u << 20;  // what a download may weigh
    int maxSide = 4096;               // pixels per side, checked before any pixel is decoded
};

// A decoded sprite, or why there is none (for the log).
using DecodedPicture = std::variant<SpritePtr, std::string>;

DecodedPicture DecodePicture(std::string_view bytes, const std::string& name, const PictureLimits& limits = {});

}  // namespace engine
