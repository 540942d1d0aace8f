#pragma once
// The lobby's progression screens inside the menu panel: the missions list on the missions
// page, the gifts panel (seven-day check-in, online-time milestones, share), the VIP panel,
// the buttons that open the last two, and the mission notice kept for the rooms.
namespace engine {
class GameObject;
}

namespace finshot {
class UIMenu;
}

namespace finshot::scenes {

// Buttons: "GIFTS_OPEN", "GIFTS_CLOSE", "CheckInButton", "ShareButton", "VIP_OPEN", "VIP_CLOSE";
// panels: "giftPanel", "vipPanel", "missionList"; the notice's own canvas "MissionComplete".
void BuildProgressionPanels(engine::GameObject* menuPanel, UIMenu* menu);

}  // namespace finshot::scenes
