#pragma once
// Scenes by name: builders registered at start-up, loads that replace the active scene at
// the end of a frame, and background loads that report progress first.
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace engine {

// Progress of a background load: rises to 0.9 while loading, then 1 once the new scene is
// active (isDone).
struct SceneLoad {
    std::string sceneName;
    float progress = 0;
    bool isDone = false;
    int framesLeft = 0;
};

class SceneManager {
public:
    using Builder = std::function<void()>;

    void Register(const std::string& name, Builder builder) { builders_[name] = std::move(builder); }
    bool Has(const std::string& name) const { return builders_.count(name) != 0; }

    // Replaces the active scene at the end of this frame. False when no such scene exists.
    bool LoadScene(const std::string& name);
    // Loads over the next frames; the switch happens on a later frame than the one at which
    // progress reached 0.9. Null when no such scene exists.
    std::shared_ptr<const SceneLoad> LoadSceneAsync(const std::string& name);

    const std::string& ActiveSceneName() const;

    // How many frames a background load spends before reaching 0.9.
    void SetBackgroundLoadFrames(int frames) { backgroundFrames_ = frames < 1 ? 1 : frames; }

private:
    friend class App;
    std::map<std::string, Builder> builders_;
    std::string pending_;                       // scene to switch to at the end of this frame
    std::shared_ptr<SceneLoad> background_;     // the background load in progress
    int backgroundFrames_ = 3;
    const std::string* activeName_ = nullptr;   // set by App
};

}  // namespace engine
