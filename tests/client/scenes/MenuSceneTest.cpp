// The "Menu" scene: every object the lobby and the sign-in screens name, bound controls,
// checked fields, and the social buttons this build does not show.
#include "tests/client/scenes/SceneFixture.h"
#include "tests/client/scenes/LayoutFindings.h"

#include "client/account/FBConnector.h"
#include "client/account/LoginButton.h"
#include "client/account/RegisterUserButton.h"
#include "client/account/ValidIfMatchInputField.h"
#include "client/account/ValidIfTextLengthInRange.h"
#include "client/account/ValidIfUsernameAvailableOnServer.h"
#include "client/account/ValidatedInputField.h"
#include "client/core/PlatformHooks.h"
#include "client/core/UserManager.h"
#include "client/core/Global.h"
#include "client/core/Texts.h"
#include "client/net/ResponseDispatcher.h"
#include "client/lobby/Inbox.h"
#include "client/lobby/RankManager.h"
#include "client/lobby/Shop.h"
#include "client/lobby/UIMenu.h"
#include "client/scenes/ShopScreens.h"
#include "client/scenes/SocialLinks.h"
#include "client/scenes/SignInScreen.h"
#include "client/scenes/Layout.h"
#include "client/ui/Loading.h"
#include "client/ui/LogLastSceneName.h"
#include "client/ui/MessageBox.h"
#include "client/ui/PopupMessageBox.h"
#include "engine/font/FontFiles.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/ScrollView.h"
#include "engine/render/Renderer.h"
#include "engine/object/Transform.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "platform/typed/Array.h"
#include "platform/typed/Object.h"

