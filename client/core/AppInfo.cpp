/*
 * Looks up the platform text under CurrentPlatform and forwards scene queries to the running app;
 * the reset empties LastSceneName, as before the first lobby visit.
 */
#include "client/core/AppInfo.h"

#include "engine/app/App.h"
#include "engine/object/GameObject.h"
#include "engine/scene/Scene.h"

namespace finshot::AppInfo {

const std::string& PlatformString() { return _platformStrings.at(CurrentPlatform); }

engine::Scene& ActiveScene() { return engine::App::Current().activeScene(); }
const std::string& ActiveSceneName() { return engine::App::Current().scenes().ActiveSceneName(); }

void RestoreInitialValues() { LastSceneName.clear(); }

}  // namespace finshot::AppInfo
