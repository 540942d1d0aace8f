/*
 * Builds the lobby's secondary screens in code: mailbox, rankings, news, avatar picker, guide and
 * fairness. BuildLobbyPanels is the way in; it makes a holder for two side buttons and then runs
 * one builder per screen. A builder creates a controller component on its own object under root,
 * builds widgets under the menu panel, stores pointers to them in the controller's fields and
 * binds buttons to lambdas that call the controller. Screens start hidden, and list rows are built
 * once as templates under an inactive holder. The common button picture goes on at the very end,
 * so a button that needs a different one must be dressed before that.
 */
#include "client/scenes/LobbyPanels.h"

#include "client/art/FishArt.h"
#include "client/core/Texts.h"
#include "client/lobby/ChangeAvatar.h"
#include "client/lobby/EventShower.h"
#include "client/lobby/FairnessPanel.h"
#include "client/fair/FairnessTracker.h"
#include "client/core/PlatformHooks.h"
#include "client/lobby/GuideManager.h"
#include "client/lobby/Inbox.h"
#include "client/lobby/MailItem.h"
#include "client/lobby/RankManager.h"
#include "client/lobby/UIMenu.h"
#include "client/scenes/Layout.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ListLayout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/TextHeightFit.h"
#include "engine/ui/Text.h"
#include "model/profile/Avatars.h"
#include "model/profile/DisplayName.h"

#include <array>