namespace finshot::test {
namespace {

// Draws nothing, and measures texts in the DejaVu fonts as the window does.
struct MeasuringBackend : engine::render::HeadlessBackend, engine::font::FontFiles {
    engine::ui::FontMetrics* fontMetrics() override { return available() ? this : nullptr; }
};

// Loads the lobby scene for each test and works it as a player would: it finds objects by name,
// taps buttons, types into fields, steps frames and reads what is shown. SetUp puts the kept
// overlays in place before the scene loads and stores the scene's UIMenu in menu. The scene opens
// on the sign-in panel, so tests of the lobby pages call ShowMenuPanel first. Where a server's
// answer would move things on, the test calls the menu or invokes the event itself.
class MenuScene : public SceneTest {
protected:
    void SetUp() override {
        // What the start scene leaves kept: the message box and the loading overlay.
        auto* kept = scenes::layout::Canvas("Kept", 40);
        kept->AddComponent<MessageBox>();
        kept->AddComponent<Loading>();
        LoadMenu();
        menu = UIMenu::Instance;
        // A fatal failure in SetUp keeps the test body from running, so the tests can use menu
        // without checking it again.
        ASSERT_NE(menu, nullptr);
    }
    // The menu panel as the token check leaves it, without a server.
    void ShowMenuPanel() {
        menu->loginPanel->SetActive(false);
        menu->menuPanel->SetActive(true);
        // The frame comes after the swap, so that what has just become active is updated once
        // before a test taps it.
        Frames(1);
    }
    template <class T>
    T* On(const std::string& name) {
        // Null can mean that no object has the name or that the object lacks the component, so a
        // failed check on the result does not tell which.
        auto* go = ui.Find(name);
        return go ? go->GetComponent<T>() : nullptr;
    }
    UIMenu* menu = nullptr;
};

TEST_F(MenuScene, HoldsEveryObjectTheLobbyNames) {
    for (const char* name :
         {"loginPanel", "menuPanel", "mainMenu", "arenaMenu", "settingPanel", "missionPanel", "setDisplayNamePanel",
          "eventContentPanel", "duatopContentPanel", "topPanel", "JackpotRoomGem", "txtValueJackpotGold", "LevelLabel",
          "soundButton", "musicButton", "InfoPlayerPanel", "displayName", "displayNameMenu", "playerinfo",
          "changNameBtn", "connectfbBtn", "Notification", "signInForm", "registerForm", "UsernameField",
          "PasswordField", "LoginButton", "QuickLoginButton", "RegUsernameField", "RegPasswordField",
          "RegRetypedPasswordField", "RegisterUserButton", "FacebookLoginButton", "PopupMessageBox"})
        EXPECT_NE(ui.Find(name), nullptr) << name;

    // The menu's references point into the scene, with the named parts it looks up.
    for (const char* part : {"middle", "bottom", "topRight"}) EXPECT_NE(menu->mainMenu->Find(part), nullptr) << part;
    // The lobby's own panels hang under the middle block, which stays the first child.
    EXPECT_EQ(menu->mainMenu->child(0)->name(), "middle");
    ASSERT_NE(menu->infoContainer, nullptr);
    engine::GameObject* userName = menu->infoContainer->gameObject().Find("userName");
    ASSERT_NE(userName, nullptr);
    EXPECT_NE(userName->GetComponent<engine::ui::Text>(), nullptr);
    EXPECT_NE(menu->playerinfo->gameObject().Find("frame/frameInner/vipBadge"), nullptr);
    for (auto* pair : {&menu->soundObj, &menu->MusicObj})
        for (auto* go : *pair) EXPECT_NE(go, nullptr);
    for (auto* panel : {menu->settingPanel, menu->InfoPlayerPanel, menu->eventContentPanel, menu->duatopContentPanel,
                        menu->setDisplayNamePanel})
        EXPECT_GE(panel->childCount(), 1u) << panel->name() << " needs its dialog as child 0";
    EXPECT_NE(ui.Find("UIMenu")->GetComponent<LogLastSceneName>(), nullptr);

    // Exactly one of the two panels is shown on arrival.
    EXPECT_TRUE(menu->loginPanel->activeInHierarchy());
    EXPECT_FALSE(menu->menuPanel->activeInHierarchy());
}

// The shop's identity box: the avatar goes on the picture in the mask, and the VIP look
// shows the badge there (both once looked up one level too deep and changed nothing).
// The VIP pages promise what the levels give: the VIP guns each unlocks in the rooms.
TEST_F(MenuScene, TheVipPagesNameTheGunsEachLevelUnlocks) {
    scenes::CreateShopObjects();
    Frames(1);
    const auto page = [&](int level) {
        auto* go = ui.Find("vip" + std::to_string(level));
        auto* text = go ? go->GetComponent<engine::ui::Text>() : nullptr;
        return text ? text->text() : std::string("(none)");
    };
    EXPECT_EQ(page(0), "VIP 0\nNo VIP gun yet.\nEvery gem you buy is a VIP point.");
    EXPECT_EQ(page(2), "VIP 2\nUnlocks 1 of the 4 VIP guns in the rooms.");
    EXPECT_EQ(page(4), "VIP 4\nUnlocks 3 of the 4 VIP guns in the rooms.");
    EXPECT_EQ(page(6), "VIP 6\nUnlocks 4 of the 4 VIP guns in the rooms.");
}

TEST_F(MenuScene, TheShopsIdentityBoxShowsTheAvatarAndTheVipBadge) {
    scenes::CreateShopObjects();
    Frames(1);
    ASSERT_NE(Shop::Instance, nullptr);
    engine::GameObject& info = Shop::Instance->playerinfo->gameObject();
    auto picture = [](const char* name) {
        auto s = std::make_shared<engine::Sprite>();
        s->name = name;
        return engine::SpritePtr(s);
    };
    engine::SpritePtr avatar = picture("avatar"), vipFrame = picture("vip"), plainFrame = picture("plain");

    Shop::Instance->SetUserAvatar(avatar);
    EXPECT_EQ(info.Find("mask/avatar")->GetComponent<engine::ui::Image>()->sprite, avatar);
    Shop::Instance->SetDialogVip(vipFrame);
    EXPECT_EQ(info.Find("frame")->GetComponent<engine::ui::Image>()->sprite, vipFrame);
    EXPECT_TRUE(info.Find("mask/vipBadge")->activeSelf());
    Shop::Instance->SetDialogNor(plainFrame);
    EXPECT_EQ(info.Find("frame")->GetComponent<engine::ui::Image>()->sprite, plainFrame);
    EXPECT_FALSE(info.Find("mask/vipBadge")->activeSelf());
}

TEST_F(MenuScene, ThePopupTemplateMakesCopiesThatCloseOnTheirButtons) {
    auto* popup = On<PopupMessageBox>("PopupMessageBox");
    ASSERT_NE(popup, nullptr);
    // The template itself stays hidden; only a copy made from it may appear on screen.
    EXPECT_FALSE(ui.IsShown("PopupMessageBox"));
    PopupMessageBox* copy = popup->InstantiateWithMessage("Hello");
    ASSERT_NE(copy, nullptr);
    Frames(1);
    EXPECT_TRUE(ui.IsTextShown("Hello"));
    ASSERT_NE(copy->OKButton, nullptr);
    copy->OKButton->Click();
    // The copy is expected to go away after its click, so from here the test looks for the text
    // and leaves the copy pointer alone.
    Frames(2);
    EXPECT_FALSE(ui.IsTextShown("Hello"));
}

TEST_F(MenuScene, ButtonsReachTheirOperationsThroughATap) {
    ShowMenuPanel();
    // A null in shows or hides means that the row makes no claim about it; the button must still
    // take the tap.
    struct Case {
        const char* button;
        const char* shows;
        const char* hides;
    };
    // The rows run in order on one scene, each open followed by its close. Moving or dropping a
    // row leaves a different page up for the buttons after it.
    for (const Case& c : {Case{"SETTING_OPEN", "settingPanel", nullptr}, Case{"SETTING_CLOSE", nullptr, nullptr},
                          Case{"INFO_PLAYER_OPEN", "InfoPlayerPanel", nullptr},
                          Case{"INFO_PLAYER_CLOSE", nullptr, nullptr}, Case{"ARENA_OPEN", "arenaMenu", "mainMenu"},
                          Case{"ARENA_CLOSE", "mainMenu", "arenaMenu"},
                          Case{"MISSION_OPEN", "missionPanel", "mainMenu"},
                          Case{"MISSION_CLOSE", "mainMenu", "missionPanel"}}) {
        EXPECT_EQ(ui.Press(c.button), bot::PressResult::Tapped) << c.button;
        Frames(30);  // the pop-up animations run their course
        if (c.shows) {
            EXPECT_TRUE(ui.IsShown(c.shows)) << c.button << " shows " << c.shows;
        }
        if (c.hides) {
            EXPECT_FALSE(ui.IsShown(c.hides)) << c.button << " hides " << c.hides;
        }
    }
    // The two close rows for these pop-ups check nothing in the table, so their effect is
    // confirmed here, once the whole sequence has run.
    EXPECT_FALSE(ui.IsShown("settingPanel"));
    EXPECT_FALSE(ui.IsShown("InfoPlayerPanel"));
}

// Every shown control of a page takes a tap at its centre: nothing of the layout covers it.
TEST_F(MenuScene, NoShownControlIsCoveredOnAnyPage) {
    // Waits for animations to end, then asks for each usable control whether something lies over
    // it. CoveredBy is given only a name, so controls need distinct names to be checked apart.
    auto checkPage = [&](const std::string& page) {
        Frames(30);
        int controls = 0;
        for (auto* button : ui.Find("MenuCanvas")->GetComponentsInChildren<engine::ui::Selectable>()) {
            // Disabled controls are passed over and not counted, so a page of disabled controls
            // alone fails the count below.
            if (!button->IsInteractable()) continue;
            ++controls;
            auto* cover = ui.CoveredBy(button->gameObject().name());
            EXPECT_EQ(cover, nullptr) << page << ": " << button->gameObject().name() << " is covered by "
                                      << (cover ? cover->name() : "");
        }
        // Without this a page on which no control was found would pass, because the loop would
        // have had nothing to check.
        EXPECT_GT(controls, 0) << page;
    };
    checkPage("sign-in form");
    ui.Press("OpenRegisterButton");
    checkPage("registration form");
    ShowMenuPanel();
    menu->ON_CONNECT_FB();
    checkPage("main page");
    for (const char* open : {"SETTING_OPEN", "INFO_PLAYER_OPEN"}) {
        ASSERT_EQ(ui.Press(open), bot::PressResult::Tapped) << open;
        Frames(30);
        // Only the pop-up's own buttons are checked, since an open pop-up may lie over the
        // controls of the page behind it.
        for (auto* button : ui.Find(open == std::string("SETTING_OPEN") ? "settingPanel" : "InfoPlayerPanel")
                                ->GetComponentsInChildren<engine::ui::Button>())
            EXPECT_EQ(ui.CoveredBy(button->gameObject().name()), nullptr) << open << ": " << button->gameObject().name();
        // Making one side a std::string compares the characters; two plain char pointers would
        // compare addresses.
        ui.Press(open == std::string("SETTING_OPEN") ? "SETTING_CLOSE" : "INFO_PLAYER_CLOSE");
        Frames(30);
    }
}

// Sixty unread mails with long titles, as drawn: both count badges inside the screen and
// over nothing they hide, the rows in a list that scrolls, each title fitted to its row and
// its icon inside it; a picked mail shows its whole title and its text as written, and a
// text of the longest a mail may have scrolls in its pane.
TEST_F(MenuScene, AFullMailboxAsDrawnKeepsItsBadgesOnScreenAndItsTitlesInTheirRows) {
    auto fonts = std::make_shared<MeasuringBackend>();
    if (!fonts->available()) GTEST_SKIP() << "no DejaVu fonts to measure texts with";
    engine::render::Renderer::Of(app).SetBackend(fonts);
    ShowMenuPanel();
    std::string longText = "Dear <b>hunter</b>, <size=60>big</size>";
    while (longText.size() < 3950) longText += " and the tide turns again over the reef";
    platform::typed::Array mails;
    for (int i = 0; i < 60; ++i)
        mails.AddObject(platform::typed::Object{}
                            .PutUtfString("mailid", std::to_string(i))
                            .PutUtfString("title", "A long title of a mail sent to every player, number " + std::to_string(i))
                            .PutUtfString("datecreate", "24/12/2026")
                            .PutUtfString("content", longText)
                            .PutInt("state", 0));
    Inbox::Instance->GetMail(mails);
    Frames(2);
    for (const char* badge : {"NotiMailNumber", "notiMail"}) {
        EXPECT_TRUE(ui.Find(badge)->activeSelf()) << badge;
        const std::vector<float> at = ui.ScreenRect(badge);
        ASSERT_EQ(at.size(), 4u) << badge;
        EXPECT_TRUE(at[0] >= 0 && at[1] >= 0 && at[2] <= 1280 && at[3] <= 720)
            << badge << " at " << at[0] << "," << at[1] << " to " << at[2] << "," << at[3];
    }
    EXPECT_EQ(LayoutFindings(app, *fonts, {"NotiMailNumber", "notiMail", "playerinfo"}), std::vector<std::string>{});
    Inbox::Instance->OpenMail();
    Frames(30);
    EXPECT_EQ(LayoutFindings(app, *fonts, {"mailPanel"}), std::vector<std::string>{});
    ASSERT_EQ(ui.Press("mailContainer/@0"), bot::PressResult::Tapped);
    Frames(2);
    auto* title = ui.Find("mailTitle") ? ui.Find("mailTitle")->GetComponent<engine::ui::Text>() : nullptr;
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), "A long title of a mail sent to every player, number 0");
    auto* body = ui.Find("contentText")->GetComponent<engine::ui::Text>();
    EXPECT_EQ(body->text(), longText);
    EXPECT_FALSE(body->richText);
    EXPECT_FALSE(title->richText);
    const std::vector<float> row = ui.ScreenRect("mailContainer/0"), icon = ui.ScreenRect("mailContainer/0/icon");
    ASSERT_EQ(row.size(), 4u);
    ASSERT_EQ(icon.size(), 4u);
    EXPECT_TRUE(icon[1] >= row[1] && icon[3] <= row[3]) << "icon " << icon[1] << "-" << icon[3] << ", row " << row[1] << "-" << row[3];
    EXPECT_EQ(LayoutFindings(app, *fonts, {"mailPanel"}), std::vector<std::string>{});
    auto* reading = ui.Find("mailContentPane")->GetComponent<engine::ui::ScrollView>();
    EXPECT_GT(reading->maxOffset(), 1000);
    reading->SetOffset(reading->maxOffset());
    Frames(2);
    EXPECT_EQ(LayoutFindings(app, *fonts, {"mailPanel"}), std::vector<std::string>{});
}

