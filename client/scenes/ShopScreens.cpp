/*
 * Builds the widget trees of the shop, the purchase dialog, the ad countdown and the gift-code
 * window, and stores their widgets in the public fields of the components that run them. Each
 * builder adds its component first, so that button handlers can capture the pointer, then lays out
 * a panel and hides it at the end. The handlers hold plain component pointers, so a component has
 * to live as long as its buttons. The first three screens get canvases of their own, while the
 * gift-code window hangs under the menu panel it is given.
 */
#include "client/scenes/ShopScreens.h"

#include "client/core/BoundedTextInt.h"
#include "client/core/Config.h"
#include "client/core/Session.h"
#include "client/core/Texts.h"
#include "client/lobby/AdsManager.h"
#include "client/lobby/GiftcodeManager.h"
#include "client/lobby/PushNotification.h"
#include "client/lobby/Shop.h"
#include "client/lobby/StoreDialog.h"
#include "client/scenes/Layout.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "model/progression/VipRules.h"

#include <string>

namespace finshot::scenes {

namespace {

using engine::GameObject;
using engine::Vec2;
namespace ly = layout;

constexpr engine::Color kDim{0, 0, 0, 0.6f};
constexpr engine::Color kDialog{0.09f, 0.15f, 0.28f, 0.97f};
constexpr engine::Color kGold{1, 0.84f, 0.3f, 1};
constexpr engine::Color kSlot{0.07f, 0.25f, 0.45f, 0.95f};

// The tint is the panel's own image, so hiding the returned object hides the tint together with
// the dialog built inside it. The VIP pages pass a lighter tint of 30% instead of the usual 60%.
GameObject* Dimmed(GameObject* parent, const std::string& name, engine::Color dim = kDim) {
    GameObject* panel = ly::FullScreen(parent, name);
    panel->AddComponent<engine::ui::Image>()->color = dim;
    return panel;
}

// Positions of parts added to the result count from its middle. The title stands 40 below the top
// edge, so a dialog 620 high puts it at y = 620 / 2 - 40 = 270, and it leaves 20 free on either
// side. An empty title makes no label.
GameObject* Dialog(GameObject* parent, const std::string& name, Vec2 size, const std::string& title,
                   const char* picture = "UI/messageBox") {
    GameObject* dialog = ly::Rect(parent, name, {0, 0}, size);
    dialog->AddComponent<engine::ui::Image>()->color = kDialog;
    ly::Dress(dialog, picture);
    if (!title.empty()) {
        auto* label = ly::Label(dialog, "title", title, {0, size.y / 2 - 40}, {size.x - 40, 50}, 32);
        label->bold = true;
        label->color = kGold;
    }
    return dialog;
}

void Red(engine::ui::Button* b) { ly::Dress(&b->gameObject(), "UI/buttonRed"); }
void Green(engine::ui::Button* b) { ly::Dress(&b->gameObject(), "UI/buttonGreen"); }

// Holds two windows on one canvas, the shop and the VIP pages, each with its own panel and both
// hidden at first. The lists txtGem, txtPrice and listVip are appended in loop order, so an
// entry's index is its slot or its VIP level.
void BuildShop(GameObject* canvas) {
    auto* shop = canvas->AddComponent<Shop>();
    GameObject* panel = Dimmed(canvas, "shopPanel");
    GameObject* dialog = Dialog(panel, "dialog", {1060, 620}, Tr("Shop"), "UI/dialog");
    shop->shopPanel = panel;

    // Identity box: frame/displayName, mask/avatar and mask/vipBadge, found by name. As wide as
    // the title leaves it, so a long name stays readable.
    GameObject* info = ly::Rect(dialog, "playerinfo", {-335, 250}, {350, 80});
    auto* frame = ly::Image(info, "frame", {0, 0}, {350, 80}, {1, 1, 1, 0.15f});
    ly::DataLabel(&frame->gameObject(), "displayName", "", {35, 0}, {270, 40}, 20);
    // Clear itself: it groups the avatar and the badge, whose positions count from its centre.
    // That puts the badge at the lower right corner of the 64 pixel square.
    GameObject* mask = &ly::Image(info, "mask", {-135, 0}, {64, 64}, engine::Color::Clear())->gameObject();
    ly::Dress(&ly::Image(mask, "avatar", {0, 0}, {60, 60}, {0.8f, 0.8f, 0.85f, 1})->gameObject(), "avatar/caduoi");
    GameObject* badge = ly::Rect(mask, "vipBadge", {22, -22}, {26, 26});
    badge->AddComponent<engine::ui::Image>()->color = {0.95f, 0.75f, 0.2f, 1};
    ly::Dress(badge, "Images/vip/equip");
    badge->SetActive(false);
    shop->playerinfo = &info->transform();

    ly::Ornament(dialog, "gemIcon", "Others/gem", {300, 250}, {44, 44});
    shop->gemText = ly::Label(dialog, "gemText", "0", {400, 250}, {160, 40}, 28);
    shop->gemText->bold = true;
    shop->gemText->color = kGold;
    auto* binding = shop->gemText->gameObject().AddComponent<BoundedTextInt>();
    // The format is set before the value is bound, so whatever the binding writes first already
    // has it. The "0" above is just the starting text.
    binding->FormatSpecifier = "N0";
    binding->FormatProvider = Config::MoneyFormat();
    binding->SetBoundedValue(Session::Gem);

    GameObject* list = ly::Rect(dialog, "listPanel", {0, -20}, {980, 420});
    shop->listPanel = list;
    // Three columns and two rows: i % 3 gives the column, i / 3 the row. Slot 4 stands at x = -320
    // + 320 * 1 = 0 and y = 105 - 210 * 1 = -105. A seventh slot would land at y = -315, below the
    // list, which reaches down to -210.
    for (int i = 0; i < kShopSlots; ++i) {
        const Vec2 at{-320.0f + 320.0f * static_cast<float>(i % 3), 105.0f - 210.0f * static_cast<float>(i / 3)};
        // The caption is empty because amount and price have labels of their own. The handler
        // takes i by value, so each slot keeps its own index once the loop has moved on.
        auto* slot = ly::Button(list, "BuyItem" + std::to_string(i), "", at, {290, 190}, [shop, i] { shop->BuyItem(i); });
        slot->gameObject().GetComponent<engine::ui::Image>()->color = kSlot;
        ly::Dress(&slot->gameObject(), "UI/cardBlue");
        ly::Ornament(&slot->gameObject(), "gem", "Others/gem", {0, 30}, {70, 70});
        auto* gem = ly::Label(&slot->gameObject(), "txtGem", "", {0, -25}, {270, 40}, 28);
        gem->bold = true;
        gem->color = kGold;
        auto* price = ly::Label(&slot->gameObject(), "txtPrice", "", {0, -68}, {200, 36}, 24);
        price->bold = true;
        // Both lists grow together: index i in either one is the slot whose button calls
        // BuyItem(i).
        shop->txtGem.push_back(gem);
        shop->txtPrice.push_back(price);
    }
    Red(ly::Button(dialog, "CloseShop", "X", {495, 275}, {60, 60}, [shop] { shop->CloseShop(); }));
    ly::Dress(&ly::Button(dialog, "PRESS_QuyenLoi", Tr("VIP benefits"), {0, -265}, {240, 56}, [shop] { shop->PRESS_QuyenLoi(); })
                   ->gameObject(),
              "UI/button");

    // The benefits pages, one per VIP level.
    GameObject* benefits = Dimmed(canvas, "quyenloiDialog", {0, 0, 0, 0.3f});
    GameObject* pages = Dialog(benefits, "dialog", {700, 420}, Tr("VIP benefits"));
    // What a level really gives: the VIP guns it unlocks in the rooms (VIP points come one
    // per gem bought).
    for (int level = 0; level <= 6; ++level) {
        // A level without guns gets its own wording, so no page reads "Unlocks 0".
        const std::int32_t guns = model::VipGunsUnlocked(level, model::kVipGuns);
        const std::string text = guns == 0 ? Tr("VIP {}\nNo VIP gun yet.\nEvery gem you buy is a VIP point.", level)
                                           : Tr("VIP {}\nUnlocks {} of the {} VIP guns in the rooms.", level, guns, model::kVipGuns);
        // All seven pages lie at the same place, so just one may be active while the window is
        // open.
        auto* page = ly::Label(pages, "vip" + std::to_string(level), text, {0, 20}, {560, 200}, 26);
        shop->listVip.push_back(&page->gameObject());
    }
    // The arrows belong to the dialog and not to a page, so they stay when the page changes.
    ly::Button(pages, "VIP_btnPre", "<", {-300, 20}, {60, 60}, [shop] { shop->VIP_btnPre(); });
    ly::Button(pages, "VIP_btnNext", ">", {300, 20}, {60, 60}, [shop] { shop->VIP_btnNext(); });
    Red(ly::Button(pages, "PRESS_CuaHang", Tr("Close"), {0, -160}, {200, 56}, [shop] { shop->PRESS_CuaHang(); }));
    benefits->SetActive(false);
    shop->quyenloiDialog = benefits;

    // Called once both windows are complete, since a button added afterwards would not be covered.
    ly::DressButtons(canvas, "UI/buttonBlue");
    // The panel is hidden, not the canvas: the Shop component sits on the canvas and has to stay
    // active to open the panel again.
    panel->SetActive(false);
}

// One dialog serves every purchase, so the product and price labels start empty and are handed to
// the component. Cancel and Decline call different methods: they are two separate answers, not two
// names for one.
void BuildStoreDialog(GameObject* canvas) {
    auto* component = canvas->AddComponent<StoreDialog>();
    GameObject* panel = Dimmed(canvas, "storeDialog");
    GameObject* dialog = Dialog(panel, "dialog", {640, 400}, StoreDialogTexts::title());
    component->productText = ly::Label(dialog, "productText", "", {0, 90}, {560, 40}, 26);
    component->priceText = ly::Label(dialog, "priceText", "", {0, 40}, {560, 50}, 36);
    component->priceText->bold = true;
    component->priceText->color = kGold;
    ly::Label(dialog, "note", StoreDialogTexts::note(), {0, -10}, {560, 36}, 20)->color = {0.8f, 0.85f, 0.9f, 1};
    Green(ly::Button(dialog, "btnStoreBuy", Tr("Buy"), {-200, -120}, {180, 60}, [component] { component->Confirm(); }));
    Red(ly::Button(dialog, "btnStoreCancel", Tr("Cancel"), {0, -120}, {180, 60}, [component] { component->Cancel(); }));
    ly::Dress(&ly::Button(dialog, "btnStoreDecline", Tr("Decline"), {200, -120}, {180, 60}, [component] { component->Decline(); })
                   ->gameObject(),
              "UI/buttonGrey");
    component->panel = panel;
    panel->SetActive(false);
}

// The backdrop is 97% opaque, where the other screens let the scene show through. The title, the
// countdown and the button's caption are all handed to AdsManager, which owns what they say.
void BuildAdScreen(GameObject* canvas) {
    auto* ads = canvas->AddComponent<AdsManager>();
    GameObject* panel = Dimmed(canvas, "adPanel", {0.02f, 0.05f, 0.1f, 0.97f});
    ly::Dress(panel, "Backgrounds/bg3", {0.5f, 0.55f, 0.65f, 1});
    ly::Ornament(panel, "fish", "Fishes/cavoi/0", {0, 40}, {420, 260});
    ads->adTitle = ly::Label(panel, "adTitle", "", {0, 260}, {1000, 60}, 40);
    ads->adTitle->bold = true;
    ads->adTitle->color = kGold;
    ads->countdownText = ly::Label(panel, "countdownText", "", {0, -200}, {300, 120}, 96);
    ads->countdownText->bold = true;
    // The last argument ties the button to the panel's top right corner, and its position counts
    // from there: 120 to the left and 60 down.
    ads->closeButton = ly::Button(panel, "btnAdClose", Tr("Close"), {-120, -60}, {220, 56}, [ads] { ads->CloseAd(); }, {1, 1});
    ly::Dress(&ads->closeButton->gameObject(), "UI/buttonGrey");
    ads->closeText = ads->closeButton->gameObject().GetComponentInChildren<engine::ui::Text>(true);
    ads->adPanel = panel;
    panel->SetActive(false);
}

}  // namespace

// The canvas numbers set the stacking together with those in CreatePersistentObjects: shop 15,
// purchase dialog 16, scene loading 20, ads 25, wait overlay 30, message box 40. A message
// therefore still shows over a running ad, and the purchase dialog over the shop.
void CreateShopObjects() {
    BuildShop(ly::Canvas("Shop", 15));
    BuildStoreDialog(ly::Canvas("StoreDialog", 16));
    BuildAdScreen(ly::Canvas("Ads", 25));
    GameObject::Create("PushNotification")->AddComponent<PushNotification>();
}

// The component sits on a holder under the canvas while its window hangs under menuPanel, so
// hiding the window leaves the component active.
void BuildGiftcodeWindow(GameObject* canvas, GameObject* menuPanel) {
    GameObject* holder = GameObject::Create("GiftcodeManager", canvas);
    auto* gift = holder->AddComponent<GiftcodeManager>();

    // The button on the main page, over the arena card (the mail and news buttons sit under it).
    GameObject* middle = nullptr;
    // Takes the first child of the first "mainMenu" that has one, and passes over an empty
    // "mainMenu". When nothing is found the window is still built, but the menu gets no button to
    // open it.
    for (std::size_t i = 0; i < menuPanel->childCount() && !middle; ++i)
        if (menuPanel->child(i)->name() == "mainMenu" && menuPanel->child(i)->childCount() > 0)
            middle = menuPanel->child(i)->child(0);
    if (middle)
        ly::Dress(&ly::Button(middle, "GIFTCODE_OPEN", Tr("Gift code"), {380, 172}, {180, 50}, [gift] { gift->GIFTCODE_OPEN(); })
                       ->gameObject(),
                  "UI/button");

    GameObject* panel = Dimmed(menuPanel, "giftcodePanel");
    gift->giftcodePanel = panel;

    // The code page.
    GameObject* codePage = Dialog(panel, "codePage", {720, 460}, Tr("Gift code"));
    ly::Label(codePage, "yourCode", Tr("Your invitation code"), {-130, 120}, {300, 36}, 22);
    gift->usernameDisplay = ly::Label(codePage, "usernameDisplay", "", {-130, 80}, {300, 40}, 28);
    gift->usernameDisplay->bold = true;
    gift->usernameDisplay->color = kGold;
    ly::Button(codePage, "CopyCode", Tr("Copy"), {170, 95}, {160, 56}, [gift] { gift->CopyCode(); });
    // The text passed to GIFTCODE_INPUT_OPEN tells which kind of code is being entered:
    // "invitation" here, "event" from the other button.
    auto* invite = ly::Button(codePage, "btnInvitation", "", {-160, -40}, {280, 120},
                              [gift] { gift->GIFTCODE_INPUT_OPEN("invitation"); });
    ly::Dress(&invite->gameObject(), "UI/buttonGreen");
    gift->btnInviImg = invite->gameObject().GetComponent<engine::ui::Image>();
    // Not shown yet: the button starts green, and the component receives the grey picture beside
    // the Image it would go on. The coin in diamondSprite is handed over in the same way, beside
    // the gem.
    gift->btnSprite = ly::Picture("UI/buttonGrey");
    gift->nhapmaIviText = invite->gameObject().GetComponentInChildren<engine::ui::Text>(true);
    // Without a text child the wording and the shift are skipped, and the rest of the page is
    // still built.
    if (gift->nhapmaIviText) {
        gift->nhapmaIviText->SetText(Tr("Invitation code"));
        if (auto* rect = gift->nhapmaIviText->gameObject().GetComponent<engine::ui::RectTransform>())
            rect->SetAnchoredPosition({0, 25});
    }
    // Groups the gem and the amount so that one call hides both, 25 below the button's centre as
    // the caption is 25 above it. It is made after the caption is looked up, because from then on
    // the button has two texts to find.
    GameObject* reward = ly::Rect(&invite->gameObject(), "hideInvite", {0, -25}, {260, 50});
    gift->hideInvite = reward;
    gift->diamondImg = ly::Ornament(reward, "diamond", "Others/gem", {-70, 0}, {40, 40});
    gift->diamondSprite = ly::Picture("Others/coin");
    gift->nhan2000gemText = ly::Label(reward, "nhan2000gemText", "+2.000", {30, 0}, {160, 40}, 24);
    gift->nhan2000gemText->color = kGold;
    ly::Dress(&ly::Button(codePage, "btnEventCode", Tr("Event code"), {160, -40}, {280, 120},
                          [gift] { gift->GIFTCODE_INPUT_OPEN("event"); })
                   ->gameObject(),
              "UI/button");
    Red(ly::Button(codePage, "GIFTCODE_CLOSE", Tr("Close"), {0, -170}, {200, 56}, [gift] { gift->GIFTCODE_CLOSE(); }));

    // The input page, with its prompt.
    GameObject* inputPage = Dialog(panel, "inputcodePanel", {720, 460}, Tr("Enter your code"));
    ly::Label(inputPage, "prompt", GiftcodeTexts::eventPrompt(), {0, 90}, {640, 40}, 24);
    gift->inputcodePanel = inputPage;
    gift->inputGiftcode = ly::InputField(inputPage, "inputGiftcode", Tr("Code"), {0, 10}, {460, 60});
    gift->inputGiftcode->characterLimit = 32;
    Green(ly::Button(inputPage, "GIFTCODE_SEND", Tr("Send"), {-120, -120}, {200, 56}, [gift] { gift->GIFTCODE_SEND(); }));
    Red(ly::Button(inputPage, "GIFTCODE_INPUT_CLOSE", Tr("Back"), {120, -120}, {200, 56}, [gift] { gift->GIFTCODE_INPUT_CLOSE(); }));
    // Both pages have the same size and place. This one is hidden separately, so that showing the
    // window brings up the code page alone.
    inputPage->SetActive(false);

    // Covers the window alone: the button that opens it lies outside this panel and got its
    // picture when it was made.
    ly::DressButtons(panel, "UI/buttonBlue");
    panel->SetActive(false);
}

}  // namespace finshot::scenes