namespace finshot::scenes {

namespace {

using engine::GameObject;
using engine::Vec2;
namespace ly = layout;

// Channels run from 0 to 1 with alpha last, so kPane lets 15% of what lies behind it through while
// the other three are opaque.
constexpr engine::Color kPane{0.04f, 0.09f, 0.18f, 0.85f};
constexpr engine::Color kRow{0.16f, 0.27f, 0.45f, 1};
constexpr engine::Color kGold{1, 0.84f, 0.3f, 1};
constexpr engine::Color kBadge{0.85f, 0.15f, 0.15f, 1};

using layout::Find;
using layout::Popup;

// The object is called "title" for any caller, so a search by that name from high in the tree
// finds only the first one. Callers that restyle the label can use the returned pointer.
engine::ui::Text* Title(GameObject* parent, const std::string& text, Vec2 at, int size = 34) {
    auto* label = ly::Label(parent, "title", text, at, {700, 50}, size);
    label->bold = true;
    label->color = kGold;
    return label;
}

// A page that replaces the main page: a dark backdrop over the menu's sea floor.
GameObject* Page(GameObject* menuPanel, const std::string& name, const std::string& title) {
    // The backdrop is an image on the page object itself, at 60% opacity, and the page is switched
    // off once built. Its controller gets both this page and the main menu, since one takes the
    // other's place.
    GameObject* page = ly::FullScreen(menuPanel, name);
    page->AddComponent<engine::ui::Image>()->color = {0, 0.04f, 0.1f, 0.6f};
    Title(page, title, {0, 230});
    page->SetActive(false);
    return page;
}

// A pane holding a list that stacks its rows and scrolls.
GameObject* ListPane(GameObject* parent, const std::string& name, Vec2 at, Vec2 size) {
    // Returns the list that rows go into, not the pane around it. The pane is the list's parent(),
    // and it is the pane that carries the size and the ScrollView, which is why other code here
    // goes through parent().
    return ly::ScrollList(parent, name, at, size, kPane);
}

// A quiet line in the middle of a list, shown while the list has nothing to say.
GameObject* EmptyNote(GameObject* list, const std::string& name, const std::string& text) {
    // The note hangs on the pane, not on the list, because the list would stack it as a row and
    // scroll it. Its width is the pane's less 60: a 560 pane gives 500, a 900 pane gives 840. The
    // list must therefore come from ListPane, with a parent that has a RectTransform.
    const float width = list->parent()->GetComponent<engine::ui::RectTransform>()->sizeDelta().x - 60;
    auto* note = ly::Label(list->parent(), name, text, {0, 0}, {width, 40}, 24);
    note->alignment = engine::ui::TextAnchor::MiddleCenter;
    note->color = {0.8f, 0.85f, 0.9f, 1};
    note->gameObject().SetActive(false);
    return &note->gameObject();
}

// A red count badge; its "count" carries the count.
GameObject* Badge(GameObject* parent, const std::string& name, Vec2 at) {
    // Starts hidden with "0" in it, so whoever sets a count must also switch the badge on.
    GameObject* badge = ly::Rect(parent, name, at, {34, 34});
    badge->AddComponent<engine::ui::Image>()->color = kBadge;
    auto* count = ly::Label(badge, "count", "0", {0, 0}, {34, 34}, 18);
    count->bold = true;
    badge->SetActive(false);
    return badge;
}

// Rows built under this holder are hidden through their parent and never switched off themselves,
// so a copy placed in a visible list needs no extra activation. Giving the holder size or
// switching it on would put the blank templates on screen.
GameObject* Templates(GameObject* parent) {
    GameObject* holder = ly::Rect(parent, "templates", {0, 0}, {0, 0});
    holder->SetActive(false);
    return holder;
}

// Replaces what a button made elsewhere does. Clearing first matters: otherwise the earlier
// handler would still run beside the new one. If no object has that name, or it has no Button,
// nothing is bound and nothing is reported, so renaming the button quietly disconnects it.
void Rebind(GameObject* root, const std::string& button, std::function<void()> op) {
    GameObject* go = Find(root, button);
    auto* b = go ? go->GetComponent<engine::ui::Button>() : nullptr;
    if (!b) return;
    b->onClick.Clear();
    b->onClick.Add(std::move(op));
}

// ---------------------------------------------------------------- mailbox

void BuildMailbox(GameObject* root, UIMenu* menu, GameObject* side) {
    GameObject* menuPanel = menu->menuPanel;
    // The controller is created before any widget because the button lambdas below capture its
    // pointer. They hold it raw, so it has to live as long as the buttons do.
    auto* inbox = GameObject::Create("Inbox", root)->AddComponent<Inbox>();
    GameObject* page = Page(menuPanel, "mailPanel", Tr("Mailbox"));
    inbox->mailPanel = page;
    inbox->firstMenu = menu->mainMenu;
    inbox->mailContainer = ListPane(page, "mailContainer", {-300, -10}, {560, 400});
    inbox->emptyNote = EmptyNote(inbox->mailContainer, "mailEmpty", Tr("No mail yet."));
    // The read mail: its whole title over its text, as tall as they are, scrolling together.
    GameObject* reading = ListPane(page, "mailContent", {300, -10}, {560, 400});
    // The scroll view is kept as well as the labels, because it belongs to the pane and cannot be
    // reached from the label objects directly.
    inbox->contentView = reading->parent()->GetComponent<engine::ui::ScrollView>();
    // The height of 30 is only a starting value, as TextHeightFit sets it from the text. The width
    // of 520 stays inside the 544 that a 560 pane leaves after 8 units on each side.
    auto readingLabel = [reading](const std::string& name, int size) {
        // As written, never read as markup.
        auto* label = ly::Label(reading, name, "", {0, 0}, {520, 30}, size);
        label->alignment = engine::ui::TextAnchor::UpperLeft;
        label->richText = false;
        label->gameObject().AddComponent<engine::ui::TextHeightFit>();
        return label;
    };
    // The list stacks its children in the order they are made, so the title has to be created
    // before the text to stand above it.
    inbox->contentTitle = readingLabel("mailTitle", 20);
    inbox->contentTitle->color = kGold;
    inbox->contentText = readingLabel("contentText", 22);
    inbox->readMailNum = ly::Label(page, "readMailNum", Tr("UnRead: {}", 0), {-300, 215}, {300, 36}, 22);
    ly::Button(page, "CloseMail", TrC("page", "Back"), {0, -265}, {200, 60}, [inbox] { inbox->CloseMail(); });

    // Row: a button; child 0 the icon, 1 the title, 2 the date.
    GameObject* row = ly::Rect(Templates(page), "mailItem", {0, 0}, {540, 56});
    // The image is left without a picture here, so the closing DressButtons call gives this row
    // the common button picture. The flat colour remains only when that art is not registered.
    row->AddComponent<engine::ui::Image>()->color = kRow;
    row->AddComponent<engine::ui::Button>();
    auto* item = row->AddComponent<MailItem>();
    item->mailImg = ly::Image(row, "icon", {-240, 0}, {36, 36}, engine::Color::White());
    // The icon must not catch the pointer, or a tap on it would miss the row's button underneath.
    item->mailImg->raycastTarget = false;
    item->closeMail = ly::Picture("Others/gem");
    item->openMail = ly::Picture("Others/coin");
    // A data label, since the title comes with the mail: a long one shrinks and then ends in an
    // ellipsis instead of running into the date.
    auto* title = ly::DataLabel(row, "title", "", {-20, 0}, {360, 50}, 22);
    title->alignment = engine::ui::TextAnchor::MiddleLeft;
    // White as the title: a paler grey would not read on the button's light top.
    ly::Label(row, "date", "", {200, 0}, {130, 50}, 16);
    inbox->mailItem = row;

    auto* open = ly::Button(side, "OpenMail", Tr("Mail"), {-80, 0}, {150, 60}, [inbox] { inbox->OpenMail(); });
    // Centred near the button's upper right corner: the button reaches 75 by 30 from its centre,
    // and the badge, 17 units each way around (70, 24), hangs over both edges.
    inbox->notiMail = Badge(&open->gameObject(), "notiMail", {70, 24});
    // The player info block is optional; without it this second badge is not made and the field
    // keeps its initial value, so users of it must allow for that.
    if (menu->playerinfo) inbox->NotiMailNumber = Badge(&menu->playerinfo->gameObject(), "NotiMailNumber", {30, 24});
    // Done before the final DressButtons pass, which skips images that already have a picture, so
    // this button stays red.
    ly::Dress(Find(page, "CloseMail"), "UI/buttonRed");
}

// ---------------------------------------------------------------- rankings

void BuildRankings(GameObject* root, UIMenu* menu) {
    GameObject* menuPanel = menu->menuPanel;
    auto* ranks = GameObject::Create("RankManager", root)->AddComponent<RankManager>();
    GameObject* page = Page(menuPanel, "rankPanel", Tr("Rankings"));
    ranks->rankPanel = page;
    ranks->mainPage = menu->mainMenu;
    // These can be null when the art is not registered, so code that swaps tab pictures has to
    // cope with that.
    ranks->spriteTabDefault = ly::Picture("UI/buttonBlue");
    ranks->spriteTabActive = ly::Picture("UI/button");
    // The two arrays run in parallel: the first holds translated captions, the second the fixed
    // keys used in object names and passed to SwitchTab. A new tab needs an entry at the same
    // index in both, and room in listTabBtn.
    const std::array<std::string, 4> tabs{Tr("Gold"), Tr("Gem"), Tr("Jackpot"), Tr("Arena")};
    const std::array<const char*, 4> types{"gold", "gem", "jackpot", "arena"};
    for (std::size_t i = 0; i < tabs.size(); ++i) {
        const std::string type = types[i];
        // The centres fall at -330, -110, 110 and 330; at 200 wide that leaves gaps of 20. The
        // lambda keeps its own copy of the key, so it does not depend on the loop's variables
        // after the builder returns.
        auto* tab = ly::Button(page, std::string("RankTab_") + types[i], tabs[i], {-330 + 220.0f * i, 170}, {200, 54},
                               [ranks, type] { ranks->SwitchTab(type); });
        // The label is the tab's child 0.
        ranks->listTabBtn[i] = tab->GetComponent<engine::ui::Image>();
    }
    const std::array<std::string, 2> subs{Tr("Today"), Tr("This week")};
    const std::array<const char*, 2> subNames{"RankDay", "RankWeek"};
    for (std::size_t i = 0; i < subs.size(); ++i) {
        // The two periods sit at -110 and 110, straight below the two middle tabs.
        auto* sub = ly::Button(page, subNames[i], subs[i], {-110 + 220.0f * i, 110}, {200, 46});
        ranks->listTabChilBtn[i] = sub->GetComponent<engine::ui::Image>();
        ranks->spriteTabChilDefault[i] = ly::Picture("UI/tabGrey");
        ranks->spriteTabChilActive[i] = ly::Picture("UI/tabGreen");
    }
    // The header's labels use the same x and width as the row's columns further down (-380, -40
    // and 340). Both are centred, so moving a column means changing it in both places.
    GameObject* header = ly::Rect(page, "header", {0, 64}, {900, 36});
    ranks->columnHeader = ly::Label(header, "columnHeader", Tr("RANK"), {-380, 0}, {140, 36}, 20);
    ly::Label(header, "nameHeader", Tr("NAME"), {-40, 0}, {420, 36}, 20);
    ranks->valueText = ly::Label(header, "valueText", Tr("GEM"), {340, 0}, {200, 36}, 20);
    // Dereferences a Text on every child, so the header may hold nothing but labels as long as
    // this loop stands.
    for (std::size_t i = 0; i < header->childCount(); ++i)
        header->child(i)->GetComponent<engine::ui::Text>()->color = kGold;
    ranks->topContainer = ListPane(page, "topContainer", {0, -120}, {900, 320});
    ranks->emptyNote = EmptyNote(ranks->topContainer, "rankEmpty", Tr("Nobody is ranked here yet."));
    auto* close = ly::Button(page, "CloseRank", TrC("page", "Back"), {0, -310}, {200, 56});
    ranks->closeButton = &close->gameObject();
    ly::Dress(ranks->closeButton, "UI/buttonRed");

    // Row: the first column, name, amount, avatar and VIP, found by name. The name gets what
    // the others leave: a name of 24 wide letters fits whole at its floor size.
    GameObject* row = ly::Rect(Templates(page), "topItem", {0, 0}, {880, 54});
    // Rows here have no Button, so DressButtons passes them by and they keep this flat colour.
    row->AddComponent<engine::ui::Image>()->color = kRow;
    ly::Label(row, "first", "", {-380, 0}, {140, 50}, 24)->bold = true;
    // The columns are packed tightly: first column -450 to -310, avatar -305 to -259, name -250 to
    // 170, VIP 172 to 238, amount 240 to 440. Widening one pushes it into its neighbour.
    auto* name = ly::DataLabel(row, "name", "", {-40, 0}, {420, 50}, 22);
    name->alignment = engine::ui::TextAnchor::MiddleLeft;
    auto* amount = ly::DataLabel(row, "amount", "", {340, 0}, {200, 50}, 24);
    amount->color = kGold;
    amount->bold = true;
    auto* avatar = ly::Image(row, "avatar", {-282, 0}, {100, 100}, engine::Color::White());
    // The picture is laid out at 100 by 100 and scaled to 46 by 46, which fits the row's height of
    // 54.
    avatar->gameObject().transform().SetLocalScale({0.46f, 0.46f, 1});
    avatar->raycastTarget = false;
    auto* vip = ly::DataLabel(row, "vip", "", {205, 0}, {66, 50}, 20);
    vip->color = kGold;
    ranks->topItem = row;

    // The button that opens the rankings already exists in the menu, so it is rebound instead of
    // created.
    Rebind(menuPanel, "RANK_OPEN", [ranks] { ranks->OpenPanel(); });
}

// ---------------------------------------------------------------- news

void BuildNews(GameObject* root, UIMenu* menu, GameObject* side) {
    GameObject* menuPanel = menu->menuPanel;
    auto* news = GameObject::Create("EventShower", root)->AddComponent<EventShower>();
    GameObject* panel = Popup(menuPanel, "EventPanel", {1100, 600}, Tr("News and events"));
    // Popup returns the dimmed full screen, and the dialog is its child 0. Content goes on the
    // dialog, while showing and hiding is done on the panel so that the dimming goes with it.
    GameObject* dialog = panel->child(0);
    news->EventPanel = panel;
    news->EventContainer = ListPane(dialog, "EventContainer", {-330, -30}, {380, 460});
    news->contentImage = ly::Image(dialog, "contentImage", {200, 90}, {560, 220}, engine::Color::White());
    news->contentImage->raycastTarget = false;
    // Hidden at first because an image without a picture draws its flat colour, here a white box.
    news->contentImage->gameObject().SetActive(false);
    news->contentText = ly::Label(dialog, "contentText", "", {200, -120}, {580, 170}, 22);
    news->contentText->alignment = engine::ui::TextAnchor::UpperLeft;
    ly::Button(dialog, "CloseEvent", "X", {515, 265}, {50, 50}, [news] { news->CloseEvent(); });
    ly::Dress(Find(dialog, "CloseEvent"), "UI/buttonRed");

    // The video gift.
    auto* ads = ly::Button(dialog, "ShowAdsGetGem", Tr("Watch a video"), {-330, -265}, {250, 50})->gameObject().AddComponent<EventWatchAds>();
    ads->txt_gem = ly::Label(dialog, "txt_gem", "", {-130, -265}, {130, 50}, 24);
    ads->txt_gem->color = kGold;
    Find(dialog, "ShowAdsGetGem")->GetComponent<engine::ui::Button>()->onClick.Add([ads] { ads->ShowAdsGetGem(); });

    // Row: a button with its "background" and "title".
    GameObject* row = ly::Rect(Templates(dialog), "EventItem", {0, 0}, {360, 56});
    // The row's own image is clear and the look comes from the "background" child, so a picture
    // set on that child changes the row's appearance.
    row->AddComponent<engine::ui::Image>()->color = engine::Color::Clear();
    row->AddComponent<engine::ui::Button>();
    ly::Image(row, "background", {0, 0}, {360, 56}, {1, 1, 1, 1})->raycastTarget = false;
    // child(0) is the background only because it was created first; anything added to the row
    // before it would be dressed instead. The title comes after it so that it lies on top.
    ly::Dress(row->child(0), "UI/buttonBlue");
    ly::Label(row, "title", "", {0, 0}, {340, 50}, 22)->bold = true;
    news->EventItem = row;

    ly::Button(side, "OpenEvent", Tr("News"), {80, 0}, {150, 60}, [news] { news->OpenEvent(); });
}

// ---------------------------------------------------------------- profile

void BuildProfile(GameObject* root, UIMenu* menu) {
    GameObject* menuPanel = menu->menuPanel;
    auto* profile = GameObject::Create("ChangeAvatar", root)->AddComponent<ChangeAvatar>();
    // The menu's small avatar is taken to be child 0 of the player info block. Without the block
    // or a child the field is left alone, so the picker has to work without it.
    if (menu->playerinfo && menu->playerinfo->gameObject().childCount() > 0)
        profile->avatarImageMenu = menu->playerinfo->gameObject().child(0)->GetComponent<engine::ui::Image>();

    GameObject* panel = Popup(menuPanel, "avatarPanel", {820, 480}, Tr("Your avatar"));
    GameObject* dialog = panel->child(0);
    profile->avatarFB = ly::Image(dialog, "avatarFB", {-280, 20}, {160, 160}, engine::Color::White());
    profile->avatarFB->raycastTarget = false;
    ly::Dress(&profile->avatarFB->gameObject(), "avatar/caduoi");
    profile->avatarChoices = model::AvatarChoices();
    for (std::size_t i = 0; i < profile->avatarChoices.size(); ++i) {
        const std::string link = profile->avatarChoices[i];
        // Three columns filled row by row, using whole-number division for the row. Choice 4 gives
        // column 1 and row 1, hence x = -60 + 140 = 80 and y = 80 - 140 = -60.
        const Vec2 at{-60 + 140.0f * (i % 3), 80 - 140.0f * (i / 3)};
        // AvatarKinds is indexed in step with AvatarChoices, so it needs at least as many entries
        // in the same order. The handler gets a copy of the link, not a reference into the vector.
        auto* choice = ly::Button(dialog, "Avatar_" + model::AvatarKinds()[i], "", at, {110, 110},
                                  [profile, link] { profile->PickAvatar(link); });
        // Kept in the same order as avatarChoices, so one index means the same avatar in both.
        profile->listAvatar.push_back(choice->GetComponent<engine::ui::Image>());
    }
    // Ten units larger than a choice, so it shows a rim of 5 on each side. It is made after the
    // choices to lie over them, which is why it is mostly transparent and lets the pointer through
    // to the button below.
    GameObject* marker = ly::Rect(dialog, "picked", {0, 0}, {120, 120});
    auto* ring = marker->AddComponent<engine::ui::Image>();
    ring->color = {1, 0.84f, 0.3f, 0.35f};
    ring->raycastTarget = false;
    marker->SetActive(false);
    profile->picked = marker;
    ly::Button(dialog, "AVATAR_CLOSE", Tr("Close"), {0, -195}, {200, 56}, [profile, panel] { profile->Dialog_Close(panel); });
    ly::Dress(Find(dialog, "AVATAR_CLOSE"), "UI/buttonRed");
    // The info panel is optional, and without it there is no button here that opens the picker.
    // The handler looks at the pointer again on each click and hides the info panel first, so the
    // two pop-ups do not overlap.
    if (GameObject* info = menu->InfoPlayerPanel)
        ly::Button(info->child(0), "AVATAR_OPEN", Tr("Change avatar"), {0, -70}, {240, 50}, [profile, panel, menu] {
            if (menu->InfoPlayerPanel) menu->InfoPlayerPanel->SetActive(false);
            profile->Dialog_Open(panel);
        });

    // The display-name entry takes the checked path and the rule's length.
    if (GameObject* field = Find(menu->setDisplayNamePanel, "DisplayNameField")) {
        profile->inputName = field->GetComponent<engine::ui::InputField>();
        // The limit comes from the model's own constant, so the entry field and the name rule
        // cannot drift apart.
        if (profile->inputName) profile->inputName->characterLimit = static_cast<int>(model::kMaxDisplayName);
    }
    Rebind(menu->setDisplayNamePanel, "SET_DISPLAYNAME", [profile] { profile->ChangeName(); });
}

// ---------------------------------------------------------------- guide

void BuildGuide(GameObject* root, UIMenu* menu) {
    GameObject* menuPanel = menu->menuPanel;
    auto* guide = GameObject::Create("GuideManager", root)->AddComponent<GuideManager>();
    GameObject* panel = Popup(menuPanel, "guidePanel", {1180, 660}, Tr("Guide"));
    GameObject* dialog = panel->child(0);
    // The panel's close button.
    ly::Dress(&ly::Button(panel, "CloseGuide", "X", {565, 305}, {50, 50})->gameObject(), "UI/buttonRed");
    guide->guidePanel = panel;
    guide->spriteTabDefault = ly::Picture("UI/buttonBlue");
    guide->spriteTabActive = ly::Picture("UI/button");
    // Holds plain pointers to string literals, which live for the whole run. The texts stay
    // untranslated in the table and go through Tr where they are shown, so object names are the
    // same in any language.
    struct PageText {
        const char* tab;  // object names carry it untranslated
        const char* text;
    };
    // Order counts: the index is the number given to PickTab, the odds button goes on the first
    // page and the fish grid on the last. An empty text marks a page whose content is built
    // separately.
    const std::array<PageText, 4> pages{{
        {TrLater("Play"), TrLater("Tap the sea to fire at the point you touch. Every shot costs its bet in gems; the server "
                 "decides which fish are caught and pays the bet times the fish's value.")},
        {TrLater("Guns"), TrLater("Change your bet with the - and + beside your gun. A higher bet costs more per shot and pays "
                 "more per catch. VIP players unlock the golden guns.")},
        {TrLater("Prizes"), TrLater("Golden fish in gem rooms carry phone top-up cards: a card prize arrives in your mailbox. "
                   "The jackpot fish pays the room's jackpot.")},
        {TrLater("Fish"), ""},
    }};
    for (std::size_t i = 0; i < pages.size(); ++i) {
        const int tab = static_cast<int>(i);
        auto* button = ly::Button(dialog, std::string("GuideTab_") + pages[i].tab, Tr(pages[i].tab),
                                  {-390 + 260.0f * i, 250}, {240, 54}, [guide, tab] { guide->PickTab(tab); });
        // Buttons and pages are each added once per pass, so the same index in listTabBtn and
        // listContent belongs to one tab.
        guide->listTabBtn.push_back(button->GetComponent<engine::ui::Image>());
        GameObject* content = ly::Rect(dialog, std::string("GuidePage_") + pages[i].tab, {0, -45}, {1120, 520});
        if (*pages[i].text) {
            auto* text = ly::Label(content, "text", Tr(pages[i].text), {0, 60}, {900, 300}, 26);
            text->alignment = engine::ui::TextAnchor::UpperLeft;
        }
        guide->listContent.push_back(content);
    }
    // The odds behind "the server decides": every fish's chance and pay, on the server's page.
    ly::Button(guide->listContent.front(), "GuideOdds", Tr("The odds of every fish"), {0, -170}, {340, 56}, [] {
        // OpenURL is a hook that may be unset, in which case the click does nothing; calling it
        // without this test would be an error on such a platform.
        if (PlatformHooks::OpenURL) PlatformHooks::OpenURL(client::fair::FairnessTracker::OddsUrl());
    });
    // The fish page: one entry per kind, named after it, with its picture; multiplier and
    // name come from the catalogue.
    GameObject* fishPage = guide->listContent.back();
    guide->fishContainer = ly::Rect(fishPage, "fishContainer", {0, 0}, {1120, 520});
    const auto& looks = art::FishLooks();
    constexpr int kColumns = 9;
    for (std::size_t i = 0; i < looks.size(); ++i) {
        // Column and row are worked out in whole numbers before the cast to float. Kind 10 falls
        // in column 1, row 1: x = -500 + 125 = -375 and y = 185 - 170 = 15. The last column ends
        // at 559 of the container's 560, and rows stand at 185, 15 and -155, so 27 kinds fit; a
        // fourth row would fall outside the 520 height.
        const Vec2 at{-500 + 125.0f * static_cast<float>(i % kColumns), 185 - 170.0f * static_cast<float>(i / kColumns)};
        // The entry's name is the raw type, the same key that selects its picture, so changing one
        // without the other breaks the match.
        GameObject* entry = ly::Rect(guide->fishContainer, looks[i].type, at, {118, 160});
        entry->AddComponent<engine::ui::Image>()->color = kPane;
        ly::Ornament(entry, "picture", "Fishes/" + looks[i].type + "/0", {0, 20}, {108, 90});
        auto* multiplier = ly::Label(entry, "multiplier", "", {0, -45}, {118, 30}, 22);
        multiplier->bold = true;
        multiplier->color = kGold;
        // One line over the multiplier below it: a long name shrinks rather than wraps.
        ly::Label(entry, "name", looks[i].type, {0, -68}, {118, 26}, 15)->fitOneLine = true;
    }
}

// ---------------------------------------------------------------- fairness

void BuildFairness(GameObject* root, UIMenu* menu) {
    GameObject* menuPanel = menu->menuPanel;
    auto* fair = GameObject::Create("FairnessPanel", root)->AddComponent<FairnessPanel>();
    // Over the gem room's card, between the daily gifts and the gift code.
    GameObject* middle = menu->mainMenu && menu->mainMenu->childCount() > 0 ? menu->mainMenu->child(0) : menu->mainMenu;
    // Dressed right away with its own picture, so the common one is not applied to it later.
    ly::Dress(&ly::Button(middle, "FAIRNESS_OPEN", Tr("Fairness"), {0, 172}, {180, 50}, [fair] { fair->Open(); })->gameObject(),
              "UI/button");
    GameObject* panel = Popup(menuPanel, "fairnessPanel", {940, 600}, Tr("Fairness"));
    GameObject* dialog = panel->child(0);
    fair->panel = panel;
    ly::Dress(&ly::Button(dialog, "CloseFairness", "X", {445, 275}, {50, 50}, [fair] { fair->Close(); })->gameObject(), "UI/buttonRed");
    auto* intro = ly::Label(dialog, "intro",
                            Tr("Each room draws a secret seed and shows its fingerprint before anyone shoots. When the "
                               "room reveals the seed, this game checks every shot of yours against it."),
                            {0, 185}, {820, 70}, 20);
    intro->alignment = engine::ui::TextAnchor::MiddleCenter;
    intro->bestFit = true;
    // value is the address of a controller field, not the label it points to. That lets the loop
    // below create each label and store it in the right field, so a new figure needs only a new
    // table line and a field.
    struct Row {
        const char* name;
        const char* title;
        engine::ui::Text** value;
    };
    const std::array<Row, 7> rows{{
        {"checkedRow", TrLater("Strikes checked"), &fair->checked},
        {"mismatchRow", TrLater("Mismatches"), &fair->mismatches},
        {"spentRow", TrLater("Gems spent on strikes"), &fair->spent},
        {"wonRow", TrLater("Gems won"), &fair->won},
        {"observedRow", TrLater("Observed return"), &fair->observed},
        {"expectedRow", TrLater("Expected on these strikes"), &fair->expected},
        {"declaredRow", TrLater("Declared return to player"), &fair->declared},
    }};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Rows are 44 apart and 40 high, leaving gaps of 4. Row 6 is centred at 120 - 264 = -144
        // and ends at -164, just above the status line, whose top is at -180; an eighth row would
        // run into it.
        GameObject* row = ly::Rect(dialog, rows[i].name, {0, 120 - 44.0f * static_cast<float>(i)}, {820, 40});
        row->AddComponent<engine::ui::Image>()->color = i % 2 ? kPane : kRow;
        auto* title = ly::DataLabel(row, "title", Tr(rows[i].title), {-215, 0}, {370, 36}, 22);
        title->alignment = engine::ui::TextAnchor::MiddleLeft;
        // Shows a dash until the controller writes a figure. The title spans -400 to -30 and the
        // value -10 to 400, so the two cannot meet even when both are full.
        auto* value = ly::DataLabel(row, "value", "-", {195, 0}, {410, 36}, 22);
        value->alignment = engine::ui::TextAnchor::MiddleRight;
        value->bold = true;
        value->color = kGold;
        *rows[i].value = value;
    }
    fair->status = ly::Label(dialog, "status", "", {0, -200}, {820, 40}, 22);
    fair->status->alignment = engine::ui::TextAnchor::MiddleCenter;
    fair->status->fitOneLine = true;
    ly::Button(dialog, "FairnessCheck", Tr("Check now"), {-150, -255}, {240, 54}, [fair] { fair->CheckNow(); });
    ly::Button(dialog, "FairnessOdds", Tr("The odds"), {150, -255}, {240, 54}, [fair] { fair->OpenOdds(); });
}

}  // namespace

// Does nothing without a menu or its menu panel, since the builders use both unchecked. The menu's
// own widgets must already be in place, because some builders look up existing buttons and fields
// by name and rebind them.
void BuildLobbyPanels(GameObject* root, UIMenu* menu) {
    if (!menu || !menu->menuPanel) return;
    // Under the arena card of the main page's middle block: the mailbox and the news.
    GameObject* middle = menu->mainMenu && menu->mainMenu->childCount() > 0 ? menu->mainMenu->child(0) : menu->mainMenu;
    // Made before the builders because the mailbox and the news each put their opening button in
    // it, at -80 and 80. With 150 wide buttons they span -155 to 155 of the holder's 320.
    GameObject* side = ly::Rect(middle, "sideButtons", {380, -130}, {320, 70});
    BuildMailbox(root, menu, side);
    BuildRankings(root, menu);
    BuildNews(root, menu, side);
    BuildProfile(root, menu);
    BuildGuide(root, menu);
    BuildFairness(root, menu);
    // Must stay last: it reaches only buttons that exist by now, and fills only those whose image
    // has no picture, which keeps the red close buttons and other special ones as they are.
    ly::DressButtons(menu->menuPanel, "UI/buttonBlue");
}

}  // namespace finshot::scenes
