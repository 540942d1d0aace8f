#pragma once
// The lobby's mailbox, rankings, news, profile and guide: their pages and pop-ups on the
// menu panel, and the components that run them on objects that stay active while the
// sign-in panel is shown (mail and news can arrive before the menu opens).
namespace engine {
class GameObject;
}

namespace finshot {
class UIMenu;
}

namespace finshot::scenes {

// root: the menu's always-active object; the pages go onto menu->menuPanel.
void BuildLobbyPanels(engine::GameObject* root, UIMenu* menu);

}  // namespace finshot::scenes
