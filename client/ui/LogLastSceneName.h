#pragma once
// Records the scene being left: when its object goes with the scene, the active scene's name
// becomes the session's last scene name.
#include "client/core/AppInfo.h"
#include "engine/object/Component.h"

namespace finshot {

class LogLastSceneName : public engine::Component {
public:
    void OnDestroy() override { AppInfo::LastSceneName = AppInfo::ActiveSceneName(); }
};

}  // namespace finshot
