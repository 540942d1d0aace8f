#pragma once
// Helpers for the fields of the game server's replies.
#include "platform/typed/Object.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace finshot::server {
class CatalogueSet;
}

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

// A refused request's reply: {"message_code": 0, "code", "message"}, the message being the
// response-code catalogue's text of the code (for clients that show it rather than the code).
platform::typed::Object Refusal(const CatalogueSet& catalogues, const char* code);

}  // namespace finshot::server::game
