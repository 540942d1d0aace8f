/*
 * Publishes the panel as Game::VIP and looks badges up by level.
 */
#include "client/lobby/VIP.h"

#include "client/core/Game.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace finshot {

void VIP::Awake() { Game::VIP = this; }

void VIP::RemapReferences(const engine::CloneMap& map) {
    map.Remap(ProgressBarUntilNextLevel);
    map.Remap(VIPCurrentLevelImage);
    map.Remap(VIPNextLevelImage);
    map.Remap(GemUntilNextLevelText);
    map.Remap(VIPCurrentLevelLabel);
    map.Remap(VIPNextLevelLabel);
}

// With three pictures, levels 0 to 2 index the list, while -1 and 3 give nullptr instead of
// reading outside it.
engine::SpritePtr VIP::Badge(int level) const {
    if (level < 0 || static_cast<std::size_t>(level) >= LevelImages.size()) return nullptr;
    return LevelImages[static_cast<std::size_t>(level)];
}

}  // namespace finshot
