/*
 * Runs the gun seats of a shooting room: player messages become user records in the scene, and
 * those records drive the panels, bet labels, gun models and balances. The scene owns the users by
 * name, and each record's seat number leads to its gun, its panel and its slide positions. The
 * player's own gun choices go out as requests, and SetGun puts the server's reply on the seat.
 * Separate routines poll for the jackpot and animate its counter, with one handle holding the
 * count in progress so that a new one can replace it.
 */
#include "client/rooms/RoomGunManager.h"

#include "client/core/Config.h"
#include "client/core/Global.h"
#include "client/core/Session.h"
#include "client/core/UserManager.h"
#include "client/net/NetworkManager.h"
#include "client/net/SFSManager.h"
#include "client/ui/LoadLevel.h"
#include "client/ui/Loading.h"
#include "client/ui/SoundManager.h"
#include "client/world/SaveLoadData.h"
#include "engine/app/App.h"
#include "engine/app/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "model/progression/VipRules.h"
#include "platform/log/Log.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace finshot {

using TypedObject = platform::typed::Object;

namespace {

// Null when the seat has no such child or the child carries no text, so the result is tested
// before use.
engine::ui::Text* BetLabel(engine::GameObject* seat) {
    engine::GameObject* label = engine::FindChild(seat, "bet/label");
    return label ? label->GetComponent<engine::ui::Text>() : nullptr;
}

// FormatMoney takes 32 bits, so larger amounts are clamped first instead of wrapping:
// 3,000,000,000 is shown as 2,147,483,647.
std::string Money(std::int64_t v) {
    return SaveLoadData::FormatMoney(static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX)));
}

}  // namespace

// Turns the server's VIP gun number into the child index of a model under the seat's "Gun" object.
// 0 means there is no such VIP gun, and callers then leave the model alone.
std::int32_t RoomGunManager::VipGunModel(std::int32_t gunType) {
    switch (gunType) {
        case 1: return 14;
        case 2: return 15;
        case 3: return 12;
        case 4: return 13;
        default: return 0;
    }
}

void RoomGunManager::Awake() {
    Slot().Set(this, *this);
    if (SFSManager::instance) SFSManager::instance->isLobby = false;
}

void RoomGunManager::OnDestroy() { Slot().Clear(this); }

void RoomGunManager::Start() {
    StartRoutine(JackpotPoll());
    // Guns wait at their outside positions until GunComeIn slides them onto the field for a seated
    // player.
    if (ShootingScene* scene = Scene())
        for (std::size_t i = 0; i < scene->Guns.size() && i < kSeats; ++i)
            if (scene->Guns[i]) scene->Guns[i]->transform().SetPosition(outPositions[i]);
    DisplayGunVip();
    // The stored value is where the first count towards a server value begins, see GetJackPot.
    jackpotInGame = StoredJackpot();
    // A server value arriving meanwhile takes over from the opening count.
    jackpotCount_ = StartRoutine(Update_Jackpot());
}

// The back key is ignored until LoadGunUser has handled the player list and set isInRoom.
void RoomGunManager::Update() {
    auto* input = engine::input::Input::Find(engine::App::Current());
    if (input && input->GetKeyDown(engine::input::Key::Back) && isInRoom) BackKey();
}

// Redirects the references through the clone map, element by element for the lists. A new object
// reference in this class needs its own line here.
void RoomGunManager::RemapReferences(const engine::CloneMap& map) {
    for (auto& p : UserSlots) map.Remap(p);
    map.Remap(gunVipPanel);
    for (auto& b : listGunVip) map.Remap(b);
    for (auto& b : listGunVipUnLock) map.Remap(b);
    map.Remap(jackpotText);
}

bool RoomGunManager::IsOwn(const std::string& name) const { return name == UserManager::UserName.value_or(""); }

engine::GameObject* RoomGunManager::Seat(std::int32_t position) const {
    ShootingScene* scene = Scene();
    ShootingGun* gun = scene ? scene->GunOfSeat(position) : nullptr;
    return gun ? &gun->gameObject() : nullptr;
}

