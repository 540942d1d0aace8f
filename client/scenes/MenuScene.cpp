/*
 * Builds the lobby scene in code: a canvas holding the UIMenu object, the sign-in panel, the menu
 * panel with its pages and pop-ups, and a hidden message-box template. BuildMenuScene creates
 * UIMenu first and passes it to the panel builders, which store what they make in its fields,
 * while the button handlers capture the same pointer and call back into it. The sign-in panel
 * starts active and the menu panel inactive. Order matters: later siblings draw over earlier ones,
 * and the passes that dress buttons by name or in bulk must follow the creation of those buttons.
 */
#include "client/scenes/MenuScene.h"

#include "client/account/InputFieldFunctions.h"
#include "client/account/LoadContentFromStoredSettingsOnStart.h"
#include "client/account/LoginButton.h"
#include "client/account/QuickLoginButton.h"
#include "client/account/RegisterUserButton.h"
#include "client/account/RegistryLogin.h"
#include "client/account/SaveLoginSessionOnLoginSuccess.h"
#include "client/account/TrimInputFieldOnEndEdit.h"
#include "client/account/UserManagerOperations.h"
#include "client/account/ValidIfMatchInputField.h"
#include "client/account/ValidIfTextLengthInRange.h"
#include "client/account/ValidIfUsernameAvailableOnServer.h"
#include "client/account/ValidatedInputField.h"
#include "client/core/BoundedTextInt.h"
#include "client/core/Config.h"
#include "client/core/GlobalData.h"
#include "client/core/Session.h"
#include "client/core/Texts.h"
#include "client/lobby/LanguageSwitch.h"
#include "client/lobby/MainMenuScene.h"
#include "client/lobby/Notification.h"
#include "client/lobby/UIMenu.h"
#include "client/net/SFSManager.h"
#include "client/scenes/ArenaPage.h"
#include "client/scenes/Layout.h"
#include "client/scenes/ProgressionPanels.h"
#include "client/scenes/LobbyPanels.h"
#include "client/scenes/ShopScreens.h"
#include "client/scenes/SignInScreen.h"
#include "client/ui/LogLastSceneName.h"
#include "client/ui/PlateBehindText.h"
#include "client/ui/PopupMessageBox.h"
#include "engine/app/App.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <array>

