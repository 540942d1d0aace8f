/*
 * Runs a shooting room on the client: server messages become pooled fish and bullets, a fixed tick
 * moves them, and kills are played out as the server announces them. Fish are listed in the
 * ShootingScene and bullets in this object; the tick removes both through RemoveFish and
 * RemoveBullet, which drop the entry and give the object back. A killed fish leaves the table
 * first, and from then on the kill path has to animate or return it. The coin and gem rooms plug
 * in through overrides such as Slot, Guns and JackpotPrize. Scene, seats and pool are looked up at
 * each use and may be null.
 */
#include "client/rooms/PlayRoomManager.h"

#include "client/rooms/FieldObjects.h"
#include "client/rooms/FieldStep.h"

#include "client/core/GlobalData.h"
#include "client/core/Global.h"
#include "client/core/PlatformHooks.h"
#include "client/core/Texts.h"
#include "client/core/UserManager.h"
#include "client/net/SFSManager.h"
#include "client/shooting/ShootingSceneEvents.h"
#include "client/ui/Immortal.h"
#include "client/ui/LoadLevel.h"
#include "client/ui/Loading.h"
#include "client/ui/MusicManager.h"
#include "client/ui/SoundManager.h"
#include "client/world/AnimationFishDie.h"
#include "engine/app/App.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "model/catalogue/CatalogueParse.h"
#include "model/motion/PlayField.h"
#include "platform/log/Log.h"

#include <vector>