// Seats count from 1 and slots from 0, so seat 1 is UserSlots[0]. Seat 0 or one past the last slot
// gives null.
ShootingUserPanel* RoomGunManager::Panel(std::int32_t position) const {
    if (position < 1 || static_cast<std::size_t>(position) > UserSlots.size()) return nullptr;
    return UserSlots[static_cast<std::size_t>(position - 1)].Get();
}

// Registers the player of a server message in the scene and returns the record held there, or null
// without a scene or a valid seat.
UserInRoom* RoomGunManager::Seat(const TypedObject& obj) {
    ShootingScene* scene = Scene();
    if (!scene) return nullptr;
    auto user = UserInRoom::From(obj);
    // The range check guards the later lookups: the slide and shot code indexes the position
    // arrays with Position - 1 and doesn't test it again.
    if (user->Position < 1 || user->Position > kSeats) {
        log::Warn("room: {} has no seat number ({})", user->UserName, user->Position);
        return nullptr;
    }
    // The record comes back from the map, not from the message: a name already present keeps its
    // earlier record, along with the handlers attached to its balance.
    auto [it, added] = scene->Users.emplace(user->UserName, user);
    return it->second.get();
}

// Binds the panel to the user's values instead of copying them, so later balance changes need no
// further call here. A seat without a panel is skipped, and the player still takes part.
void RoomGunManager::ShowPanel(UserInRoom& user) {
    ShootingUserPanel* panel = Panel(user.Position);
    if (!panel) return;
    panel->gameObject().SetActive(true);
    if (panel->VIPAvatar) panel->VIPAvatar->SetActive(user.vip > 0);
    if (panel->DisplayNameText) panel->DisplayNameText->SetBoundedValue(user.DisplayName);
    if (panel->UserGemText) {
        panel->UserGemText->FormatSpecifier = "N0";
        panel->UserGemText->FormatProvider = Config::MoneyFormat();
        // The own balance follows the session's gems, which follow the seat's balance.
        panel->UserGemText->SetBoundedValue(IsOwn(user.UserName) ? Session::Gem : user.Coin);
    }
    if (panel->NormalAvatar) {
        // The picture keeps the panel's avatar size: at its own size it would cover the
        // name and balance beside it and run off the screen.
        auto* rect = panel->NormalAvatar->GetComponent<engine::ui::RectTransform>();
        // Read before the picture is assigned, because it is put back afterwards.
        const engine::Vec2 size = rect ? rect->sizeDelta() : engine::Vec2{};
        if (IsOwn(user.UserName)) {
            // No picture yet (a replay signs nobody in): the panel's default stays.
            if (UserManager::avatarSpr) panel->NormalAvatar->sprite = UserManager::avatarSpr;
        }
        else if (NetworkManager::instance && !user.AvatarLink.empty())
            NetworkManager::instance->GetImage(user.AvatarLink, panel->NormalAvatar.Get());
        if (rect) rect->SetSizeDelta(size);
    }
}

// Changes the label only. The user's BulletType and the gun model are set separately by the
// callers.
void RoomGunManager::ShowBet(std::int32_t position, std::int32_t bulletType) {
    ShootingScene* scene = Scene();
    if (auto* label = BetLabel(Seat(position)); label && scene) label->SetText(Global::CoinToString(scene->BulletValue(bulletType)));
}

// gunValue maps a bullet type to a model number. Types outside 0 to 2, or beyond the list, change
// nothing: with two entries in gunValue, type 2 is ignored.
void RoomGunManager::SwitchGun(std::int32_t bulletType, const std::string& userId) {
    if (bulletType >= 0 && bulletType <= 2 && static_cast<std::size_t>(bulletType) < gunValue.size())
        ChangeGun(gunValue[static_cast<std::size_t>(bulletType)], userId);
}

