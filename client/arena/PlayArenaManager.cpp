/*
 * Keeps fish and bullets in two tables by id: server messages fill them, the fixed step and kill
 * messages empty them, and the objects come from and return to a pool. Shots also go to the gun
 * manager, which must know the shooter. Each "Run" phase leaves its sorted ranking behind, so the
 * result panel shows the standings of the last "Run" and takes just the prizes from "Result". The
 * result buttons load the menu scene, while leaving mid-match asks first and then sends a request.
 */
#include "client/arena/PlayArenaManager.h"

#include "client/arena/ArenaTexts.h"
#include "client/core/AppInfo.h"
#include "client/core/Global.h"
#include "client/core/GlobalData.h"
#include "client/core/UserManager.h"
#include "client/net/NetworkManager.h"
#include "client/net/SFSManager.h"
#include "client/net/owners/ICatalogueStore.h"
#include "client/rooms/FieldObjects.h"
#include "client/rooms/FieldStep.h"
#include "client/ui/MusicManager.h"
#include "client/ui/SoundManager.h"
#include "client/world/AnimationFishDie.h"
#include "client/world/PoolingSystem.h"
#include "engine/app/App.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "platform/log/Log.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace finshot {

using TypedObject = platform::typed::Object;

namespace {

engine::ui::Text* TextOf(engine::GameObject* go) { return go ? go->GetComponent<engine::ui::Text>() : nullptr; }

// "result" is JSON text whose "list" is read as typed objects.
std::vector<TypedObject> ResultList(const TypedObject& obj) {
    std::vector<TypedObject> out;
    // With exceptions turned off, malformed text gives a discarded value that fails is_object(),
    // so bad input ends as an empty list, the same as a missing "list".
    const nlohmann::json doc = nlohmann::json::parse(obj.GetUtfString("result"), nullptr, false);
    if (!doc.is_object() || !doc.contains("list") || !doc["list"].is_array()) return out;
    for (const auto& e : doc["list"])
        if (e.is_object()) out.push_back(TypedObject::FromJson(e.dump()));
    return out;
}

}  // namespace

void PlayArenaManager::Awake() {
    Instance = this;
    IArenaMatch::Instance.Set(this, *this);
}

void PlayArenaManager::OnDestroy() {
    // Another manager may already have taken over Instance in its own Awake; clearing it blindly
    // would cut that one off.
    if (Instance == this) Instance = nullptr;
    IArenaMatch::Instance.Clear(this);
}

// Points this component's references at the copies when its object tree is cloned. A new
// engine::Ref field needs a line here, or the clone would keep pointing at the original's object.
void PlayArenaManager::RemapReferences(const engine::CloneMap& map) {
    map.Remap(gunArenaManager);
    map.Remap(resultPanel);
    map.Remap(coinContainer);
    map.Remap(coinCanvas);
    map.Remap(shadowPanel);
    for (auto& r : rankUser) map.Remap(r);
    map.Remap(timePlay);
}

void PlayArenaManager::Start() {
    if (GunArenaManager* guns = Guns(); guns && ICatalogueStore::Instance) guns->LoadGunUser(ICatalogueStore::Instance->objArena);
    if (MusicManager::Instance) MusicManager::Instance->PlayInGameMusic();
}

PoolingSystem* PlayArenaManager::Pool() const { return PoolingSystem::instance; }

// ---- the field ----

void PlayArenaManager::FixedUpdate() {
    // The step gets a copy, because its callback RemoveFish erases from fishes and would otherwise
    // change the map during the walk.
    const FieldStep::FishList fish(fishes.begin(), fishes.end());
    FieldStep step{[this](const std::string& id, FishMovement* f) { RemoveFish(id, f); },
                   [this](const std::string& id, BulletMovement* b) { RemoveBullet(id, b); }, {}};
    step.Run(fish, bullets, Pool());
}

// The id leaves the map before the object goes back to the pool, so no entry points at a fish that
// may be handed out again. FishRemove calls this with an id it has already erased, so a missing
// entry must stay acceptable.
void PlayArenaManager::RemoveFish(const std::string& id, FishMovement* fish) {
    fishes.erase(id);
    if (fish) FieldObjects::Return(Pool(), *fish);
}

void PlayArenaManager::RemoveBullet(const std::string& id, BulletMovement* bullet) {
    bullets.erase(id);
    if (bullet) FieldObjects::Return(Pool(), *bullet);
}