namespace finshot {

using TypedObject = platform::typed::Object;

namespace {

void ButtonSound() {
    if (SoundManager::Instance) SoundManager::Instance->ButtonSound();
}

void ShowPicture(engine::GameObject* button, const engine::SpritePtr& picture) {
    if (!button) return;
    if (auto* image = button->GetComponent<engine::ui::Image>()) image->sprite = picture;
}

}  // namespace

void PlayRoomManager::Awake() {
    Slot().Set(this, *this);
    FishMovement::ResetSpeed();  // a skill of the last room ends with it
}

void PlayRoomManager::OnDestroy() {
    Slot().Clear(this);
    FishMovement::ResetSpeed();
}

void PlayRoomManager::Start() {
    // AskForPlayers has to stay inside this test, as the rooms' versions use the instance without
    // checking it.
    if (SFSManager::instance) {
        SFSManager::instance->GetAllFish();
        AskForPlayers();
    }
    if (MusicManager::Instance) MusicManager::Instance->PlayInGameMusic();
    LoadAudio();
}

void PlayRoomManager::RemapReferences(const engine::CloneMap& map) {
    map.Remap(resultPanel);
    map.Remap(optionButtons);
    map.Remap(soundButton);
    map.Remap(musicButton);
    map.Remap(chatBox);
}

// In both picture pairs index 0 is on and 1 is off. Without an Immortal both count as on.
void PlayRoomManager::LoadAudio() {
    const bool soundOn = !Immortal::instance || Immortal::instance->SoundButtonState();
    const bool musicOn = !Immortal::instance || Immortal::instance->MusicButtonState();
    ShowPicture(soundButton.Get(), sound[soundOn ? 0 : 1]);
    ShowPicture(musicButton.Get(), music[musicOn ? 0 : 1]);
}

// ---- the tick ----

void PlayRoomManager::FixedUpdate() {
    ShootingScene* scene = Scene();
    FieldStep::FishList fish;
    FieldStep::SeatLocks locks;
    // Without a scene the fish list and locks stay empty, and the bullets still fly.
    if (scene) {
        fish.assign(scene->Fishes.begin(), scene->Fishes.end());
        // Seats count from 1, so locks[0] belongs to seat 1. A seat without a gun keeps an empty
        // lock, which the step passes over.
        for (std::size_t s = 0; s < locks.size(); ++s)
            if (const ShootingGun* gun = scene->GunOfSeat(static_cast<std::int32_t>(s + 1))) locks[s] = gun->LockedFishID();
    }
    // The empty last member is onStrike, which the step tests before calling.
    FieldStep step{[this](const std::string& id, FishMovement* f) { RemoveFish(id, f); },
                   [this](const std::string& id, BulletMovement* b) { RemoveBullet(id, b); }, {}};
    step.Run(fish, bullets, Pool(), locks);
}

// The border is tested before the move, so a bullet that crosses it in this call is removed only
// at the next one.
void PlayRoomManager::RenderBullet(const std::string& id, BulletMovement* bullet) {
    const engine::Vec2 p = bullet->Position();
    if (model::BulletOutOfField(p.x, p.y)) {
        RemoveBullet(id, bullet);
        return;
    }
    bullet->BulletMove();
}

void PlayRoomManager::RenderFish(const std::string& id, FishMovement* fish) {
    const engine::Vec3 p = fish->transform().position();
    if (model::FishOutOfField(p.x, p.y))
        RemoveFish(id, fish);
    else
        fish->FishMove();
}

// A bullet that struck a fish arrives here with its id already erased by the step, so the erase
// may find nothing; the object still has to go back.
void PlayRoomManager::RemoveBullet(const std::string& id, BulletMovement* bu) {
    bullets.erase(id);
    if (bu) FieldObjects::Return(Pool(), *bu);
}

void PlayRoomManager::RemoveFish(const std::string& id, FishMovement* fish) {
    if (ShootingScene* scene = Scene()) scene->Fishes.Remove(id);
    if (fish) ReturnFish(*fish);
}

void PlayRoomManager::ReturnFish(FishMovement& fish) { FieldObjects::Return(Pool(), fish); }

// ---- fish arrivals ----

void PlayRoomManager::LoadFishInRoom(const TypedObject& obj) {
    // A snapshot replaces the whole field: the present fish are returned and the table emptied,
    // then the speeds and the fish are both read from the same "fishs" text.
    ShootingScene* scene = Scene();
    if (!scene) return;
    // Returned to the pool rather than only hidden, so the objects are used again.
    for (const auto& [id, f] : std::vector<std::pair<std::string, FishMovement*>>(scene->Fishes.begin(), scene->Fishes.end()))
        if (f) ReturnFish(*f);
    // Has to come before the AddFish calls, which skip any id still on the table.
    scene->Fishes.Clear();
    // The room's speed changes its fish still need, so the replay below lands where the
    // server's fish are.
    FishMovement::ResetSpeed();
    FishMovement::Speeds = model::ParseSnapshotSpeeds(obj.GetUtfString("fishs"));
    // The newest change sets the multiplier; with no changes, what ResetSpeed left stays in force.
    if (!FishMovement::Speeds.Empty()) FishMovement::SpeedMultiplier = FishMovement::Speeds.Latest();
    const auto parsed = model::ParseFishSnapshot(obj.GetUtfString("fishs"));
    // Problems in the text are only logged; the rows that could be parsed are still added.
    for (const auto& problem : parsed.problems) log::Debug("room snapshot: {}", problem);
    for (const auto& fish : parsed.rows) AddFish(fish);
}

// A fish whose id is already on the field stays and the new row is dropped, the opposite of
// AddFishSingle, where the newcomer wins.
void PlayRoomManager::AddFish(const model::AllFish& fish) {
    ShootingScene* scene = Scene();
    PoolingSystem* pool = Pool();
    if (!scene || !pool || scene->Fishes.ContainsKey(fish.id)) return;
    if (FishMovement* f = FieldObjects::SpawnFish(*pool, fish.type, [&](FishMovement& m) { return m.All_Bird(fish); }))
        scene->Fishes.Add(fish.id, f);
}

// One message can bring several fish that share type, colour, path and speed. Each id belongs to
// the init at the same index: with three ids and two inits the third fish is skipped, and the
// others still appear.
void PlayRoomManager::AddFishSingle(const TypedObject& obj) {
    log::Debug("add_fish {}", obj.ToJson());
    ShootingScene* scene = Scene();
    PoolingSystem* pool = Pool();
    if (!scene || !pool) return;
    const std::string& type = obj.GetUtfString("type");
    const std::string& color = obj.GetUtfString("color");
    const std::string& path = obj.GetUtfString("path");
    const float speedbonus = obj.GetFloat("speedbonus");
    const float speed = obj.GetFloat("speed");
    const auto& ids = obj.GetUtfStringArray("id");
    const auto& inits = obj.GetUtfStringArray("init");
    // Written as a negated comparison so that a NaN speed is refused too.
    if (type.empty() || path.empty() || !(speed > 0)) return;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        if (ids[i].empty() || i >= inits.size() || inits[i].empty()) continue;
        FishMovement* f = FieldObjects::SpawnFish(
            *pool, type, [&](FishMovement& m) { return m.Add_Bird(ids[i], type, color, path, inits[i], speedbonus, speed); });
        if (!f) continue;
        if (obj.HasKey("tick")) f->bornTick = obj.GetLong("tick");
        // The former holder of the id is destroyed before its entry is overwritten. The comparison
        // with f spares the new fish should the pool have handed out the same object.
        if (FishMovement* old = scene->Fish(ids[i]); old && old != f) engine::Destroy(&old->gameObject());
        scene->Fishes.Set(ids[i], f);
    }
}

