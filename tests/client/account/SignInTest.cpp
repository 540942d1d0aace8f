/*
 * Runs password and quick sign-in from the button click to the profile, avatar and follow-up
 * requests, against canned replies from a test peer. Each test sets its replies, clicks, steps the
 * app until the expected state shows, and then checks UserManager, Session, the recorded lobby
 * calls and the requests received. Where something must not happen, Settle runs before the check
 * so that a late request or callback can still show up. Much of the state is static, so the
 * fixture and some tests put values back.
 */
#include "tests/support/PictureBytes.h"
#include "client/account/LoginButton.h"
#include "client/account/QuickLoginButton.h"
#include "client/account/RegistryLogin.h"
#include "client/account/SaveLoginSessionOnLoginSuccess.h"
#include "client/account/UserManagerOperations.h"
#include "client/account/ValidIfTextLengthInRange.h"
#include "client/core/Session.h"
#include "client/core/Texts.h"
#include "client/core/UserManager.h"
#include "client/net/owners/ProfileLinks.h"
#include "client/ui/MessageBox.h"
#include "engine/settings/StoredSettings.h"
#include "platform/log/Log.h"

#include "AccountRig.h"
#include "FieldRig.h"

#include <gtest/gtest.h>

using namespace finshot;
using namespace finshot::test;

namespace {

// Builds a sign-in screen out of two validated text fields, a login button and a quick-login
// button. Both avatars and profile values are checked through static members, so the tests work on
// shared state and not on a profile object of their own.
class SignIn : public AccountTest {
protected:
    SignIn() : user("UserName"), password("Password") {
        app.resources().RegisterSprite("avatar/caduoi", caduoi);
        for (auto* rig : {&user, &password}) {
            // The length check is added before Validated(), because the rig adds the validating
            // component after the checks it is to use.
            rig->object->AddComponent<ValidIfTextLengthInRange>()->_failureMessage = "6 to 15 characters";
            rig->Validated();
        }
        password.input->contentType = engine::ui::ContentType::Password;
        auto* buttonObject = engine::GameObject::Create("LoginButton");
        button = buttonObject->AddComponent<LoginButton>();
        button->UsernameField = user.field;
        button->PasswordField = password.field;
        button->FailureMessage = "Wrong user name or password.";
        buttonObject->AddComponent<SaveLoginSessionOnLoginSuccess>();
        quick = engine::GameObject::Create("QuickLoginButton")->AddComponent<QuickLoginButton>();
        // One frame runs before any test clicks, so the components have been through a step of the
        // app.
        app.Step(1.0 / 60);
    }
    // These statics outlive the fixture. Restoring them here works even when an ASSERT has ended a
    // test early, since the destructor still runs.
    ~SignIn() override {
        UserManager::FacebookPictureHost = "https://graph.facebook.com";
        ProfileLinks::SET_DISPLAY_NAME = nullptr;
        ProfileLinks::LoadVipBuyGem = nullptr;
    }
    // Unlike FieldRig::Type this raises no onEndEdit, so the fields have had no edit event when a
    // button is clicked.
    void Fill(const std::string& name, const std::string& pass) {
        user.input->SetTextWithoutNotify(name);
        password.input->SetTextWithoutNotify(pass);
    }

