#pragma once
// The VIP panel: badges of the current and the next level, the bar toward the next level and
// the gems still missing. The small watchers of VIPWatchers.h draw it from the session's VIP
// values, so the panel follows them wherever it is placed. The newest panel is Game::VIP.
#include "engine/core/Sprite.h"
#include "engine/object/Component.h"

#include <vector>

namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui

namespace finshot {

class VIP : public engine::Component {
public:
    std::vector<engine::SpritePtr> LevelImages;  // badge of each level, by level
    engine::ui::Image* ProgressBarUntilNextLevel = nullptr;
    engine::ui::Image* VIPCurrentLevelImage = nullptr;
    engine::ui::Image* VIPNextLevelImage = nullptr;
    engine::ui::Text* GemUntilNextLevelText = nullptr;
    // Written over the badges with the level number: levels without a picture still show which
    // level they are. Optional.
    engine::ui::Text* VIPCurrentLevelLabel = nullptr;
    engine::ui::Text* VIPNextLevelLabel = nullptr;

    void Awake() override;
    void RemapReferences(const engine::CloneMap& map) override;

    // The badge of a level, or nothing where LevelImages has none.
    engine::SpritePtr Badge(int level) const;
};

}  // namespace finshot