namespace finshot::scenes {

namespace {

using engine::GameObject;
using engine::Vec2;
namespace ly = layout;

// Opaque, because it fills the two full-screen panels behind their background pictures: if a
// picture cannot be put on, the panel still covers the whole canvas.
constexpr engine::Color kBackdrop{0.03f, 0.18f, 0.32f, 1};
// Just over half opaque, so the page under a pop-up stays visible but recedes. The dialog colour
// below is nearly solid to keep its texts readable.
constexpr engine::Color kDim{0, 0, 0, 0.55f};
constexpr engine::Color kDialog{0.09f, 0.15f, 0.28f, 0.97f};
constexpr engine::Color kBar{0.05f, 0.10f, 0.20f, 0.9f};
constexpr engine::Color kGold{1, 0.84f, 0.3f, 1};
constexpr engine::Color kShade{0, 0.05f, 0.12f, 0.7f};

// A bold label with a dark copy under it, so it reads over a busy background.
engine::ui::Text* ShadedLabel(GameObject* parent, const std::string& name, const std::string& text, Vec2 position,
                              Vec2 size, int fontSize, engine::Color color, Vec2 anchor = {0.5f, 0.5f}) {
    // The copy is created before the real label so that it draws beneath it, 3 units to the right
    // and 3 down (y grows upwards). It repeats the text once, at creation: code that later changes
    // the returned label would leave the old words in the shadow, so use this for fixed titles.
    auto* shadow = ly::Label(parent, name + "Shadow", text, position + Vec2{3, -3}, size, fontSize, anchor);
    shadow->bold = true;
    shadow->color = kShade;
    // The shadow takes no pointer hits, so it cannot block what lies under it.
    shadow->raycastTarget = false;
    shadow->ornament = true;
    auto* label = ly::Label(parent, name, text, position, size, fontSize, anchor);
    label->bold = true;
    label->color = color;
    return label;
}

// Fish that swim over the sign-in screen's sea floor.
void SignInOrnaments(GameObject* panel) {
    // Positions count from the panel's centre, so on the 1280 x 720 canvas x runs from -640 to 640
    // and y from -360 to 360. For example, the 110-unit picture at {560, -300} reaches x = 615 and
    // y = -355, just inside the corner. They are added before the title and the forms and
    // therefore stay behind them.
    struct Swimmer {
        const char* picture;
        Vec2 at, size;
    };
    for (const Swimmer& f : {Swimmer{"Fishes/cavoi/0", {-470, -180}, {380, 240}}, Swimmer{"Fishes/rua/0", {470, 120}, {220, 160}},
                             Swimmer{"Fishes/camap/0", {480, -200}, {200, 140}}, Swimmer{"Fishes/canho/0", {-500, 150}, {90, 60}},
                             Swimmer{"Fishes/canho/3", {-420, 200}, {90, 60}}, Swimmer{"Fishes/canho/5", {-540, 230}, {90, 60}},
                             Swimmer{"Fishes/cavangnho/2", {380, 250}, {110, 80}}, Swimmer{"Fishes/saobien/0", {560, -300}, {110, 110}},
                             Swimmer{"Fishes/cua/0", {-330, -310}, {130, 100}}})
        ly::Ornament(panel, "fish", f.picture, f.at, f.size);
}

// A pop-up: a dimmed full-screen panel whose child 0 is the dialog the animation scales.
GameObject* Popup(GameObject* parent, const std::string& name, Vec2 size, const std::string& title) {
    // Returns the outer panel, not the dialog, so callers reach the dialog with child(0) to add
    // their contents. Nothing may be inserted before the dialog, or both those callers and the
    // animation would take the wrong child.
    GameObject* panel = ly::FullScreen(parent, name);
    panel->AddComponent<engine::ui::Image>()->color = kDim;
    GameObject* dialog = ly::Rect(panel, "dialog", {0, 0}, size);
    dialog->AddComponent<engine::ui::Image>()->color = kDialog;
    ly::Dress(dialog, "UI/messageBox");
    // The title's centre sits 36 below the dialog's top edge: a dialog 480 high puts it at 240 -
    // 36 = 204. An empty title creates no label at all, which suits the event pictures and the
    // message box, whose title is a label of its own.
    if (!title.empty()) {
        auto* label = ly::Label(dialog, "title", title, {0, size.y / 2 - 36}, {size.x - 40, 50}, 30);
        label->bold = true;
        label->color = kGold;
    }
    // Hidden once the frame is complete; callers go on adding children to the inactive panel.
    panel->SetActive(false);
    return panel;
}

// The object called name under root (root included), or null.
using layout::Find;

// A room button as a card: its picture, two pictures of what is played for above the
// caption, which moves to the bottom.
void RoomCard(engine::ui::Button* button, const std::string& card, std::array<const char*, 2> pictures) {
    GameObject* go = &button->gameObject();
    // If the card picture cannot be applied, the button stays a plain one with its caption in the
    // middle, and the two ornaments are left out as well.
    if (!ly::Dress(go, card)) return;
    if (auto* caption = go->childCount() > 0 ? go->child(0)->GetComponent<engine::ui::Text>() : nullptr) {
        // The caption is stretched along the bottom edge: 20 narrower than the card, 50 high and
        // 14 above the edge. On a 320 x 200 card that is 300 wide, from y = -86 to -36 measured
        // from the centre.
        caption->gameObject().GetComponent<engine::ui::RectTransform>()->Set({0, 0}, {1, 0}, {0.5f, 0}, {0, 14}, {-20, 50});
        caption->bold = true;
        caption->fontSize = 26;
    }
    // Both pictures are centred at y = 25. The taller one, 110 high, ends at 25 - 55 = -30, so it
    // clears the top of the caption at -36 by 6 units. A larger picture or caption would make them
    // overlap.
    ly::Ornament(go, "icon", pictures[0], {-70, 25}, {90, 90});
    ly::Ornament(go, "fish", pictures[1], {55, 25}, {150, 110});
}

// A checked text field of the sign-in forms: trimmed, length-checked, and remembered or
// compared where asked.
ValidatedInputField* CheckedField(GameObject* form, const std::string& name, const std::string& placeholder,
                                  Vec2 position, bool password, const std::string& lengthMessage) {
    // The checks common to the five sign-in and registration fields are attached here. What
    // differs, such as the stored name, the server check or the password comparison, is added by
    // the caller to the returned field's object.
    auto* input = ly::InputField(form, name, placeholder, position, {420, 56}, password);
    // The limit of 32 is wider than the 15 characters named in the length messages, so a somewhat
    // longer entry can still be typed and then gets the complaint instead of being cut silently.
    input->characterLimit = 32;
    GameObject& go = input->gameObject();
    go.AddComponent<TrimInputFieldOnEndEdit>();
    auto* field = go.AddComponent<ValidatedInputField>();
    // Only the message is given here; the range itself stays the component's own. Changing one
    // means changing the other, or the complaint will quote the wrong numbers.
    go.AddComponent<ValidIfTextLengthInRange>()->_failureMessage = lengthMessage;
    return field;
}

// The two forms share the same place and size, and one is visible at a time: the sign-in form
// starts active, the registration form inactive, and SignInScreen switches between them from the
// buttons wired here. The panel itself stays active, since it is the first thing the player sees.
void BuildSignInPanel(GameObject* canvas, UIMenu* menu) {
    GameObject* loginPanel = ly::FullScreen(canvas, "loginPanel");
    loginPanel->AddComponent<engine::ui::Image>()->color = kBackdrop;
    ly::Dress(loginPanel, "Backgrounds/bg1");
    loginPanel->AddComponent<RegistryLogin>();
    menu->loginPanel = loginPanel;
    SignInOrnaments(loginPanel);
    ShadedLabel(loginPanel, "gameTitle", "FINSHOT", {0, 292}, {700, 100}, 80, kGold);
    ShadedLabel(loginPanel, "gameSubtitle", Tr("Shoot the fish, win the gems"), {0, 232}, {700, 40}, 24, {0.85f, 0.95f, 1, 1});
    // Added before the forms because the handlers that switch between them capture this pointer.
    // Its own fields are filled at the end of the function, once both forms exist.
    auto* screen = loginPanel->AddComponent<SignInScreen>();

    // Password and device sign-in.
    GameObject* signIn = ly::Rect(loginPanel, "signInForm", {0, -40}, {560, 420});
    signIn->AddComponent<engine::ui::Image>()->color = kDialog;
    ly::Dress(signIn, "UI/dialog");
    auto* user = CheckedField(signIn, "UsernameField", Tr("User name"), {0, 140}, false, SignInTexts::userNameLength());
    // Fills the field from stored settings under the same key that the Sign in button writes
    // below. The two must keep using one key, or the remembered name would never come back.
    user->gameObject().AddComponent<LoadContentFromStoredSettingsOnStart>()->KeyToLoad = SignInTexts::userNameKey;
    auto* remember = user->gameObject().AddComponent<InputFieldFunctions>();
    auto* pass = CheckedField(signIn, "PasswordField", Tr("Password"), {0, 70}, true, SignInTexts::passwordLength());
    auto* loginButton = ly::Button(signIn, "LoginButton", Tr("Sign in"), {0, -5}, {420, 60});
    auto* login = loginButton->gameObject().AddComponent<LoginButton>();
    login->UsernameField = user;
    login->PasswordField = pass;
    login->FailureMessage = SignInTexts::wrongPassword();
    loginButton->gameObject().AddComponent<SaveLoginSessionOnLoginSuccess>();
    // The name is saved before the sign-in is attempted, so it is remembered even when the attempt
    // then fails, for instance on a mistyped password.
    loginButton->onClick.Add([remember, login] {
        remember->SaveContentToStoredSettings(SignInTexts::userNameKey);
        login->OnClick();
    });
    auto* quickButton = ly::Button(signIn, "QuickLoginButton", Tr("Play now"), {0, -80}, {420, 60});
    auto* quick = quickButton->gameObject().AddComponent<QuickLoginButton>();
    quickButton->onClick.Add([quick] { quick->OnClick(); });
    ly::Button(signIn, "OpenRegisterButton", Tr("Create an account"), {0, -160}, {300, 50},
               [screen] { screen->ShowRegisterForm(); });
    // Social sign-in is not offered by this client: the button exists for the lobby's code
    // but under a hidden holder, so it never shows.
    GameObject* unavailable = ly::Rect(signIn, "unavailable", {0, 0}, {0, 0});
    // Making the holder inactive hides its children whatever their own state is, so code that
    // activates the button alone still shows nothing.
    unavailable->SetActive(false);
    auto* facebook = ly::Button(unavailable, "FacebookLoginButton", Tr("Facebook"), {0, 0}, {200, 50});
    facebook->interactable = false;
    ly::Dress(&loginButton->gameObject(), "UI/button");
    ly::Dress(&quickButton->gameObject(), "UI/buttonGreen");

    // Registration.
    GameObject* reg = ly::Rect(loginPanel, "registerForm", {0, -40}, {560, 420});
    reg->AddComponent<engine::ui::Image>()->color = kDialog;
    ly::Dress(reg, "UI/dialog");
    auto* regUser = CheckedField(reg, "RegUsernameField", Tr("New user name"), {0, 140}, false, SignInTexts::userNameLength());
    // The flag and the component on the next line belong together: the flag tells the field that a
    // server answer is part of its validity, and the component supplies that answer. Set both or
    // neither.
    regUser->HasServerValidation = true;
    regUser->gameObject().AddComponent<ValidIfUsernameAvailableOnServer>()->FailureMessage = SignInTexts::userNameTaken();
    auto* regPass = CheckedField(reg, "RegPasswordField", Tr("Password"), {0, 70}, true, SignInTexts::passwordLength());
    auto* regRetype = CheckedField(reg, "RegRetypedPasswordField", Tr("Password again"), {0, 0}, true, SignInTexts::passwordLength());
    auto* match = regRetype->gameObject().AddComponent<ValidIfMatchInputField>();
    // The comparison needs the raw input field of the first password, so that field has to be
    // created before this line. The repeated password also keeps its own length check from
    // CheckedField.
    match->InputFieldToMatch = regPass->gameObject().GetComponent<engine::ui::InputField>();
    match->_failureMessage = SignInTexts::passwordsDiffer();
    auto* registerButton = ly::Button(reg, "RegisterUserButton", Tr("Create"), {0, -80}, {420, 60});
    auto* registration = registerButton->gameObject().AddComponent<RegisterUserButton>();
    registration->UsernameField = regUser;
    registration->PasswordField = regPass;
    registration->RetypedPasswordField = regRetype;
    registerButton->onClick.Add([registration] { registration->OnClick(); });
    ly::Button(reg, "BackToSignInButton", Tr("Back"), {0, -160}, {200, 50}, [screen] { screen->ShowSignInForm(); });
    // Switched off after its contents are wired; the pointers handed to the screen below stay
    // good, as an inactive object still exists.
    reg->SetActive(false);

    screen->signInForm = signIn;
    screen->registerForm = reg;
    // The screen receives both views of the name fields: the raw input fields here, for their
    // text, and the validated wrappers in the list below, for their complaints. A new checked
    // field must be added to that list too.
    screen->usernameField = user->gameObject().GetComponent<engine::ui::InputField>();
    screen->regUsernameField = regUser->gameObject().GetComponent<engine::ui::InputField>();
    screen->registerButton = registration;
    screen->fields = {user, pass, regUser, regPass, regRetype};
    // A field's complaint under the form: light text on a dark plate, readable over the sand.
    auto* messagePlate = ly::Image(loginPanel, "formMessagePlate", {0, -290}, {760, 48}, {0.25f, 0.05f, 0.08f, 0.85f});
    messagePlate->raycastTarget = false;
    auto* formMessage = ly::Label(loginPanel, "formMessage", "", {0, -290}, {740, 40}, 22);
    formMessage->color = {1, 0.93f, 0.88f, 1};
    formMessage->bold = true;
    formMessage->alignment = engine::ui::TextAnchor::MiddleCenter;
    // Ties the plate to the label, because the message starts empty and an empty plate should not
    // be left on the screen.
    auto* plateShows = messagePlate->gameObject().AddComponent<PlateBehindText>();
    plateShows->label = formMessage;
    plateShows->plate = messagePlate;
    screen->formMessage = formMessage;
    ly::Dress(&registerButton->gameObject(), "UI/button");
    // The general pass comes last: the main buttons have already been given their own pictures
    // above, and the remaining ones, such as Back and Create an account, take the blue. A button
    // added after this line would be missed.
    ly::DressButtons(loginPanel, "UI/buttonBlue");
}

// The avatar frame; frame/frameInner/vipBadge is the VIP badge.
engine::Transform* PlayerInfo(GameObject* parent, UIMenu* menu) {
    // The object names form the path by which the badge is reached, so renaming or re-parenting
    // one of the nested frames breaks that lookup. The anchor is the top-left corner: the avatar's
    // centre is 60 to the right and 45 down.
    GameObject* info = ly::Rect(parent, "playerinfo", {60, -45}, {80, 80}, {0, 1});
    ly::Dress(&ly::Image(info, "avatar", {0, 0}, {72, 72}, {0.8f, 0.8f, 0.85f, 1})->gameObject(), "avatar/caduoi");
    GameObject* frame = ly::Rect(info, "frame", {0, 0}, {80, 80});
    GameObject* inner = ly::Rect(frame, "frameInner", {0, 0}, {80, 80});
    ly::Dress(&ly::Image(inner, "frameImage", {0, 0}, {80, 80}, {1, 1, 1, 0.2f})->gameObject(), "UI/avatarFrame");
    GameObject* badge = ly::Rect(inner, "vipBadge", {28, -28}, {30, 30});
    badge->AddComponent<engine::ui::Image>()->color = {0.95f, 0.75f, 0.2f, 1};
    ly::Dress(badge, "Images/vip/equip");
    // The button goes on last, over the avatar and its frame, with no caption and a clear image.
    // It therefore covers nothing visible, yet the whole 80 x 80 square opens the player info.
    ly::Button(info, "INFO_PLAYER_OPEN", "", {0, 0}, {80, 80}, [menu] { menu->INFO_PLAYER_OPEN(); })
        ->gameObject().GetComponent<engine::ui::Image>()->color = engine::Color::Clear();
    return &info->transform();
}

// Fills the menu panel from the back forwards: top bar, main page, replacement pages, then
// pop-ups, which must cover the pages. The panel is switched off at the very end and waits for the
// menu to show it. Handlers hold the menu pointer by value, so the menu has to live as long as
// these buttons.
void BuildMenuPanel(GameObject* canvas, UIMenu* menu) {
    GameObject* menuPanel = ly::FullScreen(canvas, "menuPanel");
    menuPanel->AddComponent<engine::ui::Image>()->color = kBackdrop;
    ly::Dress(menuPanel, "Backgrounds/bg2", {0.8f, 0.85f, 0.9f, 1});
    menu->menuPanel = menuPanel;

    // Top bar: avatar, names, VIP level and balance. Drawn first: the top-right group of
    // the main page sits over it.
    GameObject* top = ly::Rect(menuPanel, "topPanel", {0, -67.5f}, {1280, 135}, {0.5f, 1});
    top->AddComponent<engine::ui::Image>()->color = kBar;
    ly::Dress(top, "UI/topBar");
    menu->topPanel = top->GetComponent<engine::ui::RectTransform>();
    menu->playerinfo = PlayerInfo(top, menu);
    // From the mail badge to the balance: a name of 24 wide letters fits whole.
    menu->displayNameMenu = ly::DataLabel(top, "displayNameMenu", "", {405, -30}, {580, 40}, 26, {0, 1});
    menu->displayNameMenu->bold = true;
    menu->displayNameMenu->alignment = engine::ui::TextAnchor::MiddleLeft;
    // Lines up with the name above it: both are left-aligned, and 245 - 130 and 405 - 290 both
    // give a left edge of 115, which is 15 to the right of the avatar frame. Changing a width
    // means moving the centre as well.
    menu->LevelLabel = ly::Label(top, "LevelLabel", "VIP 0", {245, -70}, {260, 30}, 20, {0, 1});
    menu->LevelLabel->color = kGold;
    menu->LevelLabel->alignment = engine::ui::TextAnchor::MiddleLeft;
    ly::Ornament(top, "gemIcon", "Others/gem", {-395, -62}, {40, 40}, {1, 1});
    ly::Label(top, "labelGem", Tr("Gems"), {-470, -30}, {200, 30}, 20, {1, 1});
    auto* gem = ly::DataLabel(top, "gemBalance", "0", {-470, -65}, {200, 40}, 28, {1, 1});
    gem->bold = true;
    gem->color = kGold;
    // The balance label follows Session::Gem through this binding, so there is no UIMenu field for
    // it. The format is set before the value is bound, so that the first figure written already
    // has grouped digits and no decimals.
    auto* gemBinding = gem->gameObject().AddComponent<BoundedTextInt>();
    gemBinding->FormatSpecifier = "N0";
    gemBinding->FormatProvider = Config::MoneyFormat();
    gemBinding->SetBoundedValue(Session::Gem);
    ly::Dress(&ly::Button(top, "AddGem", "+", {-340, -50}, {50, 50}, [menu] { menu->AddGem(); }, {1, 1})->gameObject(),
              "UI/buttonGreen");
    menu->changNameBtn =
        &ly::Button(top, "changNameBtn", Tr("Change name"), {440, -50}, {180, 50}, [menu] { menu->CHANGE_NAME_OPEN(); }, {0, 1})
             ->gameObject();
    // Linking a social account is not offered by this client: kept under a hidden holder,
    // so the lobby's show and hide of it change nothing on screen.
    GameObject* unavailable = ly::Rect(top, "unavailable", {0, 0}, {0, 0});
    unavailable->SetActive(false);
    auto* connect = ly::Button(unavailable, "connectfbBtn", Tr("Link Facebook"), {0, 0}, {200, 50}, [menu] { menu->CONNECT_FB(); });
    connect->interactable = false;
    menu->connectfbBtn = &connect->gameObject();

    // Main page: 0 the middle block, 1 the bottom bar, 2 the top-right group.
    GameObject* mainMenu = ly::FullScreen(menuPanel, "mainMenu");
    menu->mainMenu = mainMenu;
    GameObject* middle = ly::Rect(mainMenu, "middle", {0, 0}, {1100, 360});
    // The caption and the handler take the same constant, so the figure on the card is the value
    // sent when it is pressed: 100 gives "Coin room (100)" and PlayCoin(100). The gem card works
    // the same way with its own constant.
    RoomCard(ly::Button(middle, "PlayCoin", Tr("Coin room ({})", kCoinRoomValue), {-380, 40}, {320, 200},
                        [menu] { menu->PlayCoin(kCoinRoomValue); }),
             "UI/cardGold", {"Others/coin", "Fishes/cavangnho/0"});
    RoomCard(ly::Button(middle, "PlayGem", Tr("Gem room ({})", kGemRoomValue), {0, 40}, {320, 200},
                        [menu] { menu->PlayGem(kGemRoomValue); }),
             "UI/cardBlue", {"Others/gem", "Fishes/camap/0"});
    RoomCard(ly::Button(middle, "ARENA_OPEN", Tr("Arena"), {380, 40}, {320, 200}, [menu] { menu->ARENA_OPEN(); }),
             "UI/cardRed", {"Guns/gun12", "Fishes/casau/0"});
    // Two plates, under the coin and gem cards; the arena has no jackpot. They are made before the
    // labels so that the texts draw over them, and start clear so that no box appears if the
    // picture cannot be put on.
    for (float x : {-380.0f, 0.0f}) {
        auto* plate = ly::Image(middle, "jackpotPlate", {x, -130}, {300, 90}, engine::Color::Clear());
        plate->raycastTarget = false;
        ly::Dress(&plate->gameObject(), "UI/panel");
    }
    ly::Label(middle, "labelJackpotGold", Tr("Coin jackpot"), {-380, -110}, {320, 30}, 20);
    menu->txtValueJackpotGold = ly::Label(middle, "txtValueJackpotGold", "0", {-380, -145}, {320, 40}, 30);
    ly::Label(middle, "labelJackpotGem", Tr("Gem jackpot"), {0, -110}, {320, 30}, 20);
    menu->JackpotRoomGem = ly::Label(middle, "JackpotRoomGem", "0", {0, -145}, {320, 40}, 30);
    for (auto* figure : {menu->txtValueJackpotGold, menu->JackpotRoomGem}) {
        figure->bold = true;
        figure->color = kGold;
    }

    GameObject* bottom = ly::Rect(mainMenu, "bottom", {0, 71}, {1280, 110}, {0.5f, 0});
    bottom->AddComponent<engine::ui::Image>()->color = kBar;
    ly::Dress(bottom, "UI/bottomBar");
    // Six buttons 170 wide, 180 apart, from -450 to 450: gaps of 10 and outer edges at 535 either
    // side, within the bar's 640. A seventh would need narrower buttons.
    ly::Button(bottom, "MISSION_OPEN", Tr("Missions"), {-450, 0}, {170, 70}, [menu] { menu->MISSION_OPEN(); });
    ly::Button(bottom, "RANK_OPEN", Tr("Rankings"), {-270, 0}, {170, 70}, [menu] { menu->RANK_OPEN(); });
    ly::Dress(&ly::Button(bottom, "OpenShop", Tr("Shop"), {-90, 0}, {170, 70}, [menu] { menu->OpenShop(); })->gameObject(),
              "UI/buttonGreen");
    ly::Dress(&ly::Button(bottom, "ShowAds", Tr("Free gems"), {90, 0}, {170, 70}, [menu] { menu->ShowAds(); })->gameObject(),
              "UI/button");
    ly::Button(bottom, "PlaySlot", Tr("Slots"), {270, 0}, {170, 70}, [menu] { menu->PlaySlot(); });
    ly::Button(bottom, "FBButton", Tr("Fan page"), {450, 0}, {170, 70}, [menu] { menu->FBButton(); });

    // The one "+" is the gem balance's in the top bar; no gold balance shows, so none for it.
    GameObject* topRight = ly::Rect(mainMenu, "topRight", {-174, -85}, {320, 60}, {1, 1});
    ly::Button(topRight, "SETTING_OPEN", Tr("Settings"), {60, 0}, {180, 50}, [menu] { menu->SETTING_OPEN(); });

    // Arena and mission pages replace the main page.
    GameObject* arena = ly::FullScreen(menuPanel, "arenaMenu");
    // Under the top bar, as on the other pages.
    ShadedLabel(arena, "title", Tr("Arena"), {0, 195}, {600, 60}, 40, kGold);
    // Goes in before the colouring loop at the end of the function, which looks for ARENA_CLOSE by
    // name; that button is not created in this function.
    BuildArenaPage(arena, menu);
    arena->SetActive(false);
    menu->arenaMenu = arena;
    GameObject* missions = ly::FullScreen(menuPanel, "missionPanel");
    ShadedLabel(missions, "title", Tr("Missions"), {0, 195}, {600, 60}, 40, kGold);
    ly::Button(missions, "MISSION_CLOSE", Tr("Back"), {0, -250}, {200, 60}, [menu] { menu->MISSION_CLOSE(); });
    missions->SetActive(false);
    menu->missionPanel = missions;
    // Must follow the main page and the mission page: it finds "missionPanel" and the "middle"
    // block by name, and leaves out the mission list or the opening buttons when it does not find
    // them.
    BuildProgressionPanels(menuPanel, menu);

    // Settings: the two toggles (0 drawn when on, 1 when off), the language, the guide, close.
    GameObject* settings = Popup(menuPanel, "settingPanel", {560, 480}, Tr("Settings"));
    GameObject* dialog = settings->child(0);
    // Makes one switch: a caption on the left and a button carrying both an "on" and an "off"
    // label in the same place. The two label objects go into the caller's array, index 0 for on
    // and 1 for off, so that the menu can show one and hide the other. The handler is a generic
    // parameter because each lambda has its own type.
    auto toggleButton = [&](const std::string& name, const std::string& caption, float y, auto op,
                            std::array<GameObject*, 2>& objects) {
        auto* button = ly::Button(dialog, name, "", {60, y}, {220, 56}, op);
        ly::Label(dialog, name + "Label", caption, {-150, y}, {160, 40}, 24);
        objects[0] = &ly::Label(&button->gameObject(), "on", Tr("On"), {0, 0}, {220, 56}, 24)->gameObject();
        objects[1] = &ly::Label(&button->gameObject(), "off", Tr("Off"), {0, 0}, {220, 56}, 24)->gameObject();
        return &button->gameObject();
    };
    menu->soundButton = toggleButton("soundButton", Tr("Sound"), 120, [menu] { menu->SoundButton(); }, menu->soundObj);
    menu->musicButton = toggleButton("musicButton", Tr("Music"), 50, [menu] { menu->MusicButton(); }, menu->MusicObj);
    // The switches' two looks: green while on, red while off.
    menu->sound = menu->music = {ly::Picture("UI/buttonGreen"), ly::Picture("UI/buttonRed")};
    ly::Label(dialog, "languageButtonLabel", Tr("Language"), {-150, -20}, {160, 40}, 24);
    // The caption is read once, while the dialog is being built; nothing in this function
    // refreshes it after a press.
    ly::Button(dialog, "languageButton", lobby::LanguageName(), {60, -20}, {220, 56}, [] { lobby::NextLanguage(); });
    ly::Button(dialog, "GUIDE_OPEN", Tr("Guide"), {0, -100}, {220, 56}, [menu] { menu->GUIDE_OPEN(); });
    ly::Button(dialog, "SETTING_CLOSE", Tr("Close"), {0, -175}, {220, 56}, [menu] { menu->SETTING_CLOSE(); });
    menu->settingPanel = settings;

    // Player info: the container's "userName" shows the user name. Wide enough for a whole
    // name of 24 wide letters.
    GameObject* info = Popup(menuPanel, "InfoPlayerPanel", {720, 420}, Tr("Player"));
    GameObject* container = info->child(0);
    ly::Label(container, "userNameLabel", Tr("User name"), {-255, 90}, {170, 40}, 22);
    ly::Label(container, "displayNameLabel", Tr("Name"), {-255, 30}, {170, 40}, 22);
    // The values start at 80 - 245 = -165, just right of the captions, which end at -170, and run
    // to 325, inside the dialog's half-width of 360. The name "userName" is part of the contract,
    // as this label has no field in UIMenu.
    ly::DataLabel(container, "userName", "", {80, 90}, {490, 40}, 24);
    menu->infoContainer = &container->transform();
    menu->displayName = ly::DataLabel(container, "displayName", "", {80, 30}, {490, 40}, 24);
    ly::Button(container, "LogOutButton", Tr("Sign out"), {-110, -140}, {200, 56}, [menu] { menu->LogOutButton(); });
    ly::Button(container, "INFO_PLAYER_CLOSE", Tr("Close"), {110, -140}, {200, 56}, [menu] { menu->INFO_PLAYER_CLOSE(); });
    menu->InfoPlayerPanel = info;

    // Display-name entry.
    GameObject* nameEntry = Popup(menuPanel, "setDisplayNamePanel", {560, 320}, Tr("Your name"));
    auto* nameField = ly::InputField(nameEntry->child(0), "DisplayNameField", Tr("Display name"), {0, 30}, {420, 56});
    nameField->characterLimit = 20;
    ly::Button(nameEntry->child(0), "SET_DISPLAYNAME", Tr("Save"), {-110, -90}, {200, 56}, [nameField] {
        // A press does nothing while there is no server manager or the field is empty. Otherwise
        // the name is sent, and the pop-up is not closed by this handler.
        if (SFSManager::instance && !nameField->text().empty()) SFSManager::instance->SET_DISPLAYNAME(nameField->text());
    });
    ly::Button(nameEntry->child(0), "CHANGE_NAME_CLOSE", Tr("Cancel"), {110, -90}, {200, 56},
               [menu] { menu->CHANGE_NAME_CLOSE(); });
    menu->setDisplayNamePanel = nameEntry;

    // Event pictures: child 0 is the dialog that carries the picture.
    GameObject* event1 = Popup(menuPanel, "eventContentPanel", {900, 560}, "");
    event1->child(0)->AddComponent<engine::ui::Image>();
    // The corner button is placed to stay within the frame: 420 + 25 = 445 of 450 across and 250 +
    // 25 = 275 of 280 up.
    ly::Button(event1->child(0), "ShowEventContent_CLOSE", "X", {420, 250}, {50, 50}, [menu] { menu->ShowEventContent_CLOSE(); });
    menu->eventContentPanel = event1;
    GameObject* event2 = Popup(menuPanel, "duatopContentPanel", {900, 560}, "");
    ly::Button(event2->child(0), "CLOSE_popupDuaTOP", "X", {420, 250}, {50, 50}, [menu] { menu->CLOSE_popupDuaTOP(); });
    menu->duatopContentPanel = event2;

    BuildGiftcodeWindow(canvas, menuPanel);

    // Toast template: copies carry one message each.
    GameObject* toast = ly::Rect(menuPanel, "Notification", {0, 200}, {600, 60});
    // The component is on the template itself, so a copy brings its own Notification and label.
    // The template is then switched off and should never be shown directly.
    toast->AddComponent<Notification>()->ContentText = ly::Label(toast, "ContentText", "", {0, 0}, {600, 60}, 24);
    toast->SetActive(false);

    // Closing and leaving in red, the rest in blue.
    for (const char* name : {"ARENA_CLOSE", "MISSION_CLOSE", "SETTING_CLOSE", "INFO_PLAYER_CLOSE", "CHANGE_NAME_CLOSE",
                             "LogOutButton", "ShowEventContent_CLOSE", "CLOSE_popupDuaTOP"})
        if (auto* go = Find(menuPanel, name)) ly::Dress(go, "UI/buttonRed");
    ly::Dress(Find(menuPanel, "SET_DISPLAYNAME"), "UI/buttonGreen");
    // Runs after the red and green buttons have been given their pictures, and colours the rest.
    // Pages built later onto the menu panel are not covered by this pass.
    ly::DressButtons(menuPanel, "UI/buttonBlue");
    menuPanel->SetActive(false);
}

// The self-copying pop-up that screen bindings raise; the template stays hidden.
void BuildPopupTemplate(GameObject* canvas) {
    // Placed on the canvas and not on the menu panel, so that it is not hidden together with the
    // menu while the player is still signing in. The title is passed empty because each message
    // brings its own, through TitleText.
    GameObject* popup = Popup(canvas, "PopupMessageBox", {560, 320}, "");
    GameObject* dialog = popup->child(0);
    auto* component = popup->AddComponent<PopupMessageBox>();
    component->TitleText = ly::Label(dialog, "TitleText", "", {0, 115}, {520, 50}, 30);
    component->ContentText = ly::Label(dialog, "ContentText", "", {0, 20}, {520, 120}, 24);
    component->TitleText->bold = true;
    component->TitleText->color = kGold;
    // Neither button gets a handler here: the component holds both and decides what a press does.
    component->OKButton = ly::Button(dialog, "OKButton", Tr("OK"), {-110, -110}, {200, 56});
    component->CancelButton = ly::Button(dialog, "CancelButton", Tr("Cancel"), {110, -110}, {200, 56});
    ly::Dress(&component->OKButton->gameObject(), "UI/buttonGreen");
    ly::Dress(&component->CancelButton->gameObject(), "UI/buttonRed");
}

}  // namespace

void BuildMenuScene() {
    // The whole screen exists before any of it wakes, so the menu's Start sees it all.
    engine::App::CreationScope scope(engine::App::Current());
    {
        GameObject* canvas = ly::Canvas("MenuCanvas");
        GameObject* root = GameObject::Create("UIMenu", canvas);
        // Created before the panels because their builders write into its fields and capture its
        // address. Its object is a child of the canvas, beside the panels and not inside one, so
        // hiding a panel does not stop its routines.
        auto* menu = root->AddComponent<UIMenu>();
        root->AddComponent<MainMenuScene>();
        root->AddComponent<LogLastSceneName>();
        BuildSignInPanel(canvas, menu);
        BuildMenuPanel(canvas, menu);
        // Needs menu->menuPanel, so it has to come after BuildMenuPanel. The template is built
        // after it, which puts it last among the canvas's children made here.
        BuildLobbyPanels(root, menu);
        BuildPopupTemplate(canvas);
    }
}

// Only hands over the builder; no object is created until the scene manager runs it for this
// scene's name.
void RegisterMenuScene(engine::App& app) { app.scenes().Register(GlobalData::sceneMenu, [] { BuildMenuScene(); }); }

}  // namespace finshot::scenes