    // Initialised before the constructor body, which registers it as the built-in avatar. Tests
    // compare this pointer, so they check for the very same sprite and not for an equal one.
    std::shared_ptr<engine::Sprite> caduoi = [] {
        auto s = std::make_shared<engine::Sprite>();
        s->name = "caduoi";
        return s;
    }();
    FieldRig user, password;
    LoginButton* button = nullptr;
    QuickLoginButton* quick = nullptr;
};

// Follows one password sign-in through to its follow-ups. The capture starts before the click, so
// it holds both the sign-in request, for the masking check, and the later posts, for their order.
TEST_F(SignIn, PasswordSignInSendsTheFieldsInOrderFillsTheProfileAndFetchesBalanceMailAndMissions) {
    // The reference server's success carries no "code": any reply without the refusal code counts.
    Reply("login", R"({"message_code":1,"username":"angler7","displayname":"Angler","access_token":"tok-1",)"
                   R"("khobau_key":4,"faceid":"555"})");
    log::Capture capture;
    Fill("angler7", "hunter22");
    button->OnClick();
    // The follow-ups finish independently, so the wait names a result of each: 1500 gems for the
    // balance, two mails, and the mission call.
    ASSERT_TRUE(StepUntil([&] { return successes == 1 && Session::Gem->Value() == 1500 && lobby->mails == 2 &&
                                       lobby->Called("LoadUserMission"); }));

    const auto login = ReceivedMethod("login");
    // An ASSERT, because the lines below index login[0].
    ASSERT_EQ(login.size(), 1u);
    // Compares the keys as an ordered list, so moving a field in the request fails the test just
    // as dropping one does.
    EXPECT_EQ(Keys(login[0]), (std::vector<std::string>{"method", "username", "password", "deviceid", "client",
                                                         "versioncode", "branch", "code", "token", "date"}));
    EXPECT_EQ(login[0]["username"], "angler7");
    EXPECT_EQ(login[0]["password"], "hunter22");
    EXPECT_FALSE(capture.Contains("hunter22"));  // the log masks it

    EXPECT_EQ(UserManager::UserName, "angler7");
    EXPECT_EQ(UserManager::DisplayName, "Angler");
    EXPECT_EQ(UserManager::AccessToken, "tok-1");
    EXPECT_EQ(Session::TreasureKeys->Value(), 4);
    EXPECT_TRUE(UserManager::isQuickLogin);
    EXPECT_EQ(UserManager::faceId, "none");  // a password sign-in keeps the previous link
    EXPECT_EQ(UserManager::AvatarLink, "caduoi");
    EXPECT_EQ(lobby->shopAvatar, caduoi);
    EXPECT_EQ(lobby->profileAvatar, caduoi);
    // The session mirror and the follow-ups carry the new token.
    EXPECT_EQ(Session::UserName, "angler7");
    EXPECT_EQ(Session::DisplayName, "Angler");
    EXPECT_EQ(Session::AccessToken, "tok-1");
    // Shows that the new token was stored before the balance request was built.
    EXPECT_EQ(ReceivedMethod("getcoin").at(0)["token"], "tok-1");
    EXPECT_TRUE(failures.empty());

    // Follow-ups in the order they were posted (arrival order on the wire is not fixed).
    std::vector<std::string> posted;
    // The log is written in posting order, so scanning its lines gives the order that arrival at
    // the peer cannot.
    for (const auto& line : capture.Lines())
        for (const char* method : {"getcoin", "getmailbox", "getuserquest"})
            if (line.find("\"method\":\"" + std::string(method) + "\"") != std::string::npos) posted.push_back(method);
    EXPECT_EQ(posted, (std::vector<std::string>{"getcoin", "getmailbox", "getuserquest"}));
    EXPECT_EQ(lobby->calls.front(), "SetUserName");
    EXPECT_TRUE(lobby->Called("Shop.SetInfo"));
    EXPECT_TRUE(lobby->Called("ActiveAvatarVip"));
    EXPECT_TRUE(lobby->Called("OFF_CONNECT_FB"));
    EXPECT_FALSE(lobby->Called("ON_CONNECT_FB"));
}

// The reply carries its own message, yet the failure shown must be the button's FailureMessage.
// The raw reply stays readable in ServerResponse.
TEST_F(SignIn, AWrongPasswordReportsTheScreensMessageAndSignsNobodyIn) {
    Reply("login", R"({"message_code":0,"message":"server text","code":"lobby_failed_024"})");
    Fill("angler7", "wrongpass");
    button->OnClick();
    ASSERT_TRUE(StepUntil([&] { return !failures.empty(); }));
    // Gives a follow-up sent by mistake time to arrive before the requests are counted.
    Settle();
    EXPECT_EQ(failures, std::vector<std::string>{"Wrong user name or password."});
    EXPECT_EQ(successes, 0);
    // No value at all, as nobody has signed in; after ResetUser the name is instead set to an
    // empty string.
    EXPECT_FALSE(UserManager::UserName.has_value());
    EXPECT_TRUE(Session::AccessToken.empty());
    EXPECT_EQ(Received().size(), 1u);  // no follow-ups
    ASSERT_TRUE(button->ServerResponse.has_value());
    EXPECT_EQ(button->ServerResponse->GetUtfString("code"), "lobby_failed_024");
}

// A success reply is prepared on purpose: if a click did send a request, the sign-in would go
// through and the checks on requests and successes would fail.
TEST_F(SignIn, FieldsInvalidOnTheClientSendNothing) {
    Reply("login", R"({"message_code":1,"username":"x"})");
    // The user name "short" has 5 characters, one under the minimum of 6; the second case fails on
    // the password alone, and the third on both.
    const std::pair<std::string, std::string> cases[] = {{"short", "hunter22"}, {"angler7", "pw"}, {"", ""}};
    for (const auto& [name, pass] : cases) {
        Fill(name, pass);
        button->OnClick();
    }
    Settle();
    EXPECT_TRUE(peer.Requests().empty());
    EXPECT_EQ(successes, 0);
    EXPECT_TRUE(failures.empty());  // the fields show their own state
    EXPECT_EQ(user.field->ValidationFailureMessage, "6 to 15 characters");
}

// A faceid of "none" marks the account as not linked, which leads to the built-in avatar and to
// ON_CONNECT_FB in place of OFF_CONNECT_FB.
TEST_F(SignIn, QuickSignInWithoutALinkedAccountUsesTheBuiltInAvatarAndRemembersTheDevice) {
    Reply("quicklogin", R"({"message_code":1,"deviceid":"dev-42","displayname":"Guest 42","faceid":"none",)"
                        R"("username":"guest42","access_token":"tok-q","khobau_key":0})");
    quick->OnClick();
    ASSERT_TRUE(StepUntil([&] { return successes == 1 && Session::Gem->Value() == 1500; }));

    EXPECT_EQ(Keys(ReceivedMethod("quicklogin").at(0)),
              (std::vector<std::string>{"method", "deviceid", "client", "versioncode", "branch", "code", "token",
                                        "date"}));
    EXPECT_EQ(UserManager::UserName, "guest42");
    EXPECT_EQ(UserManager::DisplayName, "Guest 42");
    EXPECT_EQ(UserManager::AvatarLink, "caduoi");
    EXPECT_EQ(UserManager::avatarSpr, caduoi);
    EXPECT_TRUE(UserManager::isQuickLogin);
    EXPECT_TRUE(lobby->Called("ON_CONNECT_FB"));
    EXPECT_FALSE(lobby->Called("OFF_CONNECT_FB"));
    // Saved at once, not just held in memory.
    engine::StoredSettings::Shared().Reload();
    EXPECT_EQ(engine::StoredSettings::Shared().GetString("deviceid"), "dev-42");
    // Only a password sign-in mirrors the identity into Session.
    EXPECT_TRUE(Session::UserName.empty());
}

// The picture host points at the test peer, so the faceid 1001 becomes a path under /graph that
// the prepared reply answers. The query string is part of the match, which pins the requested size
// too.
TEST_F(SignIn, QuickSignInOfALinkedAccountFetchesItsPictureAndHidesTheLinkButton) {
    UserManager::FacebookPictureHost = peer.Url("/graph");
    Reply("GET /graph/1001/picture?type=square&height=100&width=100", test::PictureBytes(100, 100, test::PictureFormat::Jpeg));
    Reply("quicklogin", R"({"message_code":1,"displayname":"Linked","faceid":"1001","username":"fan1",)"
                        R"("access_token":"tok-f","khobau_key":2})");
    quick->OnClick();
    ASSERT_TRUE(StepUntil([&] { return lobby->shopAvatar != nullptr; }));
    EXPECT_EQ(lobby->shopAvatar->width, 100);
    ASSERT_TRUE(lobby->shopAvatar->rgba);
    // Four bytes per pixel: 100 by 100 gives 40000 bytes.
    EXPECT_EQ(lobby->shopAvatar->rgba->size(), 100u * 100 * 4);
    EXPECT_EQ(UserManager::AvatarLink, peer.Url("/graph/1001/picture?type=square&height=100&width=100"));
    // Shop, profile and UserManager must share one sprite, so the picture is not decoded
    // separately for each.
    EXPECT_EQ(lobby->shopAvatar, lobby->profileAvatar);
    EXPECT_EQ(UserManager::avatarSpr, lobby->shopAvatar);
    EXPECT_TRUE(lobby->Called("OFF_CONNECT_FB"));
    EXPECT_FALSE(lobby->Called("ON_CONNECT_FB"));
    EXPECT_FALSE(engine::StoredSettings::Shared().Has("deviceid"));  // the reply carried none
}

// The peer serves JPEG bytes under a .png path, so the picture has to be recognised by its content
// and not by its extension.
TEST_F(SignIn, TheAvatarThePlayerChoseShowsAgainAfterSigningIn) {
    Reply("GET /pictures/avatars/camap.png", test::PictureBytes(64, 64, test::PictureFormat::Jpeg));
    Reply("quicklogin", R"({"message_code":1,"displayname":"Chooser","faceid":"none","username":"pick1",)"
                        R"("access_token":"tok-a","avatar":"/pictures/avatars/camap.png"})");
    quick->OnClick();
    // The width of 64 tells the downloaded picture from any other sprite the lobby might be given
    // first.
    ASSERT_TRUE(StepUntil([&] { return lobby->shopAvatar != nullptr && lobby->shopAvatar->width == 64; }));
    // The link keeps the path as the server sent it, while a linked account's picture is stored
    // with its full address.
    EXPECT_EQ(UserManager::AvatarLink, "/pictures/avatars/camap.png");
    EXPECT_EQ(UserManager::avatarSpr, lobby->shopAvatar);
}

// The three values are a relative path that climbs upwards, a full address on another host, and a
// path that starts correctly but climbs out again. Each must fall back to the built-in avatar
// without failing the sign-in.
TEST_F(SignIn, AnAvatarThatIsNoChoiceIsNeitherFetchedNorLoaded) {
    for (const char* avatar : {"../../settings", "http://elsewhere.example/a.png", "/pictures/../secret.png"}) {
        SCOPED_TRACE(avatar);
        // The peer's request list keeps growing over the loop, so each round counts from its own
        // start.
        const std::size_t before = peer.Requests().size();
        Reply("quicklogin", std::string(R"({"message_code":1,"faceid":"none","username":"pick2","access_token":"t","avatar":")") +
                                avatar + R"("})");
        quick->OnClick();
        // sign-in and its three follow-ups, no picture
        ASSERT_TRUE(StepUntil([&] { return peer.Requests().size() >= before + 4; }));
        Settle();
        // The wait above accepts four or more requests; this exact count after settling is what
        // catches a fifth one for a picture.
        EXPECT_EQ(peer.Requests().size(), before + 4);
        EXPECT_EQ(UserManager::avatarName, "caduoi");
        EXPECT_EQ(UserManager::AvatarLink, "caduoi");
    }
}

