#pragma once
// Helpers for the fields of the game server's replies.
#include "platform/typed/Object.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace finshot::server::game {

// Stored amounts are 64-bit; the client reads these fields as 32-bit ints, so they are
// clamped rather than wrapped.
inline std::int32_t ToInt(std::int64_t v) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

// The client reads these with its utf getter, which takes a long text too.
inline void PutJsonText(platform::typed::Object& p, std::string key, const std::string& json) {
    if (json.size() <= platform::typed::kMaxUtfStringBytes)
        p.PutUtfString(std::move(key), json);
    else
        p.PutText(std::move(key), json);
}

}  // namespace finshot::server::game
