#pragma once
// The screens of the shop and its platform services: the shop window with its product
// slots and VIP pages, the test store's purchase dialog, the ad countdown and the reminder
// scheduler (kept across scenes), and the menu's gift-code window.
namespace engine {
class GameObject;
}

namespace finshot::scenes {

// Number of product slots in the shop window.
inline constexpr int kShopSlots = 6;

// The kept objects: built once, with the other persistent objects.
void CreateShopObjects();
// The gift-code window and its button on the menu's main page.
void BuildGiftcodeWindow(engine::GameObject* canvas, engine::GameObject* menuPanel);

}  // namespace finshot::scenes