// A ranked row of the widest names (24 letters, W and M) and the widest figures: the name
// fits whole at no less than its floor size, and nothing on the row is over another.
TEST_F(MenuScene, ARankedRowFitsATwentyFourLetterNameWhole) {
    engine::font::FontFiles fonts;
    if (!fonts.available()) GTEST_SKIP() << "no DejaVu fonts to measure texts with";
    ShowMenuPanel();
    platform::typed::Array list;
    for (const char* name : {"WMMWMMWWWWWWWWWWWWWWWWWW", "WWWWWWWWWWWWMWWWWWWWWWWW", "MMMMMMMMMMMMMMMMMMMMMMMM"})
        list.AddObject(platform::typed::Object{}
                           .PutUtfString("displayname", name)
                           .PutInt("value", 2'000'000'000)
                           .PutUtfString("avatar", "nemo")
                           .PutInt("vip", 10));
    ASSERT_NE(RankManager::Instance, nullptr);
    RankManager::Instance->OpenPanel();
    RankManager::Instance->LoadDataTopRespone(platform::typed::Object{}.PutUtfString("type", "gemday").PutArray("list", list));
    Frames(30);
    const auto drawn = engine::render::Renderer::Of(app).Build();
    int names = 0;
    for (const auto& item : drawn.items) {
        if (item.kind != engine::render::DrawItem::Kind::Text || item.name != "name") continue;
        ++names;
        engine::ui::TextStyle style;
        style.fontSize = item.fontSize;
        style.fitOneLine = true;
        const auto laid = engine::ui::LayOutText(item.runs, style, item.bounds().size(), fonts);
        EXPECT_FALSE(laid.cut) << item.text << " ends in an ellipsis in " << item.bounds().width;
    }
    EXPECT_EQ(names, 3);
    EXPECT_EQ(LayoutFindings(app, fonts, {"rankPanel"}), std::vector<std::string>{});
}

// The arena's and the missions' titles stand below the top bar and above their pages'
// first parts, touching neither (the layout check cannot tell a title on a bar's picture).
TEST_F(MenuScene, PageTitlesStandBetweenTheTopBarAndTheirContent) {
    ShowMenuPanel();
    struct Case {
        const char* open;
        const char* title;
        const char* below;
        const char* close;
    };
    const auto apart = [](const std::vector<float>& upper, const std::vector<float>& lower) {
        return upper.size() == 4 && lower.size() == 4 && upper[1] >= lower[3];  // y grows upwards
    };
    for (const Case& c : {Case{"ARENA_OPEN", "arenaMenu/title", "ArenaTab0", "ARENA_CLOSE"},
                          Case{"MISSION_OPEN", "missionPanel/title", "missionList", "MISSION_CLOSE"}}) {
        ASSERT_EQ(ui.Press(c.open), bot::PressResult::Tapped) << c.open;
        Frames(30);
        const auto bar = ui.ScreenRect("topPanel"), title = ui.ScreenRect(c.title), below = ui.ScreenRect(c.below);
        const auto span = [](const std::vector<float>& r) {
            return r.size() == 4 ? std::to_string(r[1]) + ".." + std::to_string(r[3]) : std::string("none");
        };
        EXPECT_TRUE(apart(bar, title)) << c.title << " " << span(title) << " reaches into the top bar " << span(bar);
        EXPECT_TRUE(apart(title, below)) << c.title << " " << span(title) << " reaches into " << c.below << " " << span(below);
        ASSERT_EQ(ui.Press(c.close), bot::PressResult::Tapped) << c.close;
        Frames(30);
    }
}

// Actions that change nothing on screen by themselves say what they did.
TEST_F(MenuScene, CopyingAPurchaseAndTheFanPageAreAnswered) {
    scenes::CreateShopObjects();
    auto* social = engine::GameObject::Create("social");
    social->AddComponent<FBConnector>();
    social->AddComponent<scenes::SocialLinks>();
    ShowMenuPanel();
    UserManager::UserName = "alice77";
    const auto said = [&](const std::string& text) {
        Frames(30);
        return MessageBox::instance->IsShowing() && MessageBox::instance->content->text() == text;
    };
    const auto dismiss = [&] {
        ASSERT_EQ(ui.Press("btnOk"), bot::PressResult::Tapped);
        Frames(30);
    };

    ASSERT_EQ(ui.Press("GIFTCODE_OPEN"), bot::PressResult::Tapped);
    Frames(30);
    ASSERT_EQ(ui.Press("CopyCode"), bot::PressResult::Tapped);
    EXPECT_TRUE(said("Your invitation code alice77 is copied.")) << MessageBox::instance->content->text();
    EXPECT_EQ(PlatformHooks::copiedText, "alice77");
    dismiss();
    ASSERT_EQ(ui.Press("GIFTCODE_CLOSE"), bot::PressResult::Tapped);
    Frames(30);

    ResponseDispatcher::Dispatch("res_iap_purchase", platform::typed::Object{}
                                                         .PutInt("message_code", 1)
                                                         .PutUtfString("message", "")
                                                         .PutUtfString("product", "gem_1")
                                                         .PutInt("gem", 25000)
                                                         .PutInt("balance", 35000));
    EXPECT_TRUE(said("Thank you! 25,000 gems are added to your balance.")) << MessageBox::instance->content->text();
    dismiss();

    // No fan page is configured on this server.
    ASSERT_EQ(ui.Press("FBButton"), bot::PressResult::Tapped);
    EXPECT_TRUE(said("The fan page is not available yet.")) << MessageBox::instance->content->text();
}

TEST_F(MenuScene, ARoomButtonChecksTheGemBalanceAgainstItsValue) {
    ShowMenuPanel();
    *Session::Gem = scenes::kGemRoomValue - 1;
    ASSERT_EQ(ui.Press("PlayGem"), bot::PressResult::Tapped);
    Frames(30);
    EXPECT_TRUE(ui.IsTextShown("You need at least " + Global::CoinToString(scenes::kGemRoomValue) + " gems join"));
}

// Sign-in and linking through a social network are not offered by this build: not shown.
TEST_F(MenuScene, SocialActionsTheBuildCannotOfferAreNotShown) {
    ShowMenuPanel();
    menu->ON_CONNECT_FB();
    // Both social buttons exist in the scene, as the test of object names requires, so these
    // checks are about being hidden and not about being absent.
    EXPECT_FALSE(ui.IsShown("connectfbBtn"));
    menu->LogOutSuccess();
    Frames(1);
    EXPECT_FALSE(ui.IsShown("FacebookLoginButton"));
}

// Slots is a game this build does not carry: the button says so and the lobby stays usable.
TEST_F(MenuScene, SlotsSaysItIsNotAvailable) {
    ShowMenuPanel();
    ASSERT_EQ(ui.Press("PlaySlot"), bot::PressResult::Tapped);
    Frames(30);
    EXPECT_TRUE(ui.IsTextShown("Slots is not available yet."));
    // The message alone is not enough: the tap must not have begun to enter a room either, which
    // would leave the loading text up.
    EXPECT_FALSE(ui.IsTextShown("Loading room data..."));
}

// One "+" on the lobby: the gem balance's, beside it in the top bar.
TEST_F(MenuScene, TheLobbyHasOnePlusButton) {
    ShowMenuPanel();
    int pluses = 0;
    // Only a label that is exactly "+" counts; a text that merely contains the sign does not.
    for (auto* text : ui.Find("menuPanel")->GetComponentsInChildren<engine::ui::Text>())
        if (text->text() == "+") ++pluses;
    EXPECT_EQ(pluses, 1);
    EXPECT_TRUE(ui.IsShown("AddGem"));
}

TEST_F(MenuScene, SignInFieldsCarryTheirChecks) {
    auto* user = On<ValidatedInputField>("UsernameField");
    auto* pass = On<ValidatedInputField>("PasswordField");
    auto* regUser = On<ValidatedInputField>("RegUsernameField");
    auto* regPass = On<ValidatedInputField>("RegPasswordField");
    auto* regRetype = On<ValidatedInputField>("RegRetypedPasswordField");
    // A fatal check inside the loop leaves the whole test, so the fields can be used below without
    // further checks.
    for (auto* f : {user, pass, regUser, regPass, regRetype}) ASSERT_NE(f, nullptr);
    auto* length = On<ValidIfTextLengthInRange>("UsernameField");
    ASSERT_NE(length, nullptr);
    EXPECT_EQ(length->MinValidLength, 6);
    EXPECT_EQ(length->MaxValidLength, 15);
    EXPECT_TRUE(regUser->HasServerValidation);
    EXPECT_NE(On<ValidIfUsernameAvailableOnServer>("RegUsernameField"), nullptr);
    auto* match = On<ValidIfMatchInputField>("RegRetypedPasswordField");
    ASSERT_NE(match, nullptr);
    // The check must point at the input field of the registration form's password, not at the one
    // on the sign-in form. Comparing pointers tells the two apart where comparing text could not.
    EXPECT_EQ(match->InputFieldToMatch.Get(), On<engine::ui::InputField>("RegPasswordField"));

    auto* login = On<LoginButton>("LoginButton");
    ASSERT_NE(login, nullptr);
    // The button has to hold the very fields the player types into, so these compare identity and
    // not content.
    EXPECT_EQ(login->UsernameField.Get(), user);
    EXPECT_EQ(login->PasswordField.Get(), pass);
    EXPECT_EQ(login->FailureMessage, scenes::SignInTexts::wrongPassword());
    auto* registration = On<RegisterUserButton>("RegisterUserButton");
    ASSERT_NE(registration, nullptr);
    EXPECT_EQ(registration->RetypedPasswordField.Get(), regRetype);

    // A short name fails as the player types it, trimmed first, and says why under the form.
    ASSERT_TRUE(ui.Type("UsernameField", "  abcde  "));
    // The spaces leave the field itself, not just the value being checked. Untrimmed, the nine
    // typed characters would fall inside the range of 6 to 15; trimmed, five are left, one too
    // few.
    EXPECT_EQ(On<engine::ui::InputField>("UsernameField")->text(), "abcde");
    EXPECT_FALSE(user->IsValidOnClient());
    EXPECT_TRUE(ui.IsTextShown(scenes::SignInTexts::userNameLength()));
    // Six characters is the shortest valid name, so the lower limit is inclusive. The warning
    // shown for the short name has to go away again.
    ASSERT_TRUE(ui.Type("UsernameField", "abcdef"));
    EXPECT_TRUE(user->IsValidOnClient());
    EXPECT_FALSE(ui.IsTextShown(scenes::SignInTexts::userNameLength()));
}

TEST_F(MenuScene, TheRegistrationFormOpensAndASuccessReturnsToSignInWithTheName) {
    ASSERT_EQ(ui.Press("OpenRegisterButton"), bot::PressResult::Tapped);
    Frames(1);
    EXPECT_TRUE(ui.IsShown("registerForm"));
    EXPECT_FALSE(ui.IsShown("signInForm"));
    ASSERT_TRUE(ui.Type("RegUsernameField", "newplayer"));

    // Invoking the event takes the place of a server's yes. It goes past the form's own checks,
    // which is why the password fields can stay empty.
    On<RegisterUserButton>("RegisterUserButton")->OnRegistrationSuccess.Invoke();
    Frames(30);
    EXPECT_TRUE(ui.IsShown("signInForm"));
    EXPECT_FALSE(ui.IsShown("registerForm"));
    // The name typed into the registration form has been carried over, so the player need not
    // enter it again.
    EXPECT_EQ(On<engine::ui::InputField>("UsernameField")->text(), "newplayer");
    EXPECT_TRUE(ui.IsTextShown(scenes::SignInScreen::Registered()));
}

// The language is a setting of the settings panel: choosing it rebuilds the lobby in that
// language, stores it, and brings the player back to the settings panel.
TEST_F(MenuScene, TheSettingsPanelSwitchesTheLanguageAndStoresIt) {
    ShowMenuPanel();
    ASSERT_EQ(ui.Press("SETTING_OPEN"), bot::PressResult::Tapped);
    Frames(30);
    EXPECT_TRUE(ui.IsTextShown("English"));
    ASSERT_EQ(ui.Press("languageButton"), bot::PressResult::Tapped);
    // The lobby is rebuilt during these frames, so the menu pointer from SetUp may no longer be
    // good. From here on the test goes through names and shown texts only.
    Frames(30);
    // Reading the stored setting shows that the choice was written down and not merely applied to
    // the texts on screen.
    EXPECT_EQ(engine::StoredSettings::Shared().GetString(texts::kSettingKey), "vi");
    EXPECT_TRUE(ui.IsShown("settingPanel"));
    EXPECT_TRUE(ui.IsTextShown("Tiếng Việt"));
    EXPECT_TRUE(ui.IsTextShown("Cài đặt"));
    // The old title must be gone too, otherwise a lobby with both languages on screen would pass.
    EXPECT_FALSE(ui.IsTextShown("Settings"));

    // A second press leads from "vi" back to "en", which also leaves the shared setting in English
    // when the test ends.
    ASSERT_EQ(ui.Press("languageButton"), bot::PressResult::Tapped);
    Frames(30);
    EXPECT_EQ(texts::Current(), "en");
    EXPECT_TRUE(ui.IsTextShown("Settings"));
}

}  // namespace
}  // namespace finshot::test