void RoomGunManager::LoadGunUser(const TypedObject& obj) {
    // Exceptions are turned off for this parse, so malformed text yields a discarded value. That
    // fails the is_object test below and ends up as a missing list.
    nlohmann::json doc = nlohmann::json::parse(obj.GetUtfString("users"), nullptr, false);
    const nlohmann::json* list = doc.is_object() && doc.contains("list") && doc["list"].is_array() ? &doc["list"] : nullptr;
    if (!list) log::Warn("room: player list without a \"list\" array");
    for (const auto& element : list ? *list : nlohmann::json::array()) {
        if (!element.is_object()) continue;
        // Each element is turned back into a typed object so that Seat can read it just like the
        // message of a single newcomer.
        const TypedObject entry = TypedObject::FromJson(element.dump());
        UserInRoom* user = Seat(entry);
        if (!user) continue;
        if (IsOwn(user->UserName)) {
            // The session takes over the seat's balance before the handler is attached and before
            // ShowPanel binds the own panel to Session::Gem.
            Session::Gem->SetValue(user->Coin->Value());
            // From here on the seat's balance leads and the session follows, whether the change
            // comes from a shot, a win or a purchase. The handler captures nothing, so it doesn't
            // depend on this manager's lifetime.
            user->Coin->OnAfterChange.Add([](const std::int32_t&, const std::int32_t& now) { Session::Gem->SetValue(now); });
            if (ShootingScene* scene = Scene())
                if (ShootingGun* gun = scene->GunOfSeat(user->Position)) gun->OnThisIsCurrentUserGun.Invoke();
        }
        ShowPanel(*user);
        GunComeIn(user->UserName);
        // The ordinary gun comes first, since a VIP gun found below has to replace its model.
        SwitchGun(user->BulletType, user->UserName);
        ShowBet(user->Position, user->BulletType);
        if (entry.HasKey("guntype"))
            if (const std::int32_t model = VipGunModel(UserInRoom::ReadNumber(entry, "guntype"))) {
                // Two numbers are kept: gunVipCurrent holds the server's number and gunType the
                // model. A "guntype" of 3 leaves gunVipCurrent at 3 and gunType at 12.
                user->gunVipCurrent = UserInRoom::ReadNumber(entry, "guntype");
                ChangeGun(model, user->UserName);
            }
    }
    // Even an unreadable list lets the player leave and lifts the panel.
    isInRoom = true;
    if (LoadLevel::Instance) LoadLevel::Instance->HideLoadingPanel();
}

// A newcomer starts with the first gun and the bet of bullet type 0. The own-player wiring of
// LoadGunUser is not done here.
void RoomGunManager::AddUser(const TypedObject& obj) {
    UserInRoom* user = Seat(obj);
    if (!user) return;
    ShowPanel(*user);
    GunComeIn(user->UserName);
    if (!gunValue.empty()) ChangeGun(gunValue[0], user->UserName);
    ShowBet(user->Position, 0);
    if (ShootingUserPanel* panel = Panel(user->Position)) NewcomerPanel(*user, *panel);
}

// The number is stored as well as shown because Shoot uses gunType to find the model it must turn.
// An unknown user is ignored.
void RoomGunManager::ChangeGun(std::int32_t gunNum, const std::string& userId) {
    ShootingScene* scene = Scene();
    UserInRoom* user = scene ? scene->User(userId) : nullptr;
    if (!user) return;
    SeatGuns::ShowModel(Seat(user->Position), gunNum);
    user->gunType = gunNum;
}