// No reply is prepared under /missing, while /bad answers with HTML, so one round fails in the
// download and the other in decoding. Sign-in still runs its follow-ups in both.
TEST_F(SignIn, AFailedOrUndecodablePictureDownloadKeepsThePreviousAvatar) {
    // A missing picture, then one whose bytes are not a picture.
    Reply("GET /bad/1001/picture?type=square&height=100&width=100", "<html>an error page</html>");
    for (const char* host : {"/missing", "/bad"}) {
        SCOPED_TRACE(host);
        const std::size_t before = peer.Requests().size();
        // Set anew each round, so the second result does not rest on what the first left behind.
        UserManager::avatarSpr = caduoi;
        UserManager::FacebookPictureHost = peer.Url(host);
        Reply("quicklogin", R"({"message_code":1,"displayname":"Linked","faceid":"1001","username":"fan1",)"
                            R"("access_token":"tok-f"})");
        quick->OnClick();
        // sign-in, picture, three follow-ups
        ASSERT_TRUE(StepUntil([&] { return peer.Requests().size() >= before + 5; }));
        Settle();
        EXPECT_EQ(UserManager::avatarSpr, caduoi);
        // The lobby is given no sprite at all, neither an empty one nor the old one again.
        EXPECT_EQ(lobby->shopAvatar, nullptr);
    }
}