void PlayRoomManager::Set_FishSpeed(const TypedObject& obj) {
    if (ShootingScene* scene = Scene())
        if (FishMovement* f = scene->Fish(obj.GetUtfString("id"))) f->ChangeSpeed(obj.GetFloat("value"));
}

// ---- bullets ----

void PlayRoomManager::AddBullet(const TypedObject& obj, int lag) {
    if (obj.GetInt("message_code") != 1) return;
    ShootingScene* scene = Scene();
    PoolingSystem* pool = Pool();
    const std::string& user = obj.GetUtfString("user");
    // The shooter must be listed in the scene, because their Position becomes the bullet's seat,
    // by which the tick applies seat locks.
    UserInRoom* shooter = scene ? scene->User(user) : nullptr;
    if (!shooter || !pool) return;
    float x = 0, y = 0;
    if (!FieldObjects::ParsePoint(obj.GetUtfString("initposition"), x, y)) {
        log::Warn("res_user_shoot without a usable start point: {}", obj.ToJson());
        return;
    }
    FieldObjects::SpawnShot(*pool, bullets, obj.GetUtfString("bulletid"), obj.GetUtfString("bullettype"), user,
                            obj.GetFloat("angle"), x, y, lag, shooter->Position,
                            [this](const std::string& id, BulletMovement* b) { RemoveBullet(id, b); });
    // Runs whether or not a bullet could be spawned, so the seat still gets the balance and angle
    // from the message.
    if (RoomGunManager* guns = Guns()) guns->Shoot(user, UserInRoom::ReadNumber(obj, "coin"), obj.GetFloat("angle"));
}

// ---- kills ----

void PlayRoomManager::EffectAt(FishMovement& fish, const std::string& effect, float seconds) {
    FieldObjects::EffectAt(Pool(), fish, effect, seconds);
}

void PlayRoomManager::Effect(FishMovement* fish) {
    if (fish) EffectAt(*fish, FieldObjects::SmallEffect(*fish, kSmallFishTypes), SmallEffectSeconds());
}

void PlayRoomManager::Shake() {
    if (AnimationFishDie::Instance) AnimationFishDie::Instance->Shaking();
}

void PlayRoomManager::BigSound() {
    if (SoundManager::Instance) SoundManager::Instance->AN_Ca_To();
}

void PlayRoomManager::JackpotCheer() {
    if (Scene() && Scene()->Events) Scene()->Events->OnJackpot.Invoke();
    if (SoundManager::Instance) SoundManager::Instance->YaySound();
}

void PlayRoomManager::Credit(const std::string& user, std::int64_t amount, const std::string& type) {
    if (RoomGunManager* guns = Guns()) guns->FakeCoinFishDie(user, amount, type);
}

