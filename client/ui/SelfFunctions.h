#pragma once
// Operations on its own object for screen controls and animation events to bind to.
#include "engine/object/Component.h"

#include <string>

namespace finshot {

class SelfFunctions : public engine::Component {
public:
    void DestroySelf();
    void DisableSelf();
    void LoadSceneAsync(const std::string& sceneName);
    // Shows this object after seconds, through a DelayedAction on an object of its own (this
    // one may be hidden and so cannot wait itself).
    void EnableSelfDelayed(float seconds);
    void DebugLog(const std::string& msg);
};

}  // namespace finshot
