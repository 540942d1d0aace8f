#pragma once
// Which platform this build is for, and where the player came from.
#include "client/core/Platform.h"

#include <map>
#include <string>

namespace engine {
class Scene;
}

namespace finshot::AppInfo {

// Every per-platform table of the client is read with this key.
inline constexpr Platform CurrentPlatform = Platform::ANDROID;
inline const std::map<Platform, std::string> _platformStrings = {
    {Platform::ANDROID, "android"}, {Platform::IOS, "ios"}, {Platform::WEBGL, "webgl"}, {Platform::DEFAULT, "webgl"}};
const std::string& PlatformString();

// The scene the player came from; empty on the first visit to the lobby.
inline std::string LastSceneName;

// The currently active scene of the running app.
engine::Scene& ActiveScene();
const std::string& ActiveSceneName();

void RestoreInitialValues();

}  // namespace finshot::AppInfo