// The code is the same as for a wrong password; wait_seconds is what sets this reply apart. The
// text shown is in Vietnamese although the server's message is English, with the 30 seconds kept
// in it.
TEST_F(SignIn, ADelayedSignInSaysHowLongToWaitInThePlayersLanguage) {
    Reply("login", R"({"message_code":0,"message":"Too many wrong passwords. Please wait 30 seconds before you try again.",)"
                   R"("code":"lobby_failed_024","wait_seconds":30})");
    ASSERT_TRUE(texts::Use("vi"));
    Fill("angler7", "rightpass");
    button->OnClick();
    ASSERT_TRUE(StepUntil([&] { return !failures.empty(); }));
    // Switched back before the checks, so that a failing ASSERT below does not leave later tests
    // in Vietnamese, and because the WaitMessage check expects English.
    texts::Use("en");
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find("30 giây"), std::string::npos) << failures[0];
    // 600 seconds are shown as 600 / 60 = 10 minutes, whereas the 30 above stay in seconds.
    EXPECT_EQ(LoginButton::WaitMessage(600), "Too many wrong passwords. Please wait 10 minutes before you try again.");
    EXPECT_EQ(successes, 0);
}

// Quick sign-in shows the server's own message, here translated, where a wrong password gets the
// button's fixed text.
TEST_F(SignIn, ARefusedQuickSignInReportsTheServersMessageInThePlayersLanguage) {
    Reply("quicklogin", R"({"message_code":0,"message":"This device cannot be identified."})");
    ASSERT_TRUE(texts::Use("vi"));
    quick->OnClick();
    ASSERT_TRUE(StepUntil([&] { return !failures.empty(); }));
    texts::Use("en");
    EXPECT_EQ(failures, std::vector<std::string>{"Không nhận diện được thiết bị này."});
}

