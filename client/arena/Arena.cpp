/*
 * Runs the arena page: choosing a stake, asking for a match, waiting in the queue and returning to
 * the idle page. PickTab puts the chosen stake into the catalogue store, and JoinRoomArena checks
 * the player's gems against it before asking the server. The server's answers then drive the page
 * through the IArenaLobby methods: ResUserJoinArena opens the waiting panel, UserJoinArena and
 * PhaseArena update it, and ResOutArena closes it. queuedBet_ and leaveAsked_ carry the state of
 * the queue between these calls.
 */
#include "client/arena/Arena.h"

#include "client/arena/ArenaTexts.h"
#include "client/core/Global.h"
#include "client/core/GlobalData.h"
#include "client/core/Session.h"
#include "client/core/Texts.h"
#include "client/net/SFSManager.h"
#include "client/net/owners/ICatalogueStore.h"
#include "client/net/owners/ILobbyMenu.h"
#include "client/ui/LoadLevel.h"
#include "client/ui/Loading.h"
#include "client/ui/MessageBox.h"
#include "client/ui/SoundManager.h"
#include "engine/ui/Button.h"
#include "model/arena/ArenaPrize.h"

namespace finshot {

namespace {

void ButtonSound() {
    if (SoundManager::Instance) SoundManager::Instance->ButtonSound();
}

void SetText(const engine::Ref<engine::ui::Text>& text, const std::string& value) {
    if (text) text->SetText(value);
}

}  // namespace

void Arena::Awake() {
    Instance = this;
    IArenaLobby::Instance.Set(this, *this);
    IMenuArena::Instance.Set(this, *this);
}

// Instance is cleared only if it still points here, so a newer page that has already taken the
// slot keeps it.
void Arena::OnDestroy() {
    if (Instance == this) Instance = nullptr;
    IArenaLobby::Instance.Clear(this);
    IMenuArena::Instance.Clear(this);
}

void Arena::RemapReferences(const engine::CloneMap& map) {
    for (auto& t : nameMode) map.Remap(t);
    for (auto& t : listTabBtn) map.Remap(t);
    for (auto& t : listUser) map.Remap(t);
    for (auto* t : {&betNumber, &timeNumber, &timePhase, &namePhase, &player2, &player3, &player4, &totalPlayer,
                    &titleRoom, &titleWaiting})
        map.Remap(*t);
    map.Remap(joinBtn);
    for (auto& b : idleButtons) map.Remap(b);
    map.Remap(waitingPanel);
}

// Walks through all tabs so that the one picked before is switched back in the same pass. The
// picked tab's button stops being interactable, the others become so again. A value that matches
// no tab leaves the stake unchanged. listBet and listRoom have three entries, so a picked index
// must be 0 to 2.
void Arena::PickTab(int value) {
    ButtonSound();
    for (std::size_t i = 0; i < listTabBtn.size(); ++i) {
        engine::ui::Image* tab = listTabBtn[i].Get();
        const bool picked = static_cast<int>(i) == value;
        if (tab)
            if (auto* button = tab->GetComponent<engine::ui::Button>()) button->interactable = !picked;
        if (picked) {
            ShowInfoTab(value);
            if (tab && i < spriteTabActive.size() && spriteTabActive[i]) tab->sprite = spriteTabActive[i];
            if (i < nameMode.size() && nameMode[i]) nameMode[i]->color = colorOn;
            betValue = listBet[i];
            // The stake is also kept outside this page: JoinRoomArena reads it from the store
            // first, and the match scene takes its bet from there.
            if (ICatalogueStore::Instance) ICatalogueStore::Instance->betArena = betValue;
            SetText(titleRoom, Tr(listRoom[i]));
        } else {
            if (tab && i < spriteTabDefault.size() && spriteTabDefault[i]) tab->sprite = spriteTabDefault[i];
            if (i < nameMode.size() && nameMode[i]) nameMode[i]->color = colorOff;
        }
    }
}

// Shows the prize for two, three and four players at this stake. It changes only the texts, not
// the chosen stake.
void Arena::ShowInfoTab(int value) {
    if (value < 0 || value >= static_cast<int>(listBet.size())) return;
    const std::int32_t bet = listBet[static_cast<std::size_t>(value)];
    SetText(betNumber, Global::CoinToString(bet));
    SetText(player2, Global::CoinToString(model::ArenaPrizePool(bet, 2)));
    SetText(player3, Global::CoinToString(model::ArenaPrizePool(bet, 3)));
    SetText(player4, Global::CoinToString(model::ArenaPrizePool(bet, 4)));
}

void Arena::JoinRoomArena() {
    const int bet = ICatalogueStore::Instance ? ICatalogueStore::Instance->betArena : betValue;
    // A balance equal to the stake is enough: with a stake of 5000, 5000 gems send the request and
    // 4999 bring up the message. No gems are deducted here.
    if (Session::Gem->Value() < bet) {
        if (MessageBox::instance) MessageBox::instance->Show(ArenaTexts::NeedGems(Global::CoinToString(bet)));
    } else if (SFSManager::instance) {
        SFSManager::instance->USER_REQUEST_ARENA();
    }
    ButtonSound();
}

void Arena::Out_Arena() {
    // Set before the request goes out, so that ResOutArena can tell a player's own leave from a
    // search that ended by itself.
    leaveAsked_ = true;
    if (SFSManager::instance) SFSManager::instance->USER_OUT_ROOM_ARENA();
}

void Arena::OPEN_Rules() {
    ButtonSound();
    if (MessageBox::instance) MessageBox::instance->Show(ArenaTexts::RulesTitle(), ArenaTexts::Rules());
}

// Finds the tab by its stake, for example 10000 picks tab 1. An unknown stake leaves the current
// tab as it is.
void Arena::SwitchBet(std::int32_t bet) {
    for (std::size_t i = 0; i < listBet.size(); ++i)
        if (listBet[i] == bet) return PickTab(static_cast<int>(i));
}

void Arena::ResUserJoinArena(const platform::typed::Object& obj) {
    if (obj.GetInt("message_code") != 1) {
        if (MessageBox::instance) MessageBox::instance->Show(texts::FromServer(obj.GetUtfString("message")));
        return;
    }
    if (ILobbyMenu::Instance) ILobbyMenu::Instance->ARENA_OPEN_INVITE();
    const std::int32_t bet = obj.GetInt("bet");
    // The stake is remembered for the message in ResOutArena, and an earlier leave request is
    // forgotten so that it cannot silence that message for this queue.
    queuedBet_ = bet;
    leaveAsked_ = false;
    SwitchBet(bet);
    ShowIdle(false);
    SetText(titleWaiting, ArenaTexts::RoomTitle(bet));
    if (waitingPanel) waitingPanel->SetActive(true);
}

void Arena::UserJoinArena(const platform::typed::Object& obj) {
    const std::int32_t total = obj.GetInt("total_user");
    SetText(totalPlayer, std::to_string(total) + "/4");
    // Places fill from the left: a total of 2 writes "2/4", lights places 0 and 1 and turns the
    // other two off.
    for (std::size_t i = 0; i < listUser.size(); ++i)
        if (listUser[i]) listUser[i]->sprite = static_cast<std::int32_t>(i) < total ? userOn : userOff;
    if (total == 1) SetText(timePhase, "");
}

void Arena::PhaseArena(const platform::typed::Object& obj) {
    const std::string& name = obj.GetUtfString("name");
    SetText(timePhase, ArenaClock(obj.GetInt("time")));
    // The clock is rewritten on each call, but the title and the loading panel react only to a
    // change of name. Repeated "Prepare" messages therefore start the scene load once.
    if (name != oldNamePhase) {
        if (name == "Prepare") {
            if (LoadLevel::Instance) LoadLevel::Instance->ShowLoadingPanel(GlobalData::sceneArena, ArenaTexts::LoadingMatch());
        } else if (name == "Find_User") {
            SetText(namePhase, ArenaTexts::Searching());
        }
    }
    oldNamePhase = name;
}

void Arena::ResOutArena() {
    if (Loading::instance) Loading::instance->Hide();
    if (waitingPanel) waitingPanel->SetActive(false);
    ShowIdle(true);
    // Out of a queue the player did not leave: the search ended without a match.
    if (queuedBet_ > 0 && !leaveAsked_ && MessageBox::instance)
        MessageBox::instance->Show(ArenaTexts::NobodyFound(Global::CoinToString(queuedBet_)));
    // Cleared after the test above, so a further call without a new queue shows no message.
    queuedBet_ = 0;
    leaveAsked_ = false;
}

void Arena::ShowIdle(bool shown) {
    if (joinBtn) joinBtn->SetActive(shown);
    for (auto& b : idleButtons)
        if (b) b->SetActive(shown);
}

}  // namespace finshot
