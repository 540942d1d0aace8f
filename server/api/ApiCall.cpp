/*
 * Small helpers for the API methods: read a text field from the request, start a success or
 * failure reply, and put a storage error into words for the player.
 */
#include "server/api/ApiCall.h"

namespace finshot::server {

std::string TextField(const Json& request, std::string_view key) {
    const auto it = request.find(key);
    // A missing key, a number such as 7 and an empty string all come back as the same empty text,
    // so a caller cannot tell them apart.
    if (it == request.end() || !it->is_string()) return {};
    return it->get<std::string>();
}

Json Success() {
    // The ordered JSON type keeps insertion order, so message_code comes first and keys added by
    // the caller follow.
    Json reply = Json::object();
    reply["message_code"] = 1;
    reply["message"] = "OK";
    return reply;
}

Json Failure(std::string_view message) {
    Json reply = Json::object();
    reply["message_code"] = 0;
    reply["message"] = message;
    return reply;
}

std::string_view PlayerText(StoreError error) {
    // Without a default branch, compilers can warn when a new StoreError has no text; the return
    // after the switch covers values outside the listed cases.
    switch (error) {
        case StoreError::InvalidUserName: return "User names are 6 to 15 letters, digits, '_', '.' or '-'.";
        case StoreError::InvalidPassword: return "Passwords are 6 to 15 characters.";
        case StoreError::InvalidDisplayName: return "That display name is not allowed.";
        case StoreError::InvalidText: return "That text is not allowed.";
        case StoreError::InvalidDeviceId: return "This device cannot be identified.";
        case StoreError::NameTaken: return "That user name is already taken.";
        case StoreError::WrongCredentials: return "Wrong user name or password.";
        case StoreError::TokenRefused: return "Your session has expired. Please sign in again.";
        case StoreError::NotFound: return "Not found.";
        case StoreError::InsufficientBalance: return "Not enough gems.";
        case StoreError::InvalidAmount: return "That amount is not allowed.";
        case StoreError::AlreadyDone: return "Already done.";
        case StoreError::NotReady: return "Not complete yet.";
        case StoreError::Expired: return "This has expired.";
        case StoreError::LimitReached: return "The limit has been reached.";
        case StoreError::Database: return "The server could not complete the request. Please try again later.";
    }
    return "The server could not complete the request.";
}

}  // namespace finshot::server
