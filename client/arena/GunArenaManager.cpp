/*
 * Runs the guns and player panels of an arena match. LoadGunUser reads the player list, records
 * each player under the user name and brings the gun into its seat; the other methods find a
 * player through that record. FixedUpdate turns a held pointer or automatic fire into a request to
 * the server, while Shoot shows a shot and takes over the new bullet count. Seats are numbered
 * from 1, whereas the arrays of slots, panels and positions start at 0. Leaving goes through a
 * confirmation box before the server is asked.
 */
#include "client/arena/GunArenaManager.h"

#include "client/arena/ArenaTexts.h"
#include "client/arena/PlayArenaManager.h"
#include "client/core/UserManager.h"
#include "client/net/SFSManager.h"
#include "client/net/owners/ICatalogueStore.h"
#include "client/ui/LoadLevel.h"
#include "client/ui/SoundManager.h"
#include "engine/app/App.h"
#include "engine/app/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "platform/log/Log.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>

namespace finshot {

using TypedObject = platform::typed::Object;

namespace {

engine::ui::Text* TextOf(engine::GameObject* go) { return go ? go->GetComponent<engine::ui::Text>() : nullptr; }

}  // namespace

void GunArenaManager::Awake() { Instance = this; }

void GunArenaManager::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void GunArenaManager::RemapReferences(const engine::CloneMap& map) {
    for (auto& s : GunSlots) map.Remap(s);
    for (auto& s : UserSlots) map.Remap(s);
    map.Remap(playArea);
}

// The guns begin at their outer positions, from which GunComeIn slides them to their seats.
void GunArenaManager::Start() {
    if (LoadLevel::Instance) LoadLevel::Instance->HideLoadingPanel();
    for (std::size_t i = 0; i < GunSlots.size() && i < kSeats; ++i)
        if (GunSlots[i]) GunSlots[i]->transform().SetPosition(outPositions[i]);
}

// While no user name is set, the comparison is made with an empty string.
bool GunArenaManager::IsOwn(const std::string& name) const { return name == UserManager::UserName.value_or(""); }

// Seat 1 is index 0. A seat outside 1 to kSeats, or one without a slot in the list, gives null, so
// callers must be ready for that.
engine::GameObject* GunArenaManager::Slot(std::int32_t position) const {
    if (position < 1 || position > kSeats || static_cast<std::size_t>(position) > GunSlots.size()) return nullptr;
    return GunSlots[static_cast<std::size_t>(position - 1)].Get();
}

engine::GameObject* GunArenaManager::Panel(std::int32_t position) const {
    if (position < 1 || position > kSeats || static_cast<std::size_t>(position) > UserSlots.size()) return nullptr;
    return UserSlots[static_cast<std::size_t>(position - 1)].Get();
}

// The pointer is borrowed from listUserInRoom and is valid only while the record stays there. An
// unknown name gives null.
UserInRoom* GunArenaManager::User(const std::string& id) const {
    auto it = listUserInRoom.find(id);
    return it == listUserInRoom.end() ? nullptr : it->second.get();
}

void GunArenaManager::LoadGunUser(const TypedObject& obj) {
    // The list comes as JSON text inside a field. With exceptions turned off, malformed text
    // yields a value that is not an object, so it ends in the warning below and an empty loop.
    nlohmann::json doc = nlohmann::json::parse(obj.GetUtfString("users"), nullptr, false);
    const nlohmann::json* list = doc.is_object() && doc.contains("list") && doc["list"].is_array() ? &doc["list"] : nullptr;
    if (!list) log::Warn("arena: player list without a \"list\" array");
    const std::int32_t bet = ICatalogueStore::Instance ? ICatalogueStore::Instance->betArena : 0;
    for (const auto& element : list ? *list : nlohmann::json::array()) {
        if (!element.is_object()) continue;
        const TypedObject entry = TypedObject::FromJson(element.dump());
        log::Debug("arena player {}", entry.ToJson());
        UserInRoomPtr user = UserInRoom::From(entry);
        // Later code uses Position - 1 as an index into the position arrays, so a player without a
        // proper seat must not get into listUserInRoom.
        if (user->Position < 1 || user->Position > kSeats) {
            log::Warn("arena: {} has no seat number ({})", user->UserName, user->Position);
            continue;
        }
        user->BulletType = bet;
        listUserInRoom[user->UserName] = user;
        // One bullet is worth 100 coins: 20000 coins are shown as 200 bullets.
        const std::int32_t bullets = user->Coin->Value() / 100;
        engine::GameObject* slot = Slot(user->Position);
        engine::GameObject* frame = engine::FindChild(Panel(user->Position), "frame");
        if (IsOwn(user->UserName)) {
            const engine::Vec3& at = inPositions[static_cast<std::size_t>(user->Position - 1)];
            // The seat's inner position becomes the origin for aiming, even though the gun is
            // still sliding there.
            myPos = {at.x, at.y};
            bulletCurrent = BulletRoomValue[0];
            gemStartgame = bullets;
            OnOwnSeat.Invoke(user->Position);
            if (engine::GameObject* mine = engine::FindChild(slot, "mine")) mine->SetActive(true);
            // Both the device and the password sign-in set isQuickLogin. Otherwise, or when the
            // sprite does not load, the frame keeps the picture it has.
            if (UserManager::isQuickLogin)
                if (engine::GameObject* avatar = engine::FindChild(frame, "avatarFrame/avatar"))
                    if (auto* image = avatar->GetComponent<engine::ui::Image>())
                        if (auto picture = engine::App::Current().resources().LoadSprite("avatar/" + UserManager::avatarName))
                            image->sprite = picture;
        }
        if (engine::GameObject* panel = Panel(user->Position)) panel->SetActive(true);
        if (auto* name = TextOf(engine::FindChild(frame, "name"))) name->SetText(user->DisplayName->Value());
        if (auto* count = TextOf(engine::FindChild(frame, "bullets"))) count->SetText(std::to_string(bullets));
        // Both calls look the player up by name, so they must come after the record is stored
        // above.
        GunComeIn(user->UserName);
        SwitchGun(0, user->UserName);
    }
}

void GunArenaManager::Update() {
    auto* input = engine::input::Input::Find(engine::App::Current());
    if (input && input->GetKeyDown(engine::input::Key::Back)) OutRoom();
}

// Decides on each fixed step whether to shoot. A held pointer takes precedence over automatic
// fire, and at most one shot is sent per kShotSeconds.
void GunArenaManager::FixedUpdate() {
    auto* input = engine::input::Input::Find(engine::App::Current());
    const bool held = input && input->GetPointer();
    if (held || autoFire) {
        if (held && playArea) {
            // A press on a button or panel is not a shot.
            engine::GameObject* hit = input->Raycast(input->pointerPosition());
            if (hit && hit != playArea.Get() && hit->GetComponent<engine::ui::RectTransform>()) return;
        }
        if (shootTime > kShotSeconds) {
            // The message needs a count below zero. At exactly 0 a held press still sends its
            // request and leaves the answer to the server, while automatic fire stays silent.
            if (gemStartgame < 0) {
                if (MessageBox::instance) MessageBox::instance->ShowHetDanArena(ArenaTexts::NoBulletTitle(), ArenaTexts::NoBulletText());
                return;
            }
            // Automatic fire stops with the last bullet instead of asking for refusals.
            if (held || gemStartgame > 0) {
                // The automatic target is only the starting value; a held pointer replaces it with
                // its own place in the world, or with the world's origin when there is no main
                // camera.
                engine::Vec2 point = AutoTarget();
                if (held) {
                    auto* camera = engine::render::Camera::Main();
                    const engine::Vec2 screen = input->pointerPosition();
                    const engine::Vec3 world = camera ? camera->ScreenToWorldPoint({screen.x, screen.y, 0}) : engine::Vec3{};
                    point = {world.x, world.y};
                }
                Fire(point);
            }
        }
    }
    // The two returns above skip this line, so the waiting time does not advance on a step that
    // ends at a button or at the no-bullet message.
    shootTime += engine::Time::deltaTime();
}

// The wait starts over with the request, not with the server's answer, so a slow answer does not
// cause extra requests.
void GunArenaManager::Fire(engine::Vec2 point) {
    shootTime = 0;
    RotateAndShoot(point);
}

engine::Vec2 GunArenaManager::AutoTarget() const {
    // Without a fish in view the gun fires straight across the table: from (-3, -4) the target is
    // (-3, 4).
    engine::Vec2 best{myPos.x, -myPos.y};
    float bestDistance = std::numeric_limits<float>::max();
    if (PlayArenaManager* match = PlayArenaManager::Instance)
        for (const auto& [id, fish] : match->fishes) {
            if (!fish) continue;
            const engine::Vec3 p = fish->transform().position();
            if (std::abs(p.x) > 8 || std::abs(p.y) > 4.5f) continue;  // still coming in
            // Squared distances are enough to find the nearest fish, so no square root is taken.
            const float d = (p.x - myPos.x) * (p.x - myPos.x) + (p.y - myPos.y) * (p.y - myPos.y);
            if (d < bestDistance) {
                bestDistance = d;
                best = {p.x, p.y};
            }
        }
    return best;
}

void GunArenaManager::RotateAndShoot(engine::Vec2 point) { ShootExtend(GetZ(point.x, point.y)); }

// Angle in degrees from the own gun to the point, with 0 to the right and 90 upwards. From a gun
// at (0, -4) to the point (4, 0) both differences are 4, which gives 45.
float GunArenaManager::GetZ(float x, float y) const { return std::atan2(y - myPos.y, x - myPos.x) * 57.295776f; }

// Only sends the request. The turn of the gun, the sound and the new bullet count come with Shoot.
// Nothing is sent while the connection is in the lobby.
void GunArenaManager::ShootExtend(float z) {
    if (SFSManager::instance && !SFSManager::instance->isLobby) SFSManager::instance->USER_SHOOT_ARENA(z, bulletCurrent);
}

// coin is the balance after the shot, not its price: 19900 shows 199 bullets. For the own player
// the count also goes to gemStartgame, which FixedUpdate checks before the next shot.
void GunArenaManager::Shoot(const std::string& userId, std::int32_t coin, float angle) {
    UserInRoom* user = User(userId);
    if (!user) return;
    engine::GameObject* slot = Slot(user->Position);
    engine::GameObject* models = slot ? slot->Find("Gun") : nullptr;
    if (engine::GameObject* model = gunType >= 0 ? engine::ChildAt(models, static_cast<std::size_t>(gunType)) : nullptr) {
        // Guns in the lower half rest pointing up and those in the upper half pointing down, so
        // the rest direction is taken off: a shot at 90 from below and one at -90 from above both
        // give a rotation of 0.
        if (engine::GameObject* turning = model->Find("skeleton"))
            turning->transform().SetLocalRotation(slot->transform().position().y < 0 ? angle - 90 : angle + 90);
        SeatGuns::PlayOnce(model, "shot");
    }
    if (auto* count = TextOf(engine::FindChild(Panel(user->Position), "frame/bullets"))) count->SetText(std::to_string(coin / 100));
    user->Coin->SetValue(coin);
    if (IsOwn(userId)) {
        gemStartgame = coin / 100;
        if (SoundManager::Instance) SoundManager::Instance->ShootSound(1);
    }
}

engine::GameObject* GunArenaManager::GunUserPosition(const std::string& id) const {
    UserInRoom* user = User(id);
    return user ? Slot(user->Position) : nullptr;
}

void GunArenaManager::FakeCoinFishDie(const std::string&, std::int64_t, const std::string&) {
    // Kills score on the server's board; the bullets shown stay as they are.
}

void GunArenaManager::OutRoom() {
    if (SoundManager::Instance) SoundManager::Instance->ButtonSound();
    // The answer may come after this component is gone. The callback therefore holds a Ref and
    // tests it instead of capturing the bare pointer.
    if (MessageBox::instance)
        MessageBox::instance->Show(ArenaTexts::QuitTitle(), ArenaTexts::QuitText(), MessageBoxType::OK_CANCEL,
                                   [life = engine::Ref<GunArenaManager>(this)](MessageBoxCallBack r) {
                                       if (life) life->BackConfirm(r);
                                   });
}

void GunArenaManager::BackConfirm(MessageBoxCallBack result) {
    if (result == MessageBoxCallBack::OK && SFSManager::instance) SFSManager::instance->USER_OUT_ROOM_ARENA();
}

// Three neighbouring numbers share one gun: 0 to 2 use the first entry of gunValue, 3 to 5 the
// second, 6 to 8 the third. A number outside 0 to 8 changes nothing.
void GunArenaManager::SwitchGun(std::int32_t gunCurr, const std::string& uid) {
    if (gunCurr >= 0 && gunCurr <= 2) ChangeGun(gunValue[0], uid);
    else if (gunCurr >= 3 && gunCurr <= 5) ChangeGun(gunValue[1], uid);
    else if (gunCurr >= 6 && gunCurr <= 8) ChangeGun(gunValue[2], uid);
}

void GunArenaManager::ChangeGun(std::int32_t gunNum, const std::string& userId) {
    UserInRoom* user = User(userId);
    SeatGuns::ShowModel(user ? Slot(user->Position) : nullptr, gunNum);
    // gunType is one value for all seats, and Shoot uses it to pick the model that turns and plays
    // the shot.
    gunType = gunNum;
}

void GunArenaManager::GunComeIn(const std::string& id) {
    UserInRoom* user = User(id);
    engine::GameObject* slot = user ? Slot(user->Position) : nullptr;
    // A slot is found only for a valid seat, so the index computed below stays within the position
    // arrays.
    if (!slot) return;
    const auto i = static_cast<std::size_t>(user->Position - 1);
    seatGuns_.Slide(*this, user->Position, slot, outPositions[i], inPositions[i], SeatGuns::SlideEnd::EndOfFrame);
}

// The reverse of GunComeIn. The panel is hidden at once without waiting for the slide, and the
// player's record stays in listUserInRoom.
void GunArenaManager::GunGoOut(const std::string& id) {
    UserInRoom* user = User(id);
    if (!user) return;
    const auto i = static_cast<std::size_t>(user->Position - 1);
    seatGuns_.Slide(*this, user->Position, Slot(user->Position), inPositions[i], outPositions[i], SeatGuns::SlideEnd::EndOfFrame);
    if (engine::GameObject* panel = Panel(user->Position)) panel->SetActive(false);
}

}  // namespace finshot
