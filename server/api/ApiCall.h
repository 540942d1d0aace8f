#pragma once
// One deciphered API request as the methods see it, and the helpers they build replies with.
#include "server/store/Storage.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace finshot::server {

using Json = nlohmann::ordered_json;

struct ApiCall {
    const Json& request;      // the whole object the client sent
    AccountId account = 0;    // the token's account; 0 for methods open to everyone
    std::string_view address; // the peer's IP address, for per-address limits
};

// The text under `key`, or empty when it is absent or not a JSON string (the client sends
// every value as a string).
std::string TextField(const Json& request, std::string_view key);

// {"message_code": 1, "message": "OK"}: extra keys follow.
Json Success();
// {"message_code": 0, "message": message}.
Json Failure(std::string_view message);

// A storage failure in words a player can read; the details stay in the server log.
std::string_view PlayerText(StoreError error);

}  // namespace finshot::server