// Applies a gun change announced by the server to the seat of the named player, whether it is the
// own seat or another.
void RoomGunManager::SetGun(const TypedObject& obj) {
    ShootingScene* scene = Scene();
    const std::string& name = obj.GetUtfString("username");
    UserInRoom* user = scene ? scene->User(name) : nullptr;
    if (!user) return;
    const std::int32_t bullet = obj.GetInt("bullettype");
    const std::int32_t vipGun = obj.GetInt("guntype");
    // Switching the flash off first activates it anew even when it is still on from the previous
    // change.
    if (engine::GameObject* flash = engine::FindChild(Seat(user->Position), "flash")) {
        flash->SetActive(false);
        flash->SetActive(true);
    }
    ShowBet(user->Position, bullet);
    // Cleared first, so that a change to an ordinary gun also ends the VIP gun.
    user->gunVipCurrent = 0;
    user->BulletType = bullet;
    // Any number but 0 selects a VIP gun, and the bullet type then sets only the bet. For the own
    // player the markers are updated too: entry i stands for gun i + 1, so gun 2 lights the marker
    // at index 1 and turns the others off.
    if (vipGun != 0) {
        user->gunVipCurrent = vipGun;
        if (IsOwn(name))
            for (std::size_t i = 0; i < listGunVipUnLock.size(); ++i)
                if (auto* b = listGunVipUnLock[i].Get())
                    if (engine::GameObject* marker = b->gameObject().Find("marker"))
                        marker->SetActive(static_cast<std::int32_t>(i + 1) == vipGun);
        // A number VipGunModel doesn't know keeps the model already on the seat.
        if (const std::int32_t model = VipGunModel(vipGun)) ChangeGun(model, name);
        if (gunVipPanel) gunVipPanel->SetActive(false);
    } else if (bullet >= 0 && static_cast<std::size_t>(bullet) < gunValue.size()) {
        ChangeGun(gunValue[static_cast<std::size_t>(bullet)], name);
    }
    if (Loading::instance) Loading::instance->Hide();
}

void RoomGunManager::Shoot(const std::string& username, std::int32_t coin, float angle) {
    ShootingScene* scene = Scene();
    UserInRoom* user = scene ? scene->User(username) : nullptr;
    if (!user) return;
    engine::GameObject* gun = Seat(user->Position);
    engine::GameObject* models = gun ? gun->Find("Gun") : nullptr;
    // gunType is used as a child index, so it is checked against the models that really exist. If
    // it doesn't fit, the shot isn't animated but the balance is still updated.
    if (models && user->gunType >= 0 && static_cast<std::size_t>(user->gunType) < models->childCount()) {
        engine::GameObject* model = models->child(static_cast<std::size_t>(user->gunType));
        // Guns on the lower half face up and those on the upper half face down, hence the opposite
        // offsets: an angle of 90 below and one of -90 above both give a rotation of 0.
        const bool below = inPositions[static_cast<std::size_t>(user->Position - 1)].y < 0;
        model->transform().SetLocalRotation(below ? angle - 90 : angle + 90);
        SeatGuns::PlayOnce(model, "shot");
    }
    // The coin argument is the balance after the shot, not its cost, so it replaces the old value.
    user->Coin->SetValue(coin);
    if (IsOwn(username) && SoundManager::Instance) SoundManager::Instance->ShootSound(1);
}

// Every shooter's balance is credited, but a catch counts towards missions only for the own
// player.
void RoomGunManager::FakeCoinFishDie(const std::string& id, std::int64_t coin, const std::string& typeFish) {
    CreditSeat(id, coin);
    if (IsOwn(id) && SaveLoadData::Instance) SaveLoadData::Instance->CountOne_Mission(typeFish);
}

// Adds in 64 bits and clamps before narrowing, so a large win stops at the limit: 2,000,000,000
// plus 500,000,000 becomes 2,147,483,647 instead of a negative balance.
void RoomGunManager::CreditSeat(const std::string& id, std::int64_t coin) {
    ShootingScene* scene = Scene();
    if (UserInRoom* user = scene ? scene->User(id) : nullptr)
        user->Coin->SetValue(static_cast<std::int32_t>(
            std::clamp<std::int64_t>(std::int64_t{user->Coin->Value()} + coin, INT32_MIN, INT32_MAX)));
}

engine::GameObject* RoomGunManager::GunUserPosition(const std::string& id) const {
    ShootingScene* scene = Scene();
    UserInRoom* user = scene ? scene->User(id) : nullptr;
    return user ? Seat(user->Position) : nullptr;
}

