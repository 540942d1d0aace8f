#pragma once
// The loading panel that covers a scene change and shows its progress. One per run, kept
// across scene loads; a later copy removes itself when created. Put it on an object that
// stays active: the panel is a separate object that it shows and hides.
#include "engine/object/Component.h"
#include "engine/routine/Routine.h"

#include <string>

namespace engine {
class GameObject;
namespace ui {
class Image;
class Slider;
class Text;
}  // namespace ui
}  // namespace engine

namespace finshot {

class LoadLevel : public engine::Component {
public:
    static inline LoadLevel* Instance = nullptr;

    engine::GameObject* loadingPanel = nullptr;
    engine::ui::Slider* progressBar = nullptr;
    engine::ui::Image* slide = nullptr;  // fill mirrors the progress
    engine::ui::Text* content = nullptr;  // caption
    bool isShowAds = false;               // the advertisement check of this load is still due

    void Awake() override;
    void OnDestroy() override;

    // Shows the panel and loads the scene in the background. The panel stays up until the
    // new scene hides it.
    void ShowLoadingPanel(const std::string& _sceneName, const std::string& _content);
    void ShowLoadingPanel(const std::string& _sceneName) { ShowLoadingPanel(_sceneName, ""); }
    void HideLoadingPanel();
    void ShowTextLoading(const std::string& _content);

private:
    engine::Routine Load(std::string sceneName);
    void SetProgress(float value);

    engine::RoutineHandle loading_;
};

}  // namespace finshot
