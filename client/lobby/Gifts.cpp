/*
 * Registers the component with the current menu scene, if there is one, and empties its two lists
 * of spawned items on request.
 */
#include "client/lobby/Gifts.h"

#include "client/core/Game.h"
#include "client/lobby/GiftItems.h"
#include "client/lobby/MainMenuScene.h"
#include "engine/object/GameObject.h"

namespace finshot {

void Gifts::Awake() {
    if (auto* menu = Game::MainMenu.Get()) menu->Gifts = this;
}

void Gifts::ClearCheckInItems() {
    for (auto& item : LoginRewardItems)
        if (auto* i = item.Get()) engine::Destroy(&i->gameObject());
    // Destroying the objects leaves their entries behind, so the list is emptied as well.
    LoginRewardItems.clear();
}

void Gifts::ClearOnlineTimeMilestoneItems() {
    for (auto& item : OnlineTimeMilestoneItems)
        if (auto* i = item.Get()) engine::Destroy(&i->gameObject());
    OnlineTimeMilestoneItems.clear();
}

}  // namespace finshot
