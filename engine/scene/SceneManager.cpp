/*
 * Checks scene requests against the registered names and records them; the builders are not run
 * here.
 */
#include "engine/scene/SceneManager.h"

#include "platform/log/Log.h"

namespace engine {

bool SceneManager::LoadScene(const std::string& name) {
    if (!Has(name)) {
        finshot::log::Error("scene '{}' is not registered", name);
        return false;
    }
    // Another request before the switch overwrites this one, so the last name wins.
    pending_ = name;
    return true;
}

std::shared_ptr<const SceneLoad> SceneManager::LoadSceneAsync(const std::string& name) {
    if (!Has(name)) {
        finshot::log::Error("scene '{}' is not registered", name);
        return nullptr;
    }
    // A new background load replaces the previous one here, while earlier callers keep their own
    // progress object.
    background_ = std::make_shared<SceneLoad>();
    background_->sceneName = name;
    background_->framesLeft = backgroundFrames_;
    return background_;
}

const std::string& SceneManager::ActiveSceneName() const {
    // Static, so the returned reference stays valid when no scene is active.
    static const std::string none;
    return activeName_ ? *activeName_ : none;
}

}  // namespace engine
