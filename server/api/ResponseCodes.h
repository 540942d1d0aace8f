#pragma once
// The "code" texts of the sign-in and registration replies. The client turns a code into a
// message through the response-code catalogue, so each must have a row there.
#include <string_view>

namespace finshot::server::code {

inline constexpr std::string_view kWrongCredentials = "lobby_failed_024";  // also every other refused sign-in
inline constexpr std::string_view kRegistered = "lobby_ok_113";
inline constexpr std::string_view kNameTaken = "lobby_failed_025";
inline constexpr std::string_view kBadUserName = "lobby_failed_026";
inline constexpr std::string_view kBadPassword = "lobby_failed_027";
inline constexpr std::string_view kRegisterFailed = "lobby_failed_028";  // storage failure
inline constexpr std::string_view kSessionExpired = "lobby_failed_029";  // access token refused

}  // namespace finshot::server::code
