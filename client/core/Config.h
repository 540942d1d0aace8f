#pragma once
// Build identity: brand and build number, and the money number format.
#include "client/core/NumberFormat.h"
#include "client/core/Platform.h"

#include <map>
#include <string>

namespace finshot::Config {

inline const std::map<Platform, std::string> _brands = {{Platform::ANDROID, "android_tidemark"},
                                                        {Platform::IOS, "ios_brisca"},
                                                        {Platform::WEBGL, "webgl_brisca"},
                                                        {Platform::DEFAULT, "android_tidemark"}};
inline const std::map<Platform, int> _codeVersions = {
    {Platform::ANDROID, 3}, {Platform::IOS, 3}, {Platform::WEBGL, 3}, {Platform::DEFAULT, 3}};

// This client is always the Android build, whatever device it runs on.
const std::string& Brand();
// The client build number compared with the server's version code.
int CodeVersion();

// Amounts: digit groups as the player's language writes them ("." in Vietnamese, "," in
// English); everything else as the invariant format.
const NumberFormat& MoneyFormat();

// The product homepage opened by Global::OpenStore; a build setting (empty: none).
inline std::string Homepage;

}  // namespace finshot::Config
