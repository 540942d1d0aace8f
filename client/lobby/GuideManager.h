#pragma once
// The guide: a tabbed help panel. Its pages are laid out with the scene, except the fish
// page, whose entries take each fish's multiplier and name from the fish catalogue the
// first time the guide opens.
#include "client/lobby/MenuFeatures.h"
#include "engine/core/Sprite.h"
#include "engine/object/Component.h"

#include <vector>

namespace engine {
class GameObject;
namespace ui {
class Image;
}
}  // namespace engine

namespace finshot {

class GuideManager : public engine::Component, public IMenuGuide {
public:
    static inline GuideManager* Instance = nullptr;

    engine::GameObject* guidePanel = nullptr;      // child 1: the close button
    std::vector<engine::ui::Image*> listTabBtn;     // child 0 of each: its label
    engine::SpritePtr spriteTabDefault;
    engine::SpritePtr spriteTabActive;
    std::vector<engine::GameObject*> listContent;  // one page per tab
    // Entries named after a fish type: child 1 the multiplier text, child 2 the name text.
    engine::GameObject* fishContainer = nullptr;
    bool isLoad = false;

    void Awake() override;
    void OnDestroy() override;

    void OpenPanel() override;
    void PickTab(int value);
    void LoadFish();
};

}  // namespace finshot