// With no language chosen by the test, the server's wording must come through unchanged, and the
// single request shows that a refusal starts no follow-ups.
TEST_F(SignIn, ARefusedQuickSignInReportsTheServersMessage) {
    Reply("quicklogin", R"({"message_code":0,"message":"This device is blocked."})");
    quick->OnClick();
    ASSERT_TRUE(StepUntil([&] { return !failures.empty(); }));
    Settle();
    EXPECT_EQ(failures, std::vector<std::string>{"This device is blocked."});
    EXPECT_EQ(successes, 0);
    EXPECT_EQ(Received().size(), 1u);
}

// Sign-in itself succeeds while two follow-ups are refused, one with code 5 and one with 0. The
// mission request must still go ahead.
TEST_F(SignIn, RefusedBalanceAndMailboxShowTheServersMessage) {
    auto* box = engine::GameObject::Create("MessageBox")->AddComponent<MessageBox>();
    (void)box;
    std::vector<std::string> shown;
    auto handler = MessageBox::onShown.Add([&](const std::string&, const std::string& text) { shown.push_back(text); });
    Reply("getcoin", R"({"message_code":5,"message":"Balance unavailable."})");
    Reply("getmailbox", R"({"message_code":0,"message":"Mailbox unavailable."})");
    Reply("quicklogin", R"({"message_code":1,"faceid":"none","username":"guest","access_token":"t"})");
    quick->OnClick();
    ASSERT_TRUE(StepUntil([&] { return shown.size() >= 1 && lobby->Called("LoadUserMission"); }));
    Settle();
    // onShown is static and the handler refers to the local list, so it must be gone before the
    // test returns.
    MessageBox::onShown.Remove(handler);
    EXPECT_FALSE(shown.empty());
    // The two requests may be answered in either order, so either message can be the first one
    // shown.
    EXPECT_TRUE(shown[0] == "Balance unavailable." || shown[0] == "Mailbox unavailable.") << shown[0];
    EXPECT_EQ(Session::Gem->Value(), 0);
    EXPECT_FALSE(lobby->Called("GetMail"));
}

