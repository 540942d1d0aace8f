#pragma once
// The arena page of the lobby: three stake tabs with their prizes, the join button, the
// waiting panel with the players found and the server's countdown, and the rules box.
// When the server announces the match, the "Arena" scene loads.
#include "client/lobby/MenuFeatures.h"
#include "client/core/Texts.h"
#include "client/net/owners/IArenaLobby.h"
#include "engine/core/Math.h"
#include "engine/core/Sprite.h"
#include "engine/object/Component.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace finshot {

class Arena : public engine::Component, public IArenaLobby, public IMenuArena {
public:
    static inline Arena* Instance = nullptr;

    std::vector<engine::Ref<engine::ui::Text>> nameMode;  // tab captions
    engine::Color colorOn{1, 0.84f, 0.3f, 1};
    engine::Color colorOff{0.8f, 0.85f, 0.9f, 1};
    std::vector<engine::Ref<engine::ui::Image>> listTabBtn;  // each with a button
    std::vector<engine::SpritePtr> spriteTabDefault;
    std::vector<engine::SpritePtr> spriteTabActive;
    engine::Ref<engine::GameObject> joinBtn;
    // Hidden with the join button while queued: the waiting panel takes their place.
    std::vector<engine::Ref<engine::GameObject>> idleButtons;
    engine::Ref<engine::GameObject> waitingPanel;
    std::int32_t betValue = 0;
    engine::Ref<engine::ui::Text> betNumber, timeNumber, timePhase, namePhase;
    engine::Ref<engine::ui::Text> player2, player3, player4;
    engine::Ref<engine::ui::Text> totalPlayer, titleRoom, titleWaiting;
    std::vector<engine::Ref<engine::ui::Image>> listUser;  // the four places of the waiting panel
    engine::SpritePtr userOff, userOn;
    std::string oldNamePhase;
    std::array<std::int32_t, 3> listBet{5000, 10000, 15000};
    std::array<const char*, 3> listRoom{TrLater("TINY SHRIMP"), TrLater("SEA TURTLE"), TrLater("SHARK")};

    // IMenuArena
    void PickTab(int value) override;
    void ShowInfoTab(int value);
    void JoinRoomArena();
    void Out_Arena();
    void OPEN_Rules();
    void SwitchBet(std::int32_t bet);

    // IArenaLobby
    void ResUserJoinArena(const platform::typed::Object& obj) override;
    void UserJoinArena(const platform::typed::Object& obj) override;
    void PhaseArena(const platform::typed::Object& obj) override;
    void ResOutArena() override;

    void Awake() override;
    void OnDestroy() override;
    void RemapReferences(const engine::CloneMap& map) override;

private:
    void ShowIdle(bool shown);

    std::int32_t queuedBet_ = 0;  // the stake of the queue the player is in; 0: none
    bool leaveAsked_ = false;     // the player pressed Leave while queued
};

}  // namespace finshot
