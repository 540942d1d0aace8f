#pragma once
// The arena page of the lobby, laid out inside the menu's "arenaMenu" panel: the three stake
// tabs, stake and prizes, join, rules and back buttons, and the waiting panel.
namespace engine {
class GameObject;
}

namespace finshot {
class UIMenu;
}

namespace finshot::scenes {

void BuildArenaPage(engine::GameObject* page, UIMenu* menu);

}  // namespace finshot::scenes
