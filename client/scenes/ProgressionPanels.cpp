/*
 * Builds the lobby's mission list, daily-gift pop-up, VIP pop-up and mission-complete notice, and
 * connects them to the components that fill them. BuildProgressionPanels expects a menu panel that
 * already has its main and mission pages, and adds to them by name. Components that must work
 * while the menu is hidden go on a separate "LobbyProgression" object, while those that refresh a
 * view sit inside the pop-ups. Repeated rows and cards come from inactive templates handed to
 * their managers. Pop-ups open and close through UIMenu's animation routine.
 */
#include "client/scenes/ProgressionPanels.h"

#include "client/lobby/FreeManager.h"
#include "client/lobby/GiftItems.h"
#include "client/lobby/Gifts.h"
#include "client/lobby/MissionComplete.h"
#include "client/lobby/MissionItem.h"
#include "client/lobby/MissionManager.h"
#include "client/core/Texts.h"
#include "client/lobby/UIMenu.h"
#include "client/lobby/VIP.h"
#include "client/lobby/VIPWatchers.h"
#include "client/scenes/Layout.h"
#include "client/ui/StackChildren.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace finshot::scenes {

namespace {

using engine::GameObject;
using engine::Vec2;
namespace ly = layout;

constexpr engine::Color kDialog{0.09f, 0.15f, 0.28f, 0.97f};
constexpr engine::Color kRow{0.06f, 0.22f, 0.40f, 0.92f};
constexpr engine::Color kGold{1, 0.84f, 0.3f, 1};
constexpr engine::Color kTrack{0.02f, 0.06f, 0.12f, 0.9f};
constexpr engine::Color kBarFill{0.75f, 0.42f, 0.04f, 1};  // the bar picture as tinted, where there is no art
constexpr engine::Color kCover{0.0f, 0.0f, 0.05f, 0.6f};

using layout::Find;
using layout::Popup;

// A bar: the track and, as its child 0, the fill, a deep amber so the white figures over it
// read on the fill as on the track.
engine::ui::Image* Bar(GameObject* parent, const std::string& name, Vec2 at, Vec2 size) {
    // Returns the fill, not the track, since callers change its fillAmount or hang a label on it.
    // The track is reached as the fill's parent.
    auto* track = ly::Image(parent, name, at, size, kTrack);
    auto* fill = ly::Image(&track->gameObject(), "fill", {0, 0}, size, kBarFill);
    ly::Dress(&fill->gameObject(), "UI/bar", {0.75f, 0.5f, 0.12f, 1});
    // fillAmount is the drawn share of the picture, from 0 to 1, so the bar starts empty until
    // progress is known. The rectangle keeps its full width, which keeps a label placed on the
    // fill centred at any progress.
    fill->fillAmount = 0;
    return fill;
}

// The first argument of ShowAnimPopUp means closing: false opens, true closes. The routine is
// started on the menu because the panel is inactive before it opens and after it closes, and so
// cannot run it itself.
void Open(UIMenu* menu, GameObject* panel) { menu->StartRoutine(menu->ShowAnimPopUp(false, panel)); }
void Close(UIMenu* menu, GameObject* panel) { menu->StartRoutine(menu->ShowAnimPopUp(true, panel)); }

void BuildMissions(GameObject* menuPanel, GameObject* keeper) {
    GameObject* page = Find(menuPanel, "missionPanel");
    // Without the page nothing is added, not even the manager, so the mission page has to be built
    // first.
    if (!page) return;
    // On the keeper: the saved progress arrives at sign-in, before the page was ever opened.
    auto* manager = keeper->AddComponent<MissionManager>();
    // Every mission, however many the catalogue holds: the list scrolls.
    // Below the page title, above Back.
    GameObject* list = ly::ScrollList(page, "missionList", {0, -15}, {960, 360}, engine::Color::Clear());
    // The list runs from y = 165 to -195. The page title ends at 195 - 30 = 165, and Back begins
    // at -250 + 30 = -220, so neither is covered.
    manager->missionContainer = list;

    // The item template; MissionItem finds its parts by these names.
    GameObject* item = ly::Rect(page, "missionItem", {0, 160}, {940, 50});
    // The template is a child of the page, not of the list, so the list holds nothing but the
    // copies. At 940 wide it fits the list's 960.
    item->AddComponent<engine::ui::Image>()->color = kRow;
    ly::Dress(item, "UI/panel", {0.7f, 0.8f, 1, 1});
    // Left to right, none over another: the text, the bar, Claim, the reward with its icon.
    auto* fill = Bar(item, "progress", {20, 0}, {220, 26});
    auto* progressText = ly::Label(&fill->gameObject(), "progressText", "", {0, 0}, {220, 26}, 18);
    progressText->bold = true;
    ly::Label(item, "content", "", {-275, 0}, {360, 40}, 22);
    auto* claim = ly::Button(item, "ClaimButton", Tr("Claim"), {210, 0}, {130, 42});
    ly::Dress(&claim->gameObject(), "UI/buttonGreen");
    GameObject* icon = &ly::Image(item, "rewardIcon", {430, 0}, {34, 34}, engine::Color::White())->gameObject();
    ly::Dress(icon, "Others/gem");
    // A child of the icon, so its x counts from the icon: 430 - 80 = 350 in the row. Moving the
    // icon moves the figure with it.
    ly::Label(icon, "reward", "", {-80, 0}, {110, 34}, 20)->color = kGold;
    auto* component = item->AddComponent<MissionItem>();
    component->gemSprite = ly::Picture("Others/gem");
    component->goldSprite = ly::Picture("Others/coin");
    component->getSprite = ly::Picture("UI/buttonGreen");
    component->completeSprite = ly::Picture("UI/buttonGrey");
    item->SetActive(false);
    manager->missionItem = item;
}

// The lists and the check-in logic sit on `keeper`, shown from the start, so that the
// dispatcher and the sign-out reach them before the panel was ever opened.
GameObject* BuildGifts(GameObject* menuPanel, GameObject* keeper, UIMenu* menu) {
    GameObject* panel = Popup(menuPanel, "giftPanel", {1060, 520}, Tr("Daily gifts"));
    GameObject* dialog = panel->child(0);
    // On the keeper and not on the dialog, whose components would sleep until the pop-up was first
    // opened.
    keeper->AddComponent<Gifts>();
    auto* free = keeper->AddComponent<FreeManager>();

    GameObject* days = ly::Rect(dialog, "giftContainer", {0, 40}, {1000, 220});
    auto* stack = days->AddComponent<StackChildren>();
    // Room for seven cards: -432 + 6 x 144 = 432, which is symmetric about the centre. Cards are
    // 132 wide, so the gaps are 12 and the outer edges at 498 stay inside the container's 500.
    stack->first = {-432, 0};
    stack->spacing = {144, 0};
    free->giftContainer = days;
    // Unlike the two managers, this one sits inside the pop-up on purpose: it acts on being
    // enabled, which happens when the panel is shown.
    days->AddComponent<LoadLoginRewardsWhenEnabled>();

    GameObject* day = ly::Rect(dialog, "LoginRewardItem", {0, 40}, {132, 200});
    // The template stays beside the container, not in it, so that it takes no place in the row of
    // days.
    day->AddComponent<engine::ui::Image>()->color = kRow;
    ly::Dress(day, "UI/panel");
    auto* item = day->AddComponent<LoginRewardItem>();
    // The {0} stays in the text as a place for the day's number; a translation has to keep it.
    item->DayText = ly::Label(day, "DayText", Tr("Day {0}"), {0, 72}, {124, 34}, 22);
    item->DayText->bold = true;
    ly::Ornament(day, "gem", "Others/gem", {0, 10}, {60, 60});
    item->RewardText = ly::Label(day, "RewardText", "", {0, -50}, {124, 34}, 22);
    item->RewardText->color = kGold;
    // Veils over the whole day: the day's texts are meant to show through them.
    auto* unreached = ly::Image(day, "UnreachedOverlay", {0, 0}, {132, 200}, kCover);
    unreached->ornament = true;
    item->UnreachedOverlay = &unreached->gameObject();
    auto* claimed = ly::Image(day, "ClaimedOverlay", {0, 0}, {132, 200}, {0.1f, 0.5f, 0.2f, 0.45f});
    claimed->ornament = true;
    item->ClaimedOverlay = &claimed->gameObject();
    item->TickMark = &ly::Ornament(day, "TickMark", "Images/vip/equip", {46, 30}, {36, 36})->gameObject();
    day->SetActive(false);
    free->LoginRewardItem = day;

    free->checkInValueText = ly::Label(dialog, "checkInValueText", "0/0", {-380, -130}, {200, 40}, 26);
    auto* checkIn = ly::Button(dialog, "CheckInButton", Tr("Check in"), {0, -130}, {220, 60});
    ly::Dress(&checkIn->gameObject(), "UI/buttonGreen");
    auto* checkInComponent = checkIn->gameObject().AddComponent<CheckinButton>();
    checkIn->onClick.Add([checkInComponent] { checkInComponent->OnClick(); });
    free->checkInBtn = checkIn;

    // Online-time milestones: kept ready, shown once something offers them.
    GameObject* milestones = ly::Rect(dialog, "MilestoneItemContainer", {0, -200}, {1000, 60});
    auto* row = milestones->AddComponent<StackChildren>();
    // Room for five milestones: -400 + 4 x 200 = 400. At 190 wide they leave gaps of 10 and end at
    // 495, inside the 1000-wide container.
    row->first = {-400, 0};
    row->spacing = {200, 0};
    GameObject* milestone = ly::Rect(dialog, "MilestoneItem", {0, -200}, {190, 56});
    milestone->AddComponent<engine::ui::Image>()->color = kRow;
    auto* m = milestone->AddComponent<OnlineTimeMilestoneItem>();
    m->MilestoneTimeText = ly::Label(milestone, "MilestoneTimeText", "", {0, 14}, {180, 26}, 18);
    m->GemRewardText = ly::Label(milestone, "GemRewardText", Tr("{0} gems"), {-45, -14}, {90, 24}, 16);
    m->KeyRewardText = ly::Label(milestone, "KeyRewardText", Tr("{0} keys"), {45, -14}, {90, 24}, 16);
    // The only text here with two placeholders, and the only one that starts hidden, so the raw
    // pattern does not show on a milestone without a skill reward.
    m->SkillRewardText = ly::Label(milestone, "SkillRewardText", "{0} x {1}", {0, -30}, {180, 20}, 14);
    m->SkillRewardText->gameObject().SetActive(false);
    m->ProgressOverlay = &ly::Image(milestone, "ProgressOverlay", {0, 0}, {190, 56}, kCover)->gameObject();
    m->TickMark = &ly::Ornament(milestone, "TickMark", "Images/vip/equip", {80, 18}, {24, 24})->gameObject();
    milestone->SetActive(false);
    // Placed on the dialog so that it is enabled together with the pop-up. Both of its references
    // are set before the scene wakes.
    auto* populate = dialog->AddComponent<PopulateMilestoneItemsWhenEnabled>();
    populate->MilestoneItemContainer = milestones;
    populate->MilestoneItemTemplate = milestone;

    ly::Dress(&ly::Button(dialog, "ShareButton", Tr("Share"), {300, -130}, {160, 60}, [free] { free->ShareFB(); })->gameObject(),
              "UI/buttonBlue");
    ly::Dress(&ly::Button(dialog, "GIFTS_CLOSE", "X", {500, 230}, {50, 50}, [menu, panel] { Close(menu, panel); })->gameObject(),
              "UI/buttonRed");
    return panel;
}

GameObject* BuildVip(GameObject* menuPanel, UIMenu* menu) {
    GameObject* panel = Popup(menuPanel, "vipPanel", {760, 420}, "VIP");
    GameObject* dialog = panel->child(0);
    auto* vip = dialog->AddComponent<VIP>();
    // Builds one level badge. The label is passed as a reference to a pointer, so the lambda fills
    // the VIP field directly while returning the picture for the other field.
    auto badge = [&](const std::string& name, Vec2 at, engine::ui::Text*& label) {
        auto* image = ly::Ornament(dialog, name, "Images/vip/equip", at, {120, 120});
        label = ly::Label(&image->gameObject(), "level", "0", {0, -4}, {120, 60}, 34);
        label->bold = true;
        label->color = {0.25f, 0.12f, 0, 1};
        return image;
    };
    vip->VIPCurrentLevelImage = badge("VIPCurrentLevelImage", {-250, 40}, vip->VIPCurrentLevelLabel);
    vip->VIPNextLevelImage = badge("VIPNextLevelImage", {250, 40}, vip->VIPNextLevelLabel);
    ly::Label(dialog, "currentCaption", Tr("Now"), {-250, -40}, {160, 30}, 20);
    ly::Label(dialog, "nextCaption", Tr("Next"), {250, -40}, {160, 30}, 20);
    // The bar fills the space between the badges: it ends at 150 on either side, and the badges'
    // inner edges are at 250 - 60 = 190.
    vip->ProgressBarUntilNextLevel = Bar(dialog, "ProgressBarUntilNextLevel", {0, 40}, {300, 30});
    vip->GemUntilNextLevelText = ly::Label(dialog, "GemUntilNextLevelText", "", {0, -90}, {680, 36}, 22);
    ly::Ornament(dialog, "gemIcon", "Others/gem", {-60, -145}, {34, 34});
    ly::Label(dialog, "GemText", "0", {30, -145}, {160, 34}, 24)->gameObject().AddComponent<GemText>();
    // These three refresh the view and share the dialog with the VIP component that holds its
    // parts. Tracking of the level itself is on the watchers object, which works while this pop-up
    // is closed.
    dialog->AddComponent<UpdateCurrentAndNextVIPLevelImages>();
    dialog->AddComponent<UpdateVIPProgressBar>();
    // A pattern for a number: with 250 gems to go it reads "250 more VIP gems to the next level".
    dialog->AddComponent<UpdateGemUntilNextLevelText>()->Template = Tr("{0} more VIP gems to the next level");
    ly::Dress(&ly::Button(dialog, "VIP_CLOSE", "X", {350, 180}, {50, 50}, [menu, panel] { Close(menu, panel); })->gameObject(),
              "UI/buttonRed");
    return panel;
}

// Kept across scenes: it also tells of missions completed in the rooms.
void BuildMissionNotice() {
    GameObject* canvas = ly::Canvas("MissionComplete", 50);
    // On the canvas, which stays active, and not on the panel, which is inactive between notices
    // and could not wake itself.
    auto* notice = canvas->AddComponent<MissionComplete>();
    // Anchored to the middle of the top edge and parked at the component's own start position, so
    // the animation begins where the panel already is.
    GameObject* panel = ly::Rect(canvas, "misComPanel", {0, MissionComplete::kStartY}, {560, 90}, {0.5f, 1});
    GameObject* frame = ly::Rect(panel, "frame", {0, 0}, {560, 90});
    frame->AddComponent<engine::ui::Image>()->color = kDialog;
    ly::Dress(frame, "UI/messageBox");
    auto* text = ly::Label(frame, "text", "", {20, 0}, {440, 60}, 24);
    text->color = kGold;
    ly::Ornament(frame, "emblem", "Images/vip/equip", {-230, 0}, {64, 64});
    panel->SetActive(false);
    notice->misComPanel = panel;
}

}  // namespace

