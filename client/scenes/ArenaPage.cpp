/*
 * Lays out the lobby's arena page in code and hands each widget the page must change later to an
 * Arena component, created here on the menu's own object. Clicks go back to that component, except
 * Back, which goes to the menu. The widgets hang under the page while Arena sits outside it, so
 * Arena's pointers and lists are the only link between the two.
 */
#include "client/scenes/ArenaPage.h"

#include "client/arena/Arena.h"
#include "client/core/Texts.h"
#include "client/lobby/UIMenu.h"
#include "client/scenes/Layout.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <array>
#include <string>

namespace finshot::scenes {

namespace {

using engine::GameObject;
namespace ly = layout;

constexpr engine::Color kDialog{0.09f, 0.15f, 0.28f, 0.97f};
constexpr engine::Color kGold{1, 0.84f, 0.3f, 1};

// Returns the value text for the caller to keep; the caption is never touched again. Both are
// placed around one point, caption 22 above and value 14 below: a figure at y -20 has its caption
// at y 2 and its number at y -34.
engine::ui::Text* Figure(GameObject* parent, const std::string& name, const std::string& caption, engine::Vec2 at) {
    ly::Label(parent, name + "Caption", caption, at + engine::Vec2{0, 22}, {220, 30}, 20);
    auto* value = ly::Label(parent, name, "0", at - engine::Vec2{0, 14}, {220, 40}, 30);
    value->bold = true;
    value->color = kGold;
    return value;
}

}  // namespace

void BuildArenaPage(GameObject* page, UIMenu* menu) {
    // On the menu's own object: the dispatcher reaches the lobby whether the page is shown or not.
    auto* arena = menu->gameObject().AddComponent<Arena>();
    const std::array<const char*, 3> cards{"UI/cardGold", "UI/cardBlue", "UI/cardRed"};
    for (int i = 0; i < 3; ++i) {
        // The caption is read from listRoom at once, so Arena must already have three room names
        // when AddComponent returns. The tabs stand at x -300, 0 and 300.
        auto* tab = ly::Button(page, "ArenaTab" + std::to_string(i), Tr(arena->listRoom[static_cast<std::size_t>(i)]),
                               {-300.0f + 300 * i, 120}, {270, 70}, [arena, i] { arena->PickTab(i); });
        auto* image = tab->gameObject().GetComponent<engine::ui::Image>();
        // These lists are filled in tab order, so one index means the same tab in each of them and
        // in PickTab.
        arena->listTabBtn.push_back(image);
        arena->spriteTabDefault.push_back(ly::Picture("UI/buttonBlue"));
        arena->spriteTabActive.push_back(ly::Picture(cards[static_cast<std::size_t>(i)]));
        if (auto* caption = tab->gameObject().childCount() > 0 ? tab->gameObject().child(0)->GetComponent<engine::ui::Text>() : nullptr) {
            caption->bold = true;
            arena->nameMode.push_back(caption);
        }
    }

    GameObject* info = ly::Rect(page, "arenaInfo", {0, -35}, {1000, 200});
    info->AddComponent<engine::ui::Image>()->color = kDialog;
    // The flat colour set just before remains as the fallback when the picture is not available.
    ly::Dress(info, "UI/dialog");
    arena->titleRoom = ly::Label(info, "titleRoom", "", {0, 70}, {600, 44}, 30);
    arena->titleRoom->bold = true;
    arena->betNumber = Figure(info, "betNumber", Tr("Stake"), {-360, -20});
    arena->player2 = Figure(info, "player2", Tr("Prize, 2 players"), {-120, -20});
    arena->player3 = Figure(info, "player3", Tr("Prize, 3 players"), {120, -20});
    arena->player4 = Figure(info, "player4", Tr("Prize, 4 players"), {360, -20});

    auto* join = ly::Button(page, "JoinRoomArena", Tr("Join"), {0, -205}, {260, 70}, [arena] { arena->JoinRoomArena(); });
    ly::Dress(&join->gameObject(), "UI/buttonGreen");
    arena->joinBtn = &join->gameObject();
    auto* rules = ly::Button(page, "OPEN_Rules", Tr("Rules"), {-330, -205}, {180, 60}, [arena] { arena->OPEN_Rules(); });
    auto* back = ly::Button(page, "ARENA_CLOSE", Tr("Back"), {330, -205}, {180, 60}, [menu] { menu->ARENA_CLOSE(); });
    arena->idleButtons = {&rules->gameObject(), &back->gameObject()};

    // Waiting: the places taken, the phase and its countdown, and leaving the queue.
    GameObject* waiting = ly::Rect(page, "waitingPanel", {0, -205}, {760, 150});
    // The panel takes the place of the button row: centred on the same point as Join and 760 wide,
    // it reaches from x -380 to 380, across Rules and Back at -330 and 330.
    waiting->AddComponent<engine::ui::Image>()->color = kDialog;
    ly::Dress(waiting, "UI/messageBox");
    arena->titleWaiting = ly::Label(waiting, "titleWaiting", "", {-250, 45}, {240, 40}, 26);
    arena->titleWaiting->bold = true;
    arena->namePhase = ly::Label(waiting, "namePhase", "", {60, 45}, {360, 40}, 22);
    arena->timePhase = ly::Label(waiting, "timePhase", "", {300, 45}, {120, 40}, 30);
    arena->timePhase->color = kGold;
    arena->timeNumber = ly::Label(waiting, "timeNumber", "", {300, 0}, {120, 30}, 18);
    arena->userOn = ly::Picture("avatar/nemo");
    arena->userOff = ly::Picture("UI/avatarFrame");
    // Place pictures go left to right at x -300, -220, -140 and -60, and all begin as free places.
    for (int i = 0; i < 4; ++i) {
        auto* place = ly::Image(waiting, "place" + std::to_string(i + 1), {-300.0f + 80 * i, -25}, {64, 64}, engine::Color::White());
        place->sprite = arena->userOff;
        arena->listUser.push_back(place);
    }
    arena->totalPlayer = ly::Label(waiting, "totalPlayer", "0/4", {20, -25}, {100, 40}, 28);
    auto* leave = ly::Button(waiting, "Out_Arena", Tr("Leave"), {250, -30}, {180, 56}, [arena] { arena->Out_Arena(); });
    ly::Dress(&leave->gameObject(), "UI/buttonRed");
    // Hidden only after its contents are built; the page opens with the buttons showing.
    waiting->SetActive(false);
    arena->waitingPanel = waiting;
}

}  // namespace finshot::scenes