// The user has to be in the scene already, since the seat is looked up by name. Seat(obj) takes
// care of that in both callers.
void RoomGunManager::GunComeIn(const std::string& id) {
    ShootingScene* scene = Scene();
    UserInRoom* user = scene ? scene->User(id) : nullptr;
    engine::GameObject* gun = user ? Seat(user->Position) : nullptr;
    if (!gun) return;
    const auto i = static_cast<std::size_t>(user->Position - 1);
    seatGuns_.Slide(*this, user->Position, gun, outPositions[i], inPositions[i], SeatGuns::SlideEnd::HoldOneFrame);
}

// Call this while the player is still among the scene's users, because the position comes from
// that record. It doesn't remove the record.
void RoomGunManager::GunGoOut(const std::string& id) {
    ShootingScene* scene = Scene();
    UserInRoom* user = scene ? scene->User(id) : nullptr;
    if (!user) return;
    const auto i = static_cast<std::size_t>(user->Position - 1);
    seatGuns_.Slide(*this, user->Position, Seat(user->Position), inPositions[i], outPositions[i],
                    SeatGuns::SlideEnd::HoldOneFrame);
    // The panel is hidden in the same call that starts the slide.
    if (ShootingUserPanel* panel = Panel(user->Position)) panel->gameObject().SetActive(false);
}

void RoomGunManager::NextGun() {
    ShootingScene* scene = Scene();
    if (!scene || gunValue.empty()) return;
    const auto n = static_cast<std::int32_t>(gunValue.size());
    // Wraps past the last gun: with three guns the order is 0, 1, 2, 0.
    scene->CurrentGunType = scene->CurrentGunType + 1 >= n ? 0 : scene->CurrentGunType + 1;
    ChangeGunExtendsion(scene->CurrentGunType);
}

void RoomGunManager::PreGun() {
    ShootingScene* scene = Scene();
    if (!scene || gunValue.empty()) return;
    const auto n = static_cast<std::int32_t>(gunValue.size());
    // Wraps the other way: with three guns, stepping back from 0 gives 2.
    scene->CurrentGunType = scene->CurrentGunType - 1 < 0 ? n - 1 : scene->CurrentGunType - 1;
    ChangeGunExtendsion(scene->CurrentGunType);
}

// Only sends the request; the seat's model and bet stay as they are until SetGun. The current VIP
// gun goes along, or 0 when the own player has no record.
void RoomGunManager::ChangeGunExtendsion(std::int32_t type) {
    ShootingScene* scene = Scene();
    const UserInRoom* me = scene ? scene->CurrentUser() : nullptr;
    if (SFSManager::instance) SFSManager::instance->USER_CHANGE_GUN(type, me ? me->gunVipCurrent : 0);
}

// Returns to the ordinary gun. The loading panel shown here is hidden again by SetGun.
void RoomGunManager::ChangeGunVipOFF() {
    if (Loading::instance) Loading::instance->Show();
    ShootingScene* scene = Scene();
    UserInRoom* me = scene ? scene->CurrentUser() : nullptr;
    // The marker is turned off while gunVipCurrent still tells which one it is: gun 3 is at index
    // 2.
    if (me && me->gunVipCurrent >= 1 && static_cast<std::size_t>(me->gunVipCurrent) <= listGunVipUnLock.size())
        if (auto* b = listGunVipUnLock[static_cast<std::size_t>(me->gunVipCurrent - 1)].Get())
            if (engine::GameObject* marker = b->gameObject().Find("marker")) marker->SetActive(false);
    // Has to come before the request, which reads this field and would otherwise send the old VIP
    // gun again.
    if (me) me->gunVipCurrent = 0;
    ChangeGunExtendsion(scene ? scene->CurrentGunType : 0);
    if (gunVipPanel) gunVipPanel->SetActive(false);
}

void RoomGunManager::OpenChooseGunVip() {
    if (gunVipPanel) gunVipPanel->SetActive(true);
}

void RoomGunManager::DisplayGunVip() { UnLockGunVip(); }