// Fills the profile by a real sign-in, adds values that sign-in does not set, then resets. The
// amounts that must survive, 9 keys and VIP level 3, are not zero, so a reset that cleared them
// would be noticed.
TEST_F(SignIn, SignOutEmptiesTheProfileButKeepsKeysAndVipHolders) {
    Reply("login", R"({"username":"angler7","displayname":"Angler","access_token":"tok-1","khobau_key":9})");
    Fill("angler7", "hunter22");
    button->OnClick();
    ASSERT_TRUE(StepUntil([&] { return Session::Gem->Value() == 1500; }));
    // Set by hand because a password sign-in leaves faceId at "none", which would make the check
    // after the reset prove nothing.
    UserManager::faceId = "777";
    Session::VIPLevels.resize(2);
    Session::CurrentVIPLevel->SetValue(3);

    UserManager::ResetUser();
    EXPECT_EQ(UserManager::UserName, "");
    EXPECT_EQ(UserManager::DisplayName, "");
    EXPECT_EQ(UserManager::AccessToken, "");
    EXPECT_EQ(UserManager::RefreshToken, "");
    EXPECT_EQ(UserManager::AvatarLink, "");
    EXPECT_EQ(UserManager::faceId, "none");
    EXPECT_TRUE(Session::VIPLevels.empty());
    EXPECT_EQ(Session::Gem->Value(), 0);
    EXPECT_EQ(Session::TreasureKeys->Value(), 9);
    EXPECT_EQ(Session::CurrentVIPLevel->Value(), 3);
    EXPECT_TRUE(lobby->Called("ResetCheckIn"));
}

// Adding RegistryLogin fills the ProfileLinks slots, and the test then calls them as the network
// layer would. The ASSERTs come first so that an empty slot ends the test before it is called.
TEST_F(SignIn, ServerRepliesReachTheProfileThroughTheNetworkLayersSlots) {
    engine::GameObject::Create("SignInPanel")->AddComponent<RegistryLogin>();
    ASSERT_NE(RegistryLogin::Instance, nullptr);
    ASSERT_TRUE(ProfileLinks::SET_DISPLAY_NAME);
    ProfileLinks::SET_DISPLAY_NAME("Captain");
    EXPECT_EQ(UserManager::DisplayName, "Captain");
    EXPECT_EQ(lobby->calls, (std::vector<std::string>{"FINISH_CHANGE_NAME Captain", "Shop.SetInfo"}));

    // Cleared before each step, so every comparison covers the whole list of calls that one step
    // made, in order.
    lobby->calls.clear();
    ProfileLinks::LoadVipBuyGem(5000);
    EXPECT_EQ(lobby->calls, std::vector<std::string>{"ActiveAvatarVip"});

    lobby->calls.clear();
    UserManager::avatarSpr = caduoi;
    UserManager::faceId = "none";
    // Hands the stored sprite to both avatars again; with faceId at "none" the one recorded call
    // is ON_CONNECT_FB.
    UserManager::SET_AVATAR_BACKGAME();
    EXPECT_EQ(lobby->shopAvatar, caduoi);
    EXPECT_EQ(lobby->profileAvatar, caduoi);
    EXPECT_EQ(lobby->calls, std::vector<std::string>{"ON_CONNECT_FB"});
}

}  // namespace
