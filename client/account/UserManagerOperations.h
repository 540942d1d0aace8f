#pragma once
// Sign-in and sign-out operations on the player's profile (the fields are in
// client/core/UserManager.h). Replies are the parsed API answers.
#include "client/core/UserManager.h"
#include "client/net/ResponseBody.h"
#include "platform/typed/Object.h"

#include <optional>
#include <string>

namespace finshot::UserManager {

// The stored-settings key under which the quick sign-in keeps the server's device id.
inline const std::string kDeviceIdKey = "deviceid";
// The social network's picture address for an account id.
inline std::string FacebookPictureHost = "https://graph.facebook.com";

// Quick (device) sign-in reply.
void SetInfo(const platform::typed::Object& obj);
// Password sign-in reply.
void SET_INFO_LOGIN_REGISTER(const platform::typed::Object& obj);
// Social-network sign-in reply (no caller in this client).
void SetInfoFB(const platform::typed::Object& obj);
// What all three share: identity, avatar, then "getcoin", "getmailbox", "getuserquest".
void CommonLogin(const platform::typed::Object& obj);
// Reply handler of "getcoin".
void HandleGetCoinResponse(const ResponseBody& handler);
// Sign-out.
void ResetUser();
// From the "res_set_displayname" reply.
void SET_DISPLAY_NAME(const std::string& _displayname);
// After a purchase pop-up; refreshes the lobby's VIP badge.
void LoadVipBuyGem(int _gem);
// Back in the lobby from a room: shows the avatar again.
void SET_AVATAR_BACKGAME();

// Fills the network layer's profile slots (display name, purchase) with the operations
// above. Idempotent; the sign-in components call it when they are created.
void ConnectProfileLinks();

// Deciphers and parses an API reply; nothing (with a log line) when it is not an
// enciphered JSON object.
std::optional<platform::typed::Object> ParseReply(const ResponseBody& body);

}  // namespace finshot::UserManager
