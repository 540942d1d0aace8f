#pragma once
// The server directory: where the HTTP API and the game server are, per platform.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace finshot {

struct Sfsproxy {  // host ":" port
    std::string android, ios, webgl;
};

struct Apiproxy {  // base URL ending in "/"
    std::string android, ios, webgl;
};

struct NetworkModel {
    std::string message;
    std::int32_t message_code = 0;
    Sfsproxy sfsproxy;
    Apiproxy apiproxy;
    std::string slot;
    std::string facebook;
    std::string onesignal_android;
    std::string onesignal_ios;
    std::string iapkey;

    // Missing properties stay empty; text that is not JSON, or a property of the wrong type,
    // gives nothing.
    static std::optional<NetworkModel> Parse(std::string_view json);
};

}  // namespace finshot