// Rebuilds the list from empty, so repeated calls add no duplicates. The first n buttons get the
// equip picture and become clickable; the rest keep the state they had.
void RoomGunManager::UnLockGunVip() {
    listGunVipUnLock.clear();
    // The button count is passed along with the VIP level, and the result is the number of leading
    // entries of listGunVip to open.
    const auto n = static_cast<std::size_t>(
        model::VipGunsUnlocked(Session::CurrentVIPLevel->Value(), static_cast<std::int32_t>(listGunVip.size())));
    const engine::SpritePtr equip = engine::App::Current().resources().LoadSprite(kVipEquipPicture);
    for (std::size_t i = 0; i < n; ++i) {
        auto* b = listGunVip[i].Get();
        if (!b) continue;
        if (auto* image = b->GetComponent<engine::ui::Image>()) image->sprite = equip;
        b->interactable = true;
        listGunVipUnLock.push_back(b);
    }
}

void RoomGunManager::getJackPotValue() {
    if (SFSManager::instance) SFSManager::instance->GetGemJackPot();
}

// Asks once at the start and then after each pause. The loop doesn't wait for a reply, so a
// missing one doesn't stop the polling.
engine::Routine RoomGunManager::JackpotPoll() {
    for (;;) {
        getJackPotValue();
        co_await engine::WaitSeconds(kJackpotPollSeconds);
    }
}

// The opening count, from 0 up to a target read once at the start. It only touches the text and
// leaves jackpotInGame as it is.
engine::Routine RoomGunManager::Update_Jackpot() {
    const std::int32_t target = JackpotCounterTarget();
    float elapsed = 0;
    while (elapsed < kJackpotStartSeconds) {
        if (jackpotText)
            jackpotText->SetText(Money(static_cast<std::int64_t>(std::floor(engine::Lerp(0, static_cast<float>(target), elapsed / kJackpotStartSeconds)))));
        co_await engine::NextFrame();
        elapsed += engine::Time::deltaTime();
    }
    // The loop ends before the fraction reaches 1, so the exact target is written here. It also
    // avoids the rounding of large values in float.
    if (jackpotText) jackpotText->SetText(Money(target));
}

void RoomGunManager::GetJackPot(const TypedObject& obj) {
    const double raw = obj.GetDouble(JackpotKey());
    // A value that isn't finite counts as 0, because clamping would let NaN through to the cast.
    const double floored = std::floor(std::isfinite(raw) ? raw : 0.0);
    // Clamped while still a double, since converting one outside the 32-bit range to an integer is
    // undefined.
    const auto to = static_cast<std::int32_t>(std::clamp(floored, 0.0, 2147483647.0));
    // Without this stop two counts would write to the same text in turn.
    if (jackpotCount_) StopRoutine(jackpotCount_);
    jackpotCount_ = StartRoutine(updateJackPot(jackpotInGame, to));
}

engine::Routine RoomGunManager::updateJackPot(std::int32_t from, std::int32_t to) {
    float elapsed = 0;
    while (elapsed < kJackpotUpdateSeconds) {
        if (jackpotText) {
            // Worked out in double, so the difference can't overflow and large values stay exact.
            // It runs either way: a quarter through, 1000 to 2000 shows 1250 and 2000 to 1000
            // shows 1750.
            const double v = std::floor(from + (static_cast<double>(to) - from) * engine::Clamp01(elapsed / kJackpotUpdateSeconds));
            jackpotText->SetText(Money(static_cast<std::int64_t>(v)));
        }
        co_await engine::NextFrame();
        elapsed += engine::Time::deltaTime();
    }
    // Updated and stored only when a count has run to its end, so both hold a value that was fully
    // reached. The stored one is what Start reads.
    jackpotInGame = to;
    if (jackpotText) jackpotText->SetText(Money(to));
    StoreJackpot(to);
}

// gem is the new total, not the amount bought. Setting it on the seat's balance also updates the
// session through the handler from LoadGunUser.
void RoomGunManager::BuyGoldGemComplete(int gem) {
    ShootingScene* scene = Scene();
    if (UserInRoom* me = scene ? scene->CurrentUser() : nullptr) me->Coin->SetValue(gem);
}

}  // namespace finshot