// Only draws the flight; the balance is changed by Credit. With no gun for the user, or no
// animator, nothing is drawn.
void PlayRoomManager::Coins(FishMovement& fish, const std::string& user) {
    RoomGunManager* guns = Guns();
    engine::GameObject* gun = guns ? guns->GunUserPosition(user) : nullptr;
    if (!gun || !AnimationFishDie::Instance) return;
    engine::Vec3 to = gun->transform().position();
    to.z = 0;
    AnimationFishDie::Instance->CoinToPlayer(to, fish.transform().position(), fish.mutiplie,
                                             IsGem() ? model::CoinFlightKind::Gem : model::CoinFlightKind::Coin);
}

// Takes over a fish that is already off the table. Without a gun to fly to or an animator it goes
// straight back to the pool; otherwise the chosen animation gets it. ShowKill sends CardPrize
// deaths elsewhere, so that case matters only to a direct caller.
void PlayRoomManager::Die(FishMovement& fish, const std::string& user, model::FishDeath style) {
    RoomGunManager* guns = Guns();
    engine::GameObject* gun = guns ? guns->GunUserPosition(user) : nullptr;
    AnimationFishDie* anim = AnimationFishDie::Instance;
    if (!gun || !anim) {
        ReturnFish(fish);
        return;
    }
    switch (style) {
        case model::FishDeath::Speed: anim->DIE_SPEED(&fish, gun); break;
        case model::FishDeath::Rotate: anim->DIE_ROTATE(&fish, gun); break;
        case model::FishDeath::Small:
        case model::FishDeath::CardPrize: anim->DIE_SMALL(&fish, gun); break;
    }
}

// Plays the server's kill verdict by the first case that fits: an unknown shooter is ignored, a
// fish already gone only credits the seat, then come a jackpot, a special fish with its own show,
// the coin room's lucky box and last the ordinary kill.
void PlayRoomManager::FishRemove(const TypedObject& obj) {
    ShootingScene* scene = Scene();
    if (!scene) return;
    const std::string& user = obj.GetUtfString("user");
    const std::string& id = obj.GetUtfString("id");
    FishMovement* fish = scene->Fish(id);
    if (!scene->User(user)) return;
    const std::int64_t money = UserInRoom::ReadNumber(obj, "money");
    if (!fish) {
        // The verdict comes after the server's ledger has the win, and the fish may have left
        // this field by then: nothing to animate, but the shooter's balance shows what was paid.
        if (RoomGunManager* guns = Guns()) guns->CreditSeat(user, money);
        return;
    }
    // Taken off the table before any effect, so that the tick no longer moves the dying fish or
    // lets bullets hit it.
    scene->Fishes.Remove(id);

    const std::string type = fish->type;
    // A bullet cost of 100 and a mutiplie of 20 make 2000. The cost is widened first, so the
    // product is worked out in 64 bits. A jackpot pays the message's money instead.
    const std::int64_t win = std::int64_t{UserInRoom::ReadNumber(obj, "bulletcost")} * fish->mutiplie;
    const model::SpecialFish* special = model::FindSpecialFish(type);
    const model::KillShow* show = model::KillShowOf(type, IsGem());
    // special is dereferenced on the strength of show alone, so a type that has a kill show must
    // also have a row that FindSpecialFish finds.
    if (show && special->jackpot) {
        JackpotCheer();
        EffectAt(*fish, std::string(show->effect), show->seconds);
        Shake();
        return JackpotPrize(*fish, user, money);
    }
    // Jackpots have returned by now; the coin room's JackpotPrize calls INIT_COIN itself, with its
    // own sum.
    if (Pool()) Pool()->INIT_COIN(fish->transform().position(), win, RoomValue());
    if (show) return ShowKill(*fish, user, win, *special, *show);
    // A lucky box replaces the ordinary ending: LuckyBox returns the fish itself, and the credit
    // depends on the reward instead of win.
    if (!IsGem() && obj.HasKey("rewardtype")) return LuckyBox(*fish, user, obj);
    Effect(fish);
    if (!IsGem()) Coins(*fish, user);
    Credit(user, win, type);
    Die(*fish, user, model::FishDeath::Small);
}

