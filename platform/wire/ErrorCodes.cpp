/*
 * Turns the numeric code of a refused request and its parameters into an English sentence, by
 * picking a template from a constant table and filling its numbered placeholders.
 */
#include "platform/wire/ErrorCodes.h"

#include <array>
#include <string_view>

namespace platform::wire {

namespace {
// A code is the index of its text, so the order matters: entry 20, "Room {0} is full", belongs to
// kRoomFull = 20. A new text goes at the end, and the array size must grow with it; inserting one
// in the middle would shift the message of every later code.
constexpr std::array<std::string_view, 43> kTexts = {
    "Client API version is obsolete: {0}; required version: {1}",
    "Requested zone {0} does not exist",
    "User name {0} is not recognized",
    "Wrong password for user {0}",
    "User {0} is banned",
    "Zone {0} is full",
    "User {0} is already logged in zone {1}",
    "The server is full",
    "Zone {0} is currently inactive",
    "User name {0} contains bad words; filtered: {1}",
    "Guest users not allowed in zone {0}",
    "IP address {0} is banned",
    "A room with the same name already exists: {0}",
    "Requested group is not available - room: {0}; group: {1}",
    "Bad room name length - min: {0}; max: {1}; passed name length: {2}",
    "Room name contains bad words: {0}",
    "Zone is full; can't add rooms anymore",
    "You have exceeded the number of rooms that you can create per session: {0}",
    "Room creation failed, wrong parameter: {0}",
    "User {0} already joined in room",
    "Room {0} is full",
    "Wrong password for room {0}",
    "Requested room does not exist",
    "Room {0} is locked",
    "Group {0} is already subscribed",
    "Group {0} does not exist",
    "Group {0} is not subscribed",
    "Group {0} does not exist",
    "{0}",
    "Room {0} cannot be renamed",
    "Password state of room {0} cannot be changed",
    "Capacity of room {0} cannot be changed",
    "No player slot available in room {0}",
    "No spectator slot available in room {0}",
    "Room {0} is not a game room",
    "User is not joined in room {0}",
    "Buddy list could not be loaded: {0}",
    "Buddy list is full; size: {0}",
    "Cannot block an offline buddy: {0}",
    "Too many buddy variables; limit: {0}",
    "Game access denied: {0}",
    "No room matches the quick join criteria",
    "Invitation reply is invalid or late",
};
}  // namespace

std::string ErrorText(int code, const std::vector<std::string>& params) {
    // Negative codes and codes from 43 up have no text and become a plain number, such as "Error
    // 43"; their parameters are dropped.
    if (code < 0 || code >= static_cast<int>(kTexts.size())) return "Error " + std::to_string(code);
    std::string text(kTexts[static_cast<std::size_t>(code)]);
    for (std::size_t i = 0; i < params.size(); ++i) {
        const std::string mark = "{" + std::to_string(i) + "}";
        // The search resumes behind the inserted text, so a parameter that contains its own mark,
        // such as "{0}" for {0}, is not replaced again and the loop ends.
        for (auto at = text.find(mark); at != std::string::npos; at = text.find(mark, at + params[i].size()))
            text.replace(at, mark.size(), params[i]);
    }
    return text;
}

}  // namespace platform::wire
