#pragma once
// Small app operations for screen controls to bind to.
#include "client/core/AppInfo.h"
#include "client/core/PlatformHooks.h"
#include "engine/object/Component.h"

#include <string>

namespace finshot {

class AppFunctions : public engine::Component {
public:
    void SetLastSceneName(const std::string& lastSceneName) { AppInfo::LastSceneName = lastSceneName; }
    void OpenURL(const std::string& url) {
        if (PlatformHooks::OpenURL) PlatformHooks::OpenURL(url);
    }
};

}  // namespace finshot