void PlayArenaManager::AddFishSingle(const TypedObject& obj) {
    PoolingSystem* pool = Pool();
    if (!pool) return;
    const std::string& type = obj.GetUtfString("type");
    const auto& ids = obj.GetUtfStringArray("id");
    const auto& inits = obj.GetUtfStringArray("init");
    for (std::size_t i = 0; i < ids.size(); ++i) {
        // id and init are parallel arrays: 5 ids with 3 inits give at most 3 fish. An id already
        // on the field is skipped too, since a second object under it would have no entry in the
        // map and could not be removed by id.
        if (ids[i].empty() || i >= inits.size() || fishes.contains(ids[i])) continue;
        // The lambda borrows i and the local references, so it must not be kept beyond this call.
        // A null result enters nothing in the map.
        FishMovement* f = FieldObjects::SpawnFish(*pool, type, [&](FishMovement& m) {
            return m.Add_Bird(ids[i], type, obj.GetUtfString("color"), obj.GetUtfString("path"), inits[i],
                              obj.GetFloat("speedbonus"), obj.GetFloat("speed"));
        });
        if (f) fishes.emplace(ids[i], f);
    }
}

void PlayArenaManager::AddBullet(const TypedObject& obj, int lag) {
    GunArenaManager* guns = Guns();
    PoolingSystem* pool = Pool();
    const std::string& user = obj.GetUtfString("user");
    UserInRoom* shooter = guns ? guns->User(user) : nullptr;
    // A shot by someone outside the roster is dropped whole. Passing this test also proves that
    // guns is not null, which the last line of the method relies on.
    if (!shooter || !pool) return;
    const auto angle = static_cast<float>(UserInRoom::ReadNumber(obj, "angel"));
    float x = 0, y = 0;
    if (FieldObjects::ParsePoint(obj.GetUtfString("initposition"), x, y)) {
        FieldObjects::SpawnShot(*pool, bullets, obj.GetUtfString("bulletid"), obj.GetUtfString("bullettype"), user, angle, x, y,
                                lag, shooter->Position,
                                [this](const std::string& id, BulletMovement* b) { RemoveBullet(id, b); });
    } else {
        // An unreadable start point costs the bullet but not the shot: the gun below still turns
        // and fires, and still receives the coin value.
        log::Warn("arena shot without a usable start point: {}", obj.ToJson());
    }
    guns->Shoot(user, UserInRoom::ReadNumber(obj, "coin"), angle);
}

// ---- kills ----

void PlayArenaManager::Effect(FishMovement* fish) {
    PoolingSystem* pool = Pool();
    if (!fish || !pool) return;
    FieldObjects::EffectAt(pool, *fish, FieldObjects::SmallEffect(*fish, kSmallFishTypes), kEffectSeconds);
}

void PlayArenaManager::Shaking() {
    if (AnimationFishDie::Instance) AnimationFishDie::Instance->Shaking();
}

void PlayArenaManager::ShowAmount(FishMovement& fish, std::int64_t amount, std::int32_t bulletCost) {
    PoolingSystem* pool = Pool();
    // Sized against the shot's cost, as the rooms size theirs against the room's bet.
    engine::GameObject* text =
        pool ? pool->SpawnCoin(fish.transform().position(), std::to_string(amount), std::to_string(std::max(bulletCost, 1))) : nullptr;
    if (!text) return;
    if (coinCanvas) text->SetParent(coinCanvas.Get(), true);
    // Set after the parent, so 0.3 is relative to the canvas when there is one.
    text->transform().SetLocalScale({0.3f, 0.3f, 1});
    pool->RemoveObject(text, kScoreSeconds, PoolingSystem::kCoinTextCap);
}

// Takes the fish off the field, shows the amount, then starts the death animation that fits its
// type. A repeated message for the same id finds no entry and ends early, so the amount is not
// shown twice.
void PlayArenaManager::FishRemove(const TypedObject& obj) {
    const std::string& id = obj.GetUtfString("id");
    if (!fishes.contains(id)) return;
    FishMovement* fish = fishes.at(id);
    fishes.erase(id);
    if (!fish) return;
    // Widened before multiplying, as the product can pass the 32-bit limit of 2,147,483,647: a
    // cost of 5,000,000 and a multiplier of 500 give 2,500,000,000.
    const std::int64_t amount = std::int64_t{UserInRoom::ReadNumber(obj, "bulletcost")} * fish->mutiplie;
    GunArenaManager* guns = Guns();
    engine::GameObject* gun = guns ? guns->GunUserPosition(obj.GetUtfString("user")) : nullptr;
    AnimationFishDie* anim = AnimationFishDie::Instance;
    const std::string& type = fish->type;
    if (type == "camap") {
        if (SoundManager::Instance) SoundManager::Instance->AN_Ca_To();
        FieldObjects::EffectAt(Pool(), *fish, "EffectCaMap", 1.0f);
        Shaking();
        ShowAmount(*fish, amount, UserInRoom::ReadNumber(obj, "bulletcost"));
        // Returning here leaves the fish to the animation and skips the pool return at the end of
        // the method, which would take back a fish still being shown.
        if (anim) return anim->DIE_SPEED(fish, gun);
    } else if (type == "caduoi" || type == "cacanhbuom" || type == "casutu" || type == "cadenlong" || type == "rua") {
        Effect(fish);
        ShowAmount(*fish, amount, UserInRoom::ReadNumber(obj, "bulletcost"));
        if (anim) return anim->DIE_ROTATE(fish, gun, kBigSpinSeconds);
    } else {
        Effect(fish);
        ShowAmount(*fish, amount, UserInRoom::ReadNumber(obj, "bulletcost"));
        if (anim) return anim->DIE_SMALL(fish, gun, kSmallFlightSeconds);
    }
    // Reached when there is no animation object. The id is already out of the map, so what remains
    // for this call is giving the fish back to the pool.
    RemoveFish(id, fish);
}

