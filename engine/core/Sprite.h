#pragma once
// A picture: size in pixels and optional RGBA pixels (procedural art fills them).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct Sprite {
    std::string name;
    int width = 0;
    int height = 0;
    float pixelsPerUnit = 100.0f;
    std::shared_ptr<const std::vector<std::uint8_t>> rgba;  // width * height * 4, may be empty
};

using SpritePtr = std::shared_ptr<const Sprite>;

}  // namespace engine