// The show's row switches each part on or off. One without an effect name falls back to the random
// small effect, and a CardPrize death hands the fish to the room's CardPrize instead of Die.
void PlayRoomManager::ShowKill(FishMovement& fish, const std::string& user, std::int64_t win, const model::SpecialFish& row,
                               const model::KillShow& show) {
    if (show.bigSound) BigSound();
    if (show.effect.empty())
        Effect(&fish);
    else
        EffectAt(fish, std::string(show.effect), show.seconds);
    if (show.shake) Shake();
    if (show.winPlate) WinPlate(user, win);
    // Comes before the death, which may give the fish back to the pool, because the type is still
    // read from it.
    Credit(user, win, fish.type);
    if (show.death == model::FishDeath::CardPrize)
        CardPrize(fish, user, row.cardName);
    else
        Die(fish, user, show.death);
    // Coins makes the same tests for a gun and an animator as Die, so where Die had to return the
    // fish at once no coins fly either.
    if (show.coins) Coins(fish, user);
}

void PlayRoomManager::WinPlate(const std::string& user, std::int64_t win) {
    PoolingSystem* pool = Pool();
    engine::GameObject* plate = pool ? pool->SpawnObject({0, 0, 0}, "WinPlate") : nullptr;
    if (!plate) return;
    const UserInRoom* shooter = Scene() ? Scene()->User(user) : nullptr;
    // Writes one text of the plate; a path or text component the plate lacks is passed over.
    auto set = [&](const char* path, const std::string& text) {
        if (engine::GameObject* go = plate->Find(path))
            if (auto* t = go->GetComponent<engine::ui::Text>()) t->SetText(text);
    };
    set("body/name", shooter ? shooter->DisplayName->Value() : user);
    set("body/amount", "+" + Global::CoinToString(win));
    pool->RemoveObject(plate, kWinPlateSeconds, kEffectCap);
}

void PlayRoomManager::LuckyBox(FishMovement& fish, const std::string& user, const TypedObject& obj) {
    BigSound();
    EffectAt(fish, "KillJackpot", 1.75f);
    Shake();
    const std::string& kind = obj.GetUtfString("rewardtype");
    const std::int32_t value = UserInRoom::ReadNumber(obj, "rewardvalue");
    // Only back to the pool: a death animation on a pooled object could move a fish that
    // the pool has handed out again meanwhile.
    ReturnFish(fish);
    if (kind == "addgold" || kind == "subgoldp" || kind == "subgold") Credit(user, value, fish.type);
    PoolingSystem* pool = Pool();
    engine::GameObject* box = pool ? pool->SpawnEffect("KillBox", {0, 0, 0}) : nullptr;
    if (!box) return;
    const UserInRoom* shooter = Scene() ? Scene()->User(user) : nullptr;
    if (engine::GameObject* go = box->Find("body/name"))
        if (auto* title = go->GetComponent<engine::ui::Text>()) title->SetText(shooter ? shooter->DisplayName->Value() : user);
    std::string body;
    // A card with value 50 reads as a 50k phone card. "addgem" changes only this text, as the
    // credit above covers just the three gold kinds.
    if (kind == "card") body = Tr("and received a {}k phone card", value);
    else if (kind == "addgem" || kind == "addgold") body = Tr("and received {} gems", Global::CoinToString(value));
    else if (kind == "text") body = Tr("and received a good-luck wish");
    else if (kind == "subgoldp" || kind == "subgold") body = Tr("and lost {} gems", Global::CoinToString(value));
    if (!body.empty())
        if (engine::GameObject* go = box->Find("body/reward"))
            if (auto* text = go->GetComponent<engine::ui::Text>()) text->SetText(body);
    pool->RemoveObject(box, kLuckyBoxSeconds, kEffectCap);
}

// ---- leaving ----

