#pragma once
// The arena match ("Arena"): the fish the server sends, the bullets it echoes and the
// kills it decides, on the same field step as the rooms; the phases "Prepare", "Run" and
// "Result" with the match clock, the live scoreboard, and the result panel with each
// player's rank and prize.
#include "client/arena/GunArenaManager.h"
#include "client/core/OrderedMap.h"
#include "client/net/owners/IArenaMatch.h"
#include "client/rooms/FieldObjects.h"
#include "client/shooting/UserInRoom.h"
#include "client/ui/MessageBox.h"
#include "client/world/BulletMovement.h"
#include "client/world/FishMovement.h"
#include "engine/core/Sprite.h"
#include "engine/object/Component.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <string>
#include <vector>

namespace finshot {

class PoolingSystem;

class PlayArenaManager : public engine::Component, public IArenaMatch {
public:
    static inline PlayArenaManager* Instance = nullptr;

    static constexpr float kEffectSeconds = 1.75f;
    static constexpr float kScoreSeconds = 1.2f;
    static constexpr float kBigSpinSeconds = 1.8f;
    static constexpr float kSmallFlightSeconds = 0.3f;
    static constexpr const char* kSmallFishTypes = "cavangnho,caxanh,saobien,canoc";

    OrderedMap<std::string, FishMovement*> fishes;
    OrderedMap<std::string, BulletMovement*> bullets;
    engine::Ref<GunArenaManager> gunArenaManager;
    // Child 0 (the frame) holds 0 the banner, 1 the rows, 2 the row template,
    // 3 back to the menu, 4 play again.
    engine::Ref<engine::GameObject> resultPanel;
    engine::Ref<engine::GameObject> coinContainer;
    engine::Ref<engine::GameObject> coinCanvas;
    // Child 0 -> 0 is the countdown before the match.
    engine::Ref<engine::GameObject> shadowPanel;
    // Scoreboard rows: child 1 the name, child 2 the score.
    std::vector<engine::Ref<engine::GameObject>> rankUser;
    std::vector<UserInRoomPtr> listUserResult;
    std::vector<engine::SpritePtr> listRankSprite;
    engine::Ref<engine::ui::Text> timePlay;
    float increaseMovespeed = 1;
    engine::SpritePtr winSprite, loseSprite;

    // IArenaMatch
    void AddFishSingle(const platform::typed::Object& obj) override;
    void AddBullet(const platform::typed::Object& obj, int lag) override;
    void FishRemove(const platform::typed::Object& obj) override;
    void PhaseArena(const platform::typed::Object& obj) override;

    void OutRoom();
    void BackConfirm(MessageBoxCallBack result);
    void Effect(FishMovement* fish);
    void Shaking();
    void RemoveFish(const std::string& id, FishMovement* fish);
    void RemoveBullet(const std::string& id, BulletMovement* bullet);
    void BulletRemove(const std::string& key) { bullets.erase(key); }
    // The back-to-menu and play-again buttons.
    void BackToMenu(bool replay);

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void OnDestroy() override;
    void RemapReferences(const engine::CloneMap& map) override;

private:
    GunArenaManager* Guns() const { return gunArenaManager ? gunArenaManager.Get() : GunArenaManager::Instance; }
    PoolingSystem* Pool() const;
    void ShowAmount(FishMovement& fish, std::int64_t amount, std::int32_t bulletCost);
    void ShowResult(const platform::typed::Object& obj);
    bool clockRed_ = false;
};

}  // namespace finshot