// ---- phases ----

void PlayArenaManager::PhaseArena(const TypedObject& obj) {
    const std::string& name = obj.GetUtfString("name");
    const std::int32_t time = obj.GetInt("time");
    if (name == "Prepare") {
        if (auto* countdown = TextOf(engine::FindChild(shadowPanel.Get(), "box/countdown"))) countdown->SetText(ArenaClock(time));
        if (time == 1 && shadowPanel) shadowPanel->SetActive(false);
    } else if (name == "Run") {
        if (shadowPanel) shadowPanel->SetActive(false);
        // The flag stays set once the clock has reached 10, as nothing in this class clears it;
        // the red then lasts through later "Run" messages.
        if (time <= 10) clockRed_ = true;
        if (timePlay) {
            if (clockRed_) timePlay->color = {1, 0.2f, 0.2f, 1};
            timePlay->SetText(ArenaClock(time));
        }
        std::vector<UserInRoomPtr> records;
        for (const TypedObject& e : ResultList(obj)) {
            // UserInRoom serves here as a name and score pair, with the score kept in Coin. These
            // records are separate from the seated players of the gun manager.
            auto r = std::make_shared<UserInRoom>();
            r->DisplayName->SetValue(e.GetUtfString("displayname"));
            r->Coin->SetValue(UserInRoom::ReadNumber(e, "score"));
            records.push_back(std::move(r));
        }
        // Highest first: each place takes any later score above its own. Equal scores are never
        // exchanged with each other, but a third record swapped past them can still reorder them.
        for (std::size_t p = 0; p < records.size(); ++p)
            for (std::size_t q = p + 1; q < records.size(); ++q)
                if (records[p]->Coin->Value() < records[q]->Coin->Value()) {
                    // Name and score are exchanged as values and the pointers stay put. Scores 50,
                    // 80, 65 become 80, 50, 65 in the first pass and 80, 65, 50 in the second.
                    const std::string name_ = records[p]->DisplayName->Value();
                    const std::int32_t score = records[p]->Coin->Value();
                    records[p]->DisplayName->SetValue(records[q]->DisplayName->Value());
                    records[p]->Coin->SetValue(records[q]->Coin->Value());
                    records[q]->DisplayName->SetValue(name_);
                    records[q]->Coin->SetValue(score);
                }
        // Bounded by both lists: with 4 records and 3 rows the fourth is not drawn, but it is
        // still kept for the result panel. Rows beyond the records are left as they were.
        for (std::size_t i = 0; i < records.size() && i < rankUser.size(); ++i) {
            engine::GameObject* row = rankUser[i].Get();
            if (!row) continue;
            row->SetActive(true);
            if (auto* t = TextOf(row->Find("name"))) t->SetText(records[i]->DisplayName->Value());
            // Scores are grouped as amounts are, by the player's language.
            if (auto* t = TextOf(row->Find("score"))) t->SetText(Global::CoinToString(records[i]->Coin->Value()));
        }
        listUserResult = std::move(records);
    } else if (name == "Result") {
        ShowResult(obj);
    }
}