void PlayRoomManager::OutRoom() {
    ButtonSound();
    if (MessageBox::instance)
        MessageBox::instance->Show(Tr("Quit"), Tr("Do you want to quit?"), MessageBoxType::OK_CANCEL,
                                   [this, life = engine::Ref<PlayRoomManager>(this)](MessageBoxCallBack r) {
                                       // The answer can come after the room has been destroyed;
                                       // life is then null and this is not touched.
                                       if (life) BackConfirm(r);
                                   });
}

// Leaves nothing by itself: it shows the loading screen and sends the request. OpenResult for the
// player's own name hides that screen again and offers the way to the menu.
void PlayRoomManager::BackConfirm(MessageBoxCallBack result) {
    if (result != MessageBoxCallBack::OK) return;
    if (Loading::instance) Loading::instance->Show();
    if (SFSManager::instance) SFSManager::instance->USER_OUT_ROOM();
}

// Handles a user's departure. For the player it opens the result panel with the fish and coin
// totals and arms the button to BackHome; for anybody else it clears the seat and drops the user
// from the scene.
void PlayRoomManager::OpenResult(const TypedObject& obj) {
    ShootingScene* scene = Scene();
    const std::string& user = obj.GetUtfString("username");
    if (!scene || !scene->User(user)) return;
    if (user == UserManager::UserName.value_or("")) {
        if (resultPanel) resultPanel->SetActive(true);
        if (Loading::instance) Loading::instance->Hide();
        engine::GameObject* body = engine::FindChild(resultPanel.Get(), "body");
        auto text = [&](const char* name) {
            engine::GameObject* go = engine::FindChild(body, name);
            return go ? go->GetComponent<engine::ui::Text>() : nullptr;
        };
        if (AnimationFishDie::Instance)
            AnimationFishDie::Instance->UPDATE_SCORE(UserInRoom::ReadNumber(obj, "fish"), text("fishValue"),
                                                     UserInRoom::ReadNumber(obj, "coins"), text("coinValue"));
        if (engine::GameObject* go = engine::FindChild(body, "BackHomeButton"))
            if (auto* button = go->GetComponent<engine::ui::Button>())
                button->onClick.Add(engine::Event<>::HandlerType::Bind<&PlayRoomManager::BackHome>(this));
        return;
    }
    // The seat is cleared while the user is still listed, so a lookup in the scene made from
    // GunGoOut can still find them.
    if (RoomGunManager* guns = Guns()) guns->GunGoOut(user);
    scene->Users.erase(user);
}

void PlayRoomManager::BackHome() {
    // The hook is optional; the menu is loaded with or without it.
    if (PlatformHooks::ShowInterstitialAd) PlatformHooks::ShowInterstitialAd();
    if (LoadLevel::Instance) LoadLevel::Instance->ShowLoadingPanel(GlobalData::sceneMenu);
}

// ---- buttons ----

void PlayRoomManager::Button_CHAT() {
    ButtonSound();
    if (chatBox) chatBox->SetActive(true);
}

void PlayRoomManager::Button_GUNVIP() {
    ButtonSound();
    if (RoomGunManager* guns = Guns()) guns->OpenChooseGunVip();
}

// The press goes to Immortal first, and LoadAudio then reads the state back, so the picture shows
// the setting after the press. MusicButton keeps the same order.
void PlayRoomManager::SoundButton() {
    if (Immortal::instance) Immortal::instance->SoundButton();
    LoadAudio();
}

void PlayRoomManager::MusicButton() {
    if (Immortal::instance) Immortal::instance->MusicButton();
    LoadAudio();
}

void PlayRoomManager::ButtonToPosition() {
    if (AnimationFishDie::Instance && optionButtons) AnimationFishDie::Instance->ButtonToPosition(optionButtons.Get());
}

// Destroys the fish instead of returning them to the pool as LoadFishInRoom does, then empties the
// table so that no entry points at a destroyed fish.
void PlayRoomManager::ClearFishes() {
    ShootingScene* scene = Scene();
    if (!scene) return;
    for (const auto& [id, f] : scene->Fishes)
        if (f) engine::Destroy(&f->gameObject());
    scene->Fishes.Clear();
}

}  // namespace finshot
