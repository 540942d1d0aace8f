// The main menu in the headless engine, against a loopback game server and HTTP API.
#include "tests/support/PictureBytes.h"
#include "tests/client/lobby/MenuFixture.h"

#include "client/core/AppInfo.h"
#include "client/core/Config.h"
#include "client/core/Session.h"
#include "client/account/QuickLoginButton.h"
#include "platform/wire/Replies.h"

#include <algorithm>

using namespace finshot;
using namespace finshot::test;

namespace {

// Gives the plain tests a suite name of their own, next to the parameterised suites built on the
// same fixture.
class Menu : public MenuTest {};

// ---------------------------------------------------------------- first arrival

struct VersionCase {
    const char* name;
    int versionOffset;  // server version code minus the client's
    // With 0 the server is down for upkeep and the box shows the record's reason; with 1 it is
    // open.
    int state;
    // With 1 the record is accepted. With 0 it is refused, and the box shows the reply's message
    // in place of its reason.
    int messageCode;
    bool loginPanelShown;
    const char* box;  // the message box text, "" for none
};

class VersionCheck : public MenuTest, public ::testing::WithParamInterface<VersionCase> {};

TEST_P(VersionCheck, FirstArrivalAnswersTheServersVersionRecord) {
    const VersionCase& c = GetParam();
    // Set before the menu is built, because the menu asks on arrival. The message and the reason
    // are filled in for every case, so the box text shows which of them the menu picked.
    api["checkversion"] = {{"message_code", c.messageCode}, {"message", "refused"},
                           {"versioncode", Config::CodeVersion() + c.versionOffset},
                           {"state", c.state}, {"reason", "Down for upkeep"}, {"function", "card,shop"},
                           {"gem_reward", 0}, {"enableReward", 1}};
    UIMenu* menu = BuildMenu();
    // Hidden by hand, so that a visible panel later on is the menu's own doing.
    menu->loginPanel->SetActive(false);
    // Each case ends in either a box or the sign-in panel, so waiting for one of them covers them
    // all. The two extra frames then give a wrong second reaction time to show up.
    ASSERT_TRUE(StepUntil(app, [&] { return !Methods().empty() && (BoxShown() || menu->loginPanel->activeSelf()); }));
    Frames(2);

    EXPECT_EQ(Methods(), std::vector<std::string>{"checkversion"});
    EXPECT_EQ(menu->loginPanel->activeSelf(), c.loginPanelShown);
    EXPECT_EQ(BoxText(), c.box);
    // The record is kept when it was accepted and asks for no newer client. Maintenance qualifies,
    // with code 1 and offset 0, although it shows a box. NewerClientAvailable, with offset 1, and
    // Refused, with code 0, do not.
    const bool recordKept = c.messageCode == 1 && c.versionOffset <= 0;
    EXPECT_EQ(store.checkVersions, recordKept ? 1 : 0);
    if (recordKept) {
        EXPECT_EQ(Session::Functions, (std::vector<std::string>{"card", "shop"}));
        EXPECT_EQ(store.savedFunctions, "card,shop");
        EXPECT_EQ(store.gem_reward, 2000) << "a gem reward of 0 keeps the stored offer";
        EXPECT_EQ(store.enableReward, 1);
    }
}

// An older server counts as a match: the offset of -3 leads to the sign-in panel just as 0 does.
// The case names become part of the test names, so they have to be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, VersionCheck,
    ::testing::Values(VersionCase{"SameVersion", 0, 1, 1, true, ""},
                      VersionCase{"OlderServer", -3, 1, 1, true, ""},
                      VersionCase{"NewerClientAvailable", 1, 1, 1, false, "A new version is available\nPlease update"},
                      VersionCase{"Maintenance", 0, 0, 1, false, "Down for upkeep"},
                      VersionCase{"Refused", 0, 1, 0, false, "refused"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- return from a room

TEST_F(Menu, AReturnWithARecordedKickShowsTheReasonOnceAndSignsOut) {
    SignInGameServer();
    // Two empty mails are enough, since the test looks at the length of the list that reaches the
    // mailbox.
    api["getmailbox"] = {{"message_code", 1}, {"list", Json::array({Json::object(), Json::object()})}};
    // A room as the last scene makes this arrival a return from play and not the first of the run.
    AppInfo::LastSceneName = GlobalData::scenePlayCoin;
    store.isKick = true;
    store.reasonKick = "Logged in elsewhere";
    UIMenu* menu = BuildMenu();
    ASSERT_TRUE(StepUntil(app, [&] { return !mail.lists.empty(); }));

    EXPECT_EQ(BoxText(), "Logged in elsewhere");
    // The menu clears the flag once it has shown the reason. The second half of the test depends
    // on that.
    EXPECT_FALSE(store.isKick);
    EXPECT_EQ(Resets(), 1);
    EXPECT_EQ(UserManager::UserName, "");
    EXPECT_TRUE(menu->loginPanel->activeSelf());
    EXPECT_FALSE(menu->menuPanel->activeSelf());
    EXPECT_FALSE(menu->logined);
    EXPECT_EQ(mail.lists, std::vector<std::size_t>{2});
    // Thirty frames of 0.02 s are 0.6 s, longer than the half second between two polls, so a
    // running poll would have sent something by now.
    Frames(30);
    EXPECT_TRUE(Commands().empty()) << "a kicked player gets no balance poll";

    // The next menu of the run no longer sees the kick.
    messageBox->Close();
    // The old menu goes, with a step for the engine to carry it out, before the next one is built.
    // Otherwise two menus would answer the same events.
    engine::Destroy(&menu->gameObject());
    app.Step(0.02);
    UIMenu* next = BuildMenu();
    ASSERT_TRUE(StepUntil(app, [&] { return next->logined; }));
    EXPECT_EQ(Resets(), 1);
    EXPECT_TRUE(next->menuPanel->activeSelf());
}

TEST_F(Menu, AReturnWithoutAKickRestoresTheLobbyAndItsJackpots) {
    SignInGameServer();
    AppInfo::LastSceneName = GlobalData::scenePlayGem;
    store.jackpotNumberGem = 1234567;
    store.jackpotNumberGold = 5000;
    // The function list otherwise comes from the version record, as VersionCheck shows, so the
    // test fills it in here.
    Session::Functions = {"card"};
    UIMenu* menu = BuildMenu();
    app.Step(0.02);
    EXPECT_EQ(menu->JackpotRoomGem->text(), "1,234,567");
    EXPECT_EQ(menu->txtValueJackpotGold->text(), "5,000");
    EXPECT_TRUE(menu->menuPanel->activeSelf());
    EXPECT_EQ(menu->displayNameMenu->text(), "Alice");
    // An assertion that ends the test, because the next line reads through the optional.
    ASSERT_TRUE(network->CurrentRoom.has_value());
    EXPECT_EQ(network->CurrentRoom->name, "lobby");

    // The event picture belongs to the first arrival of the run only.
    files["/eventcontentAndroid.png"] = "picture";
    menu->ShowEventContent_OPEN();
    Frames(20);
    EXPECT_FALSE(menu->eventContentPanel->activeSelf());
}

// ---------------------------------------------------------------- signed in

TEST_F(Menu, SignedInAsksForTheBalanceThenTheCataloguesAndPollsEveryHalfSecond) {
    SignInGameServer();
    AppInfo::LastSceneName = "x";  // skip the version check
    UIMenu* menu = BuildMenu();
    app.Step(0.01);  // arrival: LogInSuccess and the first poll
    // The comparison below takes the whole list, so both the order and the absence of any further
    // command are checked. The balance is asked for twice, before and after the first jackpot
    // poll.
    const std::vector<std::string> expected = {"get_coin", "update_jackpot_value", "get_coin",
                                               "version_bullet", "version_fish", "version_responsecode",
                                               "version_path", "version_quest"};
    // A step of 0.0 lets the network deliver without moving the game clock, so no further poll
    // falls due during the wait.
    ASSERT_TRUE(StepUntil(app, [&] { return Commands().size() >= expected.size(); }, 0.0));
    EXPECT_EQ(Commands(), expected);
    EXPECT_TRUE(menu->logined);
    EXPECT_FALSE(menu->loginPanel->activeSelf());

    // Exactly 0.5 s of game time per poll: frames of 0.05 s for 2 s make 4 more polls.
    for (int i = 0; i < 40; ++i) app.Step(0.05);
    ASSERT_TRUE(StepUntil(app, [&] { return Params("update_jackpot_value").size() >= 5; }, 0.0));
    // One poll on arrival and 2 s / 0.5 s = 4 more make 5. The wait above again adds no game time,
    // so a sixth would mean that the interval is too short.
    EXPECT_EQ(Params("update_jackpot_value").size(), 5u);
    EXPECT_EQ(Params("update_jackpot_value")[0].GetUtfString("username"), "alice");
}

struct NameCase {
    bool quick;
    const char* display;
    bool shown;
};

class ChangeNameButton : public MenuTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(ChangeNameButton, IsOfferedOnlyToQuickPlayersStillNamedAfterTheirAccount) {
    // The user's values have to be in place before the menu is built, because the button is
    // decided as the menu comes up.
    UserManager::isQuickLogin = GetParam().quick;
    UserManager::DisplayName = GetParam().display;
    AppInfo::LastSceneName = "x";
    UIMenu* menu = BuildMenu();
    app.Step(0.02);
    EXPECT_EQ(menu->changNameBtn->activeSelf(), GetParam().shown);
}

// The comparison is case sensitive: a quick player shown as "Alice" counts as renamed from the
// account "alice" and gets no button.
INSTANTIATE_TEST_SUITE_P(Cases, ChangeNameButton,
                         ::testing::Values(NameCase{true, "alice", true}, NameCase{true, "Alice", false},
                                           NameCase{false, "alice", false}));

// ---------------------------------------------------------------- room entry

TEST_F(Menu, AGemBalanceEqualToTheRoomValueLetsThePlayerIn) {
    SignInGameServer();
    AppInfo::LastSceneName = "x";
    UIMenu* menu = BuildMenu();
    app.Step(0.02);
    struct Entry {
        // A pointer to the member lets one loop run the same checks on both kinds of room.
        void (UIMenu::*play)(int);
        const char* cmd;
    };
    for (Entry e : {Entry{&UIMenu::PlayCoin, "user_join_room_gold"}, Entry{&UIMenu::PlayGem, "user_join_room_gem"}}) {
        SCOPED_TRACE(e.cmd);
        // One gem short of the room value is refused and exactly 100 gets in, so the limit itself
        // is enough. The gold room is measured against the gem balance as well.
        Session::Gem->SetValue(99);
        (menu->*e.play)(100);
        EXPECT_EQ(BoxText(), "You need at least 100 gems join");
        messageBox->Close();
        EXPECT_FALSE(loading->IsShowing());

        Session::Gem->SetValue(100);
        (menu->*e.play)(100);
        EXPECT_TRUE(loading->IsShowing());
        EXPECT_EQ(sfs->roomValue, 100);
        ASSERT_TRUE(StepUntil(app, [&] { return !Params(e.cmd).empty(); }));
        auto joins = Params(e.cmd);
        ASSERT_EQ(joins.size(), 1u) << "the refused entry sent nothing";
        EXPECT_EQ(joins[0].GetInt("room_type"), 100);
        EXPECT_EQ(joins[0].GetUtfString("token"), "tok-1");
        // Puts back what the successful entry changed. The next round expects no loading screen
        // after its refusal and has to see roomValue set anew.
        loading->Hide();
        sfs->roomValue = 0;
    }
}

// ---------------------------------------------------------------- jackpots

TEST_F(Menu, AJackpotReplyRollsTheCountersToTheNewValuesInAboutAFifthOfASecond) {
    AppInfo::LastSceneName = "x";
    store.jackpotNumberGold = 1000;
    store.jackpotNumberGem = 0;
    UIMenu* menu = BuildMenu();
    app.Step(0.02);
    platform::typed::Object reply;
    // The fractions are cut off and not rounded: 2000.9 ends as 2,000 and 40000.5 as 40,000.
    reply.PutDouble("jackpot_gold", 2000.9).PutDouble("jackpot_gem", 40000.5);
    menu->GetJackPot(reply);
    // The reply alone changes no text; the counters start to move with the next frame.
    EXPECT_EQ(menu->txtValueJackpotGold->text(), "1,000");
    Frames(5);  // 0.1 s: half way, as the elapsed time runs twice per frame
    const std::string halfway = menu->JackpotRoomGem->text();
    EXPECT_NE(halfway, "0");
    EXPECT_NE(halfway, "40,000");
    // The stored jackpot keeps its old value while the counter rolls and takes the new one at the
    // end.
    EXPECT_EQ(store.jackpotNumberGem, 0);
    // Eleven frames in all are 0.22 s, just past the end of the roll at about 0.2 s.
    Frames(6);
    EXPECT_EQ(menu->txtValueJackpotGold->text(), "2,000");
    EXPECT_EQ(menu->JackpotRoomGem->text(), "40,000");
    EXPECT_EQ(store.jackpotNumberGold, 2000);
    EXPECT_EQ(store.jackpotNumberGem, 40000);

    // Sets the text at once, with no roll and no frame in between. The first argument picks the
    // counter.
    menu->SetNumberPlayer("gem", 77000);
    menu->SetNumberPlayer("gold", 12);
    EXPECT_EQ(menu->JackpotRoomGem->text(), "77,000");
    EXPECT_EQ(menu->txtValueJackpotGold->text(), "12");
}

// ---------------------------------------------------------------- sign-out and disconnect

TEST_F(Menu, SignOutUploadsMissionsResetsTheUserAndShowsSignInAfterTwoSeconds) {
    SignInGameServer();
    AppInfo::LastSceneName = "x";
    UIMenu* menu = BuildMenu();
    app.Step(0.02);
    // Opened first, so that the check below can see the sign-out close it.
    menu->InfoPlayerPanel->SetActive(true);
    menu->LogOutButton();
    EXPECT_EQ(store.missionUploads, 1);
    EXPECT_EQ(Resets(), 1);
    EXPECT_TRUE(loading->IsShowing());
    EXPECT_FALSE(menu->InfoPlayerPanel->activeSelf());
    Frames(99);  // 1.98 s; the server's log-out answer may already have switched the panels
    EXPECT_TRUE(loading->IsShowing());
    // These bring the total to 101 frames or 2.02 s, just past the two seconds after which the
    // sign-in panel appears and the loading screen goes.
    Frames(2);
    EXPECT_FALSE(menu->menuPanel->activeSelf());
    EXPECT_TRUE(menu->loginPanel->activeSelf());
    EXPECT_FALSE(loading->IsShowing());
}

TEST_F(Menu, TheTwoDisconnectPathsSignOutAndSayWhy) {
    AppInfo::LastSceneName = "x";
    UIMenu* menu = BuildMenu();
    app.Step(0.02);
    menu->Disconnect_Menu();
    EXPECT_EQ(store.missionUploads, 1);
    EXPECT_EQ(BoxText(), "Disconnected. Please try again!");
    menu->Disconnect();
    EXPECT_EQ(store.missionUploads, 1) << "the shop's disconnect uploads nothing";
    // Both paths reset the user, one reset each. What sets them apart is the mission upload, which
    // Disconnect_Menu alone makes.
    EXPECT_EQ(Resets(), 2);
    EXPECT_EQ(shop.closes, 1);
    // The sign-in panel comes after the same two seconds as in a normal sign-out, so 2.02 s have
    // to pass.
    Frames(101);
    EXPECT_TRUE(menu->loginPanel->activeSelf());
    EXPECT_FALSE(menu->menuPanel->activeSelf());
}

// ---------------------------------------------------------------- pages and pop-ups

TEST_F(Menu, ThePopUpOvershootsThenSettlesAndClosingHidesThePanel) {
    AppInfo::LastSceneName = "x";
    UIMenu* menu = BuildMenu();
    app.Step(0.01);
    // The pop-up scales the panel's first child, while the panel itself is just switched on and
    // off. The dialog therefore has to stay child 0.
    engine::GameObject* dialog = menu->settingPanel->child(0);
    menu->SETTING_OPEN();
    EXPECT_TRUE(menu->settingPanel->activeSelf());
    // The scale drops to zero within the opening call, so the dialog is not seen at full size for
    // a frame.
    EXPECT_FLOAT_EQ(dialog->transform().localScale().x, 0.0f);
    float peak = 0;
    for (int i = 0; i < 30; ++i) {
        app.Step(0.01);
        peak = std::max(peak, dialog->transform().localScale().x);
    }
    // The highest scale over 0.3 s, sampled every 0.01 s, shows the overshoot to 1.1 that the
    // final value of 1.0 would hide.
    EXPECT_NEAR(peak, 1.1f, 1e-4);
    EXPECT_FLOAT_EQ(dialog->transform().localScale().x, 1.0f);

    menu->SETTING_CLOSE();
    Frames(10, 0.01);
    EXPECT_TRUE(menu->settingPanel->activeSelf()) << "0.15 s have not passed";
    Frames(10, 0.01);
    EXPECT_FALSE(menu->settingPanel->activeSelf());
    // Closing leaves the dialog at 1.1. That does no harm, because the next opening starts from
    // zero again.
    EXPECT_FLOAT_EQ(dialog->transform().localScale().x, 1.1f);
}

TEST_F(Menu, TheEntranceAnimationEndsWithTheBarsInPlaceAndTheJackpotsCounted) {
    AppInfo::LastSceneName = "x";
    store.jackpotNumberGem = 7000;
    store.jackpotNumberGold = 300;
    UIMenu* menu = BuildMenu();
    app.Step(0.02);
    menu->OpenMainMenu();
    // The counters are blanked as the entrance begins and filled again in the course of it.
    EXPECT_EQ(menu->JackpotRoomGem->text(), "");
    Frames(60);
    // The bars are looked up by their place under mainMenu, so changing the order of the children
    // breaks these checks.
    auto rect = [&](std::size_t i) { return menu->mainMenu->child(i)->GetComponent<engine::ui::RectTransform>(); };
    EXPECT_EQ(rect(0)->anchoredPosition(), (engine::Vec2{0, 0}));
    EXPECT_FLOAT_EQ(rect(0)->transform().localScale().x, 1.0f);
    EXPECT_EQ(rect(1)->anchoredPosition(), (engine::Vec2{0, 71}));
    EXPECT_EQ(rect(2)->anchoredPosition(), (engine::Vec2{-174, -85}));
    EXPECT_EQ(menu->topPanel->anchoredPosition(), (engine::Vec2{0, -67.5f}));
    EXPECT_EQ(menu->JackpotRoomGem->text(), "7,000");
    EXPECT_EQ(menu->txtValueJackpotGold->text(), "300");
}

TEST_F(Menu, TheArenaPageAndItsInvitation) {
    AppInfo::LastSceneName = "x";
    UIMenu* menu = BuildMenu();
    app.Step(0.02);
    menu->ARENA_OPEN_INVITE();
    EXPECT_TRUE(menu->arenaMenu->activeSelf());
    EXPECT_FALSE(menu->mainMenu->activeSelf());
    EXPECT_EQ(shop.closes, 1);
    menu->ARENA_OPEN_INVITE();
    EXPECT_EQ(shop.closes, 1) << "an invitation while the arena page shows changes nothing";
    menu->ARENA_CLOSE();
    EXPECT_FALSE(menu->arenaMenu->activeSelf());
    EXPECT_TRUE(menu->mainMenu->activeSelf());
    menu->ARENA_OPEN();  // no arena lobby in the slot: the page still opens
    EXPECT_TRUE(menu->arenaMenu->activeSelf());
}

TEST_F(Menu, RankingsGoToTheRankingsPageOrTheMessageBox) {
    AppInfo::LastSceneName = "x";
    UIMenu* menu = BuildMenu();
    app.Step(0.02);
    api["gettop"] = {{"message_code", 1}, {"list", Json::array()}};
    menu->RANK_OPEN();
    ASSERT_TRUE(StepUntil(app, [&] { return !rankings.replies.empty(); }));
    api["gettop"] = {{"message_code", 2}, {"message", "rankings closed"}};
    menu->RANK_OPEN();
    ASSERT_TRUE(StepUntil(app, [&] { return BoxShown(); }));
    EXPECT_EQ(BoxText(), "rankings closed");
    // Still the one from the first request: a reply with another message code goes to the box and
    // does not reach the rankings page.
    EXPECT_EQ(rankings.replies.size(), 1u);
}

// ---------------------------------------------------------------- event pictures

TEST_F(Menu, AnEventPictureIsShownAtItsSizeAndAFailedDownloadShowsNothing) {
    // A version code of 0 asks for no newer client, so the record is kept. The test waits for that
    // before it asks for the pictures.
    api["checkversion"] = {{"message_code", 1}, {"versioncode", 0}, {"state", 1}, {"function", "card"}};
    files["/eventcontentAndroid.png"] = test::PictureBytes(300, 200, test::PictureFormat::Png);
    // The second one is no picture: the panel stays shut.
    files["/eventcontentAndroid2.png"] = "<html>an error page</html>";
    UIMenu* menu = BuildMenu();
    ASSERT_TRUE(StepUntil(app, [&] { return store.checkVersions == 1; }));
    menu->ShowEventContent_OPEN();
    ASSERT_TRUE(StepUntil(app, [&] { return menu->eventContentPanel->activeSelf(); }));
    engine::GameObject* dialog = menu->eventContentPanel->child(0);
    auto* image = dialog->GetComponent<engine::ui::Image>();
    // Ends the test if there is no picture, since the lines below read through the pointer.
    ASSERT_TRUE(image->sprite);
    EXPECT_EQ(image->sprite->width, 300);
    EXPECT_EQ(image->sprite->height, 200);
    Frames(20);
    EXPECT_FLOAT_EQ(dialog->transform().localScale().x, 1.0f);

    ASSERT_TRUE(image->sprite->rgba);
    // Four bytes per pixel: 300 * 200 * 4 = 240000.
    EXPECT_EQ(image->sprite->rgba->size(), 300u * 200 * 4);

    // The second picture does not decode.
    menu->ShowEventContent_CLOSE();
    EXPECT_FALSE(menu->eventContentPanel->activeSelf());
    Frames(30);
    // Frames move game time only, while the download runs in real time. With no event to wait for,
    // a short real pause between two runs of frames gives the broken picture its chance to arrive
    // and be handled.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    Frames(30);
    EXPECT_FALSE(menu->duatopContentPanel->activeSelf());
    EXPECT_FALSE(BoxShown());
}

}  // namespace

// ---------------------------------------------------------------- from the sign-in panel to the lobby

namespace {

TEST_F(Menu, AQuickSignInFetchesCoinMailAndMissionsThenTheTokenAnswerOpensTheLobby) {
    api["checkversion"] = {{"message_code", 1}, {"versioncode", 0}, {"state", 1}, {"function", ""}};
    // The display name equals the user name here, which is what later makes the menu offer the
    // name change.
    api["quicklogin"] = {{"message_code", 1}, {"username", "alice"}, {"displayname", "alice"},
                         {"access_token", "tok-1"}, {"faceid", "none"}, {"khobau_key", 0}};
    api["getcoin"] = {{"message_code", 1}, {"gem", 640}};
    api["getuserquest"] = {{"message_code", 1}, {"list", Json::array()}};
    // Starts from a user who is not signed in, so that what follows comes from the quick sign-in.
    UserManager::RestoreInitialValues();
    UIMenu* menu = BuildMenu();
    menu->loginPanel->SetActive(false);
    ASSERT_TRUE(StepUntil(app, [&] { return menu->loginPanel->activeSelf(); }));

    auto* button = menu->loginPanel->AddComponent<QuickLoginButton>();
    button->OnClick();
    // Waits for both sides of the sign-in: the game server's login and all five HTTP requests.
    // They can finish in either order.
    ASSERT_TRUE(StepUntil(app, [&] { return sfs->isLogInSfs && Methods().size() >= 5; }));
    // The posting order is the account's to test; on the wire two connections may swap.
    std::vector<std::string> methods = Methods();
    ASSERT_EQ(methods.size(), 5u);
    EXPECT_EQ(methods[0], "checkversion");
    EXPECT_EQ(methods[1], "quicklogin");
    // Sorts from the third entry on. The first two must keep their order, since the version check
    // comes before the sign-in; the size check above keeps begin() + 2 in range.
    std::sort(methods.begin() + 2, methods.end());
    EXPECT_EQ(methods[2] + "," + methods[3] + "," + methods[4], "getcoin,getmailbox,getuserquest");
    EXPECT_FALSE(menu->menuPanel->activeSelf()) << "the lobby waits for the token answer";

    platform::typed::Object confirmed;
    confirmed.PutInt("message_code", 1);
    // The test plays the server's part and pushes the answer itself, which lets it check just
    // above that the lobby stays shut until then.
    game.Push(platform::wire::ExtensionResponse("res_sent_token", confirmed, TestPeer::kLobbyId));
    ASSERT_TRUE(StepUntil(app, [&] { return menu->logined; }));
    EXPECT_TRUE(menu->menuPanel->activeSelf());
    EXPECT_FALSE(menu->loginPanel->activeSelf());
    EXPECT_TRUE(menu->changNameBtn->activeSelf()) << "quick player still named after the account";
    // 640 is the figure from the getcoin reply. It is waited for on its own, because the balance
    // does not have to be there when the lobby opens.
    ASSERT_TRUE(StepUntil(app, [&] { return Session::Gem->Value() == 640; }));
}

}  // namespace