void PlayArenaManager::ShowResult(const TypedObject& obj) {
    Shaking();
    if (timePlay) timePlay->SetText(ArenaTexts::Finished());
    if (!resultPanel) return;
    resultPanel->SetActive(true);
    engine::GameObject* frame = resultPanel->Find("frame");
    engine::Ref<PlayArenaManager> life(this);
    auto bind = [&](const char* name, bool replay) {
        engine::GameObject* go = engine::FindChild(frame, name);
        if (auto* button = go ? go->GetComponent<engine::ui::Button>() : nullptr) {
            // Cleared first so that a second "Result" does not leave two handlers on one button.
            // The handler tests its Ref because the manager may be gone by the time of the click.
            button->onClick.Clear();
            button->onClick.Add([life, replay] {
                if (life) life->BackToMenu(replay);
            });
        }
    };
    bind("BackMenuButton", false);
    bind("PlayAgainButton", true);

    engine::GameObject* rows = engine::FindChild(frame, "rows");
    engine::GameObject* rowTemplate = engine::FindChild(frame, "rowTemplate");
    const std::string me = UserManager::DisplayName.value_or("");
    if (rows && rowTemplate)
        for (std::size_t i = 0; i < listUserResult.size(); ++i) {
            const std::string& name = listUserResult[i]->DisplayName->Value();
            // Each record gets its own copy of the template, switched on in case the template is
            // hidden. Rows stand 60 apart: places 1 to 4 land at y = 90, 30, -30 and -90.
            engine::GameObject* row = engine::Instantiate(*rowTemplate, rows);
            row->SetActive(true);
            row->transform().SetLocalScale({1, 1, 1});
            // One under the other, first place on top.
            if (auto* rt = engine::ui::RectOf(row)) rt->SetAnchoredPosition({0, 90.0f - 60.0f * static_cast<float>(i)});
            // The row is named after the player so that the prize loop below can find it by
            // comparing names. Players that loop does not reach keep the prize "0".
            row->SetName(name);
            auto* nameText = TextOf(row->Find("name"));
            auto* prizeText = TextOf(row->Find("prize"));
            if (nameText) nameText->SetText(name);
            if (prizeText) prizeText->SetText("0");
            if (auto* place = TextOf(row->Find("place"))) place->SetText(std::to_string(i + 1));
            if (engine::GameObject* badge = row->Find("badge"))
                if (auto* image = badge->GetComponent<engine::ui::Image>(); image && i < listRankSprite.size())
                    image->sprite = listRankSprite[i];
            if (name == me) {
                for (auto* t : {nameText, prizeText})
                    if (t) t->color = {1, 0.92f, 0.016f, 1};
            }
        }

    // Counts the entries under the local player's display name; one is enough for the win sound,
    // picture and title. The count does not depend on the rows having been built.
    int wins = 0;
    for (const TypedObject& winner : ResultList(obj)) {
        const std::string& name = winner.GetUtfString("displayname");
        if (name == me) ++wins;
        if (rows)
            for (std::size_t i = 0; i < rows->childCount(); ++i)
                if (rows->child(i)->name() == name)
                    if (auto* prize = TextOf(rows->child(i)->Find("prize")))
                        prize->SetText("+" + Global::CoinToString(UserInRoom::ReadNumber(winner, "reward")));
    }
    if (SoundManager::Instance) wins > 0 ? SoundManager::Instance->ARENA_WIN() : SoundManager::Instance->ARENA_LOSE();
    if (engine::GameObject* banner = engine::FindChild(frame, "banner")) {
        if (auto* image = banner->GetComponent<engine::ui::Image>()) image->sprite = wins > 0 ? winSprite : loseSprite;
        if (auto* title = TextOf(banner->Find("title"))) title->SetText(wins > 0 ? ArenaTexts::Won() : ArenaTexts::Lost());
    }
}

void PlayArenaManager::BackToMenu(bool replay) {
    if (NetworkManager::instance) {
        // Both flags are written before the scene load, so they are in place when the menu starts.
        // The two result buttons differ in nothing but replay.
        NetworkManager::instance->backGame = true;
        NetworkManager::instance->replayArena = replay;
    }
    AppInfo::LastSceneName = GlobalData::sceneMenu;
    engine::App::Current().scenes().LoadScene(GlobalData::sceneMenu);
}

// ---- leaving ----

void PlayArenaManager::OutRoom() {
    if (MessageBox::instance)
        MessageBox::instance->Show(ArenaTexts::ForfeitTitle(), ArenaTexts::ForfeitText(), MessageBoxType::OK_CANCEL,
                                   [life = engine::Ref<PlayArenaManager>(this)](MessageBoxCallBack r) {
                                       if (life) life->BackConfirm(r);
                                   },
                                   "", "");
}

void PlayArenaManager::BackConfirm(MessageBoxCallBack result) {
    // An answer other than OK leaves the match as it is. OK sends the request, and no scene is
    // changed here.
    if (result == MessageBoxCallBack::OK && SFSManager::instance) SFSManager::instance->USER_OUT_ROOM_ARENA();
}

}  // namespace finshot