void BuildProgressionPanels(GameObject* menuPanel, UIMenu* menu) {
    // The level table, the VIP gems and the level follow the server wherever the panel is.
    GameObject* root = menuPanel->parent() ? menuPanel->parent() : menuPanel;
    // A sibling of the menu panel when that has a parent, so it stays awake while the menu is
    // hidden. With no parent to use, it falls back to being a child and then sleeps and wakes with
    // the menu.
    GameObject* watchers = GameObject::Create("LobbyProgression", root);
    BuildMissions(menuPanel, watchers);
    GameObject* gifts = BuildGifts(menuPanel, watchers, menu);
    GameObject* vip = BuildVip(menuPanel, menu);
    watchers->AddComponent<UpdateVIPLevels>();
    watchers->AddComponent<UpdateCurrentVIPGem>();
    watchers->AddComponent<ChangeCurrentVIPLevelAccordingToVIPGem>();
    // Needs the gift panel, so it comes after BuildGifts. The panel is passed in a list, to which
    // others could be added.
    watchers->AddComponent<ShowGiftPanelIfNotCheckedInOnLogin>()->GiftPanelObjects = {gifts};

    // Above the room cards of the main page's middle block.
    if (GameObject* middle = Find(Find(menuPanel, "mainMenu"), "middle")) {
        // The buttons span y 147 to 197, above the cards, which end at 40 + 100 = 140. If the
        // block is missing, both pop-ups still exist but have no button to open them.
        ly::Dress(&ly::Button(middle, "GIFTS_OPEN", Tr("Daily gifts"), {-450, 172}, {180, 50}, [menu, gifts] { Open(menu, gifts); })
                       ->gameObject(),
                  "UI/button");
        ly::Dress(&ly::Button(middle, "VIP_OPEN", "VIP", {-270, 172}, {140, 50}, [menu, vip] { Open(menu, vip); })->gameObject(),
                  "UI/button");
    }
    BuildMissionNotice();
}

}  // namespace finshot::scenes
