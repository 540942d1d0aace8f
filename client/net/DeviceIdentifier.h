#pragma once
// The device's unique identifier as the HTTP API expects it under "deviceid".
#include <functional>
#include <string>

namespace finshot {

struct DeviceIdentifier {
    // The app may install the platform's own identifier here before the first request.
    static std::function<std::string()> provider;
    // provider() when set; otherwise a stable hash of this machine's identity.
    static std::string Get();
};

}  // namespace finshot
