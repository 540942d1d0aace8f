/*
 * Draws the daily check-in panel and applies each day the server grants. LoadUserCheckIn stores
 * the day count and has OpenPanel build the items unless some are already listed; RefresfCheckIn
 * later adds the gems and marks that day's item. The item list belongs to a Gifts component, which
 * GiftsOf looks up, so building, marking and resetting work on the same list.
 */
#include "client/lobby/FreeManager.h"

#include "client/core/Game.h"
#include "client/core/Global.h"
#include "client/core/PlatformHooks.h"
#include "client/core/Session.h"
#include "client/core/UserManager.h"
#include "client/lobby/GiftItems.h"
#include "client/lobby/Gifts.h"
#include "client/lobby/MainMenuScene.h"
#include "client/core/Texts.h"
#include "client/ui/MessageBox.h"
#include "client/world/SaveLoadData.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace finshot {

namespace {

// A Gifts on the same object wins over the main menu's. The result is null when neither exists or
// the menu's is of another type, so callers have to test it.
Gifts* GiftsOf(const engine::Component& self) {
    if (auto* own = self.GetComponent<Gifts>()) return own;
    if (auto* menu = Game::MainMenu.Get()) return dynamic_cast<Gifts*>(menu->Gifts);
    return nullptr;
}

// The total is the length of the reward table: day 3 of 7 entries gives "3/7".
std::string Counter(int day) { return std::to_string(day) + "/" + std::to_string(SaveLoadData::LoginRewards.size()); }

}  // namespace

void FreeManager::Awake() {
    Instance = this;
    IDailyGifts::Instance.Set(this, gameObject());
    IAccountCheckIn::Instance.Set(this, gameObject());
}

void FreeManager::OnDestroy() {
    if (Instance == this) Instance = nullptr;
    IDailyGifts::Instance.Clear(this);
    IAccountCheckIn::Instance.Clear(this);
}

// All the pointer fields go through the clone map; a new one needs its line here too.
void FreeManager::RemapReferences(const engine::CloneMap& map) {
    map.Remap(giftContainer);
    map.Remap(LoginRewardItem);
    map.Remap(checkInValueText);
    map.Remap(checkInBtn);
}

// Before the first reply there is no data, which counts as not checked in and leaves the button
// usable.
bool FreeManager::CheckedToday() { return CheckInSFSData && CheckInSFSData->GetBool("Checked"); }

void FreeManager::LoadUserCheckIn(const platform::typed::Object& _obj) {
    SaveLoadData::CheckInValue = _obj.GetInt("dailyreward");
    Gifts* gifts = GiftsOf(*this);
    // OpenPanel is worth calling even without a Gifts, because it sets the counter and the button
    // before it gives up on the items.
    if (!gifts || gifts->LoginRewardItems.empty()) OpenPanel(_obj);
}

void FreeManager::OpenPanel(const platform::typed::Object&) {
    if (checkInValueText) checkInValueText->SetText(Counter(SaveLoadData::CheckInValue));
    if (checkInBtn) checkInBtn->interactable = !CheckedToday();
    Gifts* gifts = GiftsOf(*this);
    if (!giftContainer || !LoginRewardItem || !gifts) return;
    // The old items are cleared first, or each opening would append another set to the list.
    gifts->ClearCheckInItems();
    for (const LoginReward& reward : SaveLoadData::LoginRewards) {
        engine::GameObject* copy = engine::Instantiate(*LoginRewardItem, giftContainer);
        copy->SetActive(true);
        if (auto* item = copy->GetComponent<finshot::LoginRewardItem>()) gifts->LoginRewardItems.push_back(item->Init(reward));
    }
}

void FreeManager::RefresfCheckIn(const platform::typed::Object& _obj) {
    const int day = _obj.GetInt("id");
    // The reply carries the amount gained, not the new balance: 500 gems and a "gem" of 200 make
    // 700.
    Session::Gem->SetValue(Session::Gem->Value() + _obj.GetInt("gem"));
    if (Gifts* gifts = GiftsOf(*this))
        for (auto& ref : gifts->LoginRewardItems)
            if (auto* item = ref.Get(); item && item->BoundReward.ID == day) {
                item->SetReached(true);
                break;
            }
    if (checkInValueText) checkInValueText->SetText(Counter(day));
    // Set directly rather than through CheckedToday, because CheckInSFSData is not updated here
    // and may still say the day is open.
    if (checkInBtn) checkInBtn->interactable = false;
    if (MessageBox::instance)
        MessageBox::instance->Show(Tr("Day {} of your daily gifts: {} gems received.", day, Global::CoinToString(_obj.GetInt("gem"))));
}

void FreeManager::ResetCheckIn() {
    if (giftContainer)
        for (std::size_t i = 0; i < giftContainer->childCount(); ++i) engine::Destroy(giftContainer->child(i));
    // The list is emptied along with the objects, so the next LoadUserCheckIn finds no items and
    // builds them again.
    if (Gifts* gifts = GiftsOf(*this)) gifts->LoginRewardItems.clear();
}

void FreeManager::ShareFB() {
    // This build posts to no social network: sharing is an invitation to paste anywhere,
    // with the player's invitation code, which pays the friend who enters it.
    const std::string code = UserManager::UserName.value_or("");
    if (PlatformHooks::SetClipboardText) PlatformHooks::SetClipboardText(Tr("Come and play with me! My invitation code: {}", code));
    if (MessageBox::instance) MessageBox::instance->Show(Tr("An invitation with your code {} is copied: paste it to a friend.", code));
}

}  // namespace finshot
