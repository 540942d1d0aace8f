#pragma once
// What a web request received: the body as text and as bytes.
#include <cstdint>
#include <span>
#include <string>

namespace finshot {

struct ResponseBody {
    std::string text;

    std::span<const std::uint8_t> bytes() const {
        return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
    }
};

}  // namespace finshot
