/*
 * Covers the client's shared state and helpers: the session and user values at start, the event
 * hub, grouping of amounts, unescaping and opening the store page. Much of this state is static,
 * so the tests lean on it being restored to fresh values between them. The session's numbers sit
 * in observable holders that labels bind to, which makes replacing a holder different from
 * changing its value.
 */
#include "ClientTest.h"

#include "client/core/AppInfo.h"
#include "client/core/BoundedTextInt.h"
#include "client/core/Config.h"
#include "client/core/FinshotEvents.h"
#include "client/core/Global.h"
#include "client/core/GlobalData.h"
#include "client/core/Texts.h"
#include "engine/ui/Text.h"

using namespace finshot;

namespace {

using SessionTest = test::ClientTest;

TEST_F(SessionTest, InitialValues) {
    EXPECT_EQ(Session::Gem->Value(), 0);
    EXPECT_EQ(Session::CurrentVIPLevel->Value(), 0);
    EXPECT_EQ(Session::OnlineMinutes->Value(), 0);
    EXPECT_TRUE(Session::Skills.empty());
    EXPECT_EQ(Session::UserName, "");
    // The user's name and token are optionals, so "never signed in" can be told apart from an
    // empty string, which the session's own name starts with.
    EXPECT_FALSE(UserManager::UserName.has_value());  // no value before the first sign-in
    EXPECT_FALSE(UserManager::AccessToken.has_value());
    EXPECT_TRUE(UserManager::isQuickLogin);
    EXPECT_EQ(UserManager::avatarName, "caduoi");
    EXPECT_EQ(UserManager::faceId, "none");
    EXPECT_EQ(AppInfo::LastSceneName, "");
}

TEST_F(SessionTest, BuildConstantsDoNotDependOnTheDevice) {
    EXPECT_EQ(Config::Brand(), "android_tidemark");
    EXPECT_EQ(Config::CodeVersion(), 3);
    EXPECT_EQ(AppInfo::PlatformString(), "android");
    EXPECT_EQ(AppInfo::_platformStrings.at(Platform::DEFAULT), "webgl");
    EXPECT_EQ(GlobalData::scenePlayGem, "PlayGem");
}

TEST_F(SessionTest, ReplacedHolderLeavesOldBindingsBehind) {
    auto* go = engine::GameObject::Create("vip");
    auto* text = go->AddComponent<engine::ui::Text>();
    // The label binds to the holder object, not to the static variable that points at it. Once
    // that variable is given a new holder, the label keeps showing the old one until it is bound
    // again.
    go->AddComponent<BoundedTextInt>()->SetBoundedValue(Session::CurrentVIPLevel);
    EXPECT_EQ(text->text(), "0");
    Session::CurrentVIPLevel = MakeObservable<int>(4);  // what a level update does
    EXPECT_EQ(Session::CurrentVIPLevel->Value(), 4);
    EXPECT_EQ(text->text(), "0");
}

TEST_F(SessionTest, RestoringGivesFreshHolders) {
    // Keeps the earlier holder at hand, so the test can tell a new holder from the same one set
    // back to zero.
    auto old = Session::Gem;
    old->SetValue(50);
    UserManager::UserName = "u";
    test::RestoreClientState();
    EXPECT_NE(Session::Gem, old);
    EXPECT_EQ(Session::Gem->Value(), 0);
    EXPECT_FALSE(UserManager::UserName);
}

TEST_F(SessionTest, EventHubRegistersItselfWhenCreated) {
    EXPECT_FALSE(Game::Events);
    auto* go = engine::GameObject::Create("events");
    auto* events = go->AddComponent<FinshotEvents>();
    EXPECT_EQ(Game::Events.Get(), events);
    int success = 0, logout = 0;
    events->OnLoginSuccess.Add([&] { ++success; });
    events->OnLogout.Add([&] { ++logout; });
    events->InvokeLoginSuccess();
    events->InvokeLogout();
    EXPECT_EQ(success, 1);
    EXPECT_EQ(logout, 1);
    events->OnReceiveFunctions({"card"});  // the default handler does nothing
    engine::Destroy(go);
    // The hub is looked up after a step, once the destruction has been carried out.
    app.Step(0.016);
    EXPECT_FALSE(Game::Events);  // a destroyed hub reads as empty
}

// Amounts group their digits as the player's language does: "," in English, where
// "10.000" would read as ten, "." in Vietnamese.
TEST(Global, CoinToStringGroupsAsTheLanguageDoes) {
    struct Case {
        long long coin;
        const char* en;
        const char* vi;
    };
    const Case cases[] = {
        {0, "0", "0"},
        {7, "7", "7"},
        {999, "999", "999"},
        {1000, "1,000", "1.000"},
        {100000, "100,000", "100.000"},
        {999999, "999,999", "999.999"},
        {1234567, "1,234,567", "1.234.567"},
        {1000000000000LL, "1,000,000,000,000", "1.000.000.000.000"},
        {-1234, "-1,234", "-1.234"},  // callers never pass these; no stray separator
    };
    for (const char* language : {"en", "vi"}) {
        ASSERT_TRUE(texts::Use(language));
        for (const Case& c : cases) {
            // The loop variable is a plain pointer, so it is compared through std::string to match
            // the text and not the address.
            const std::string text = language == std::string("en") ? c.en : c.vi;
            EXPECT_EQ(Global::CoinToString(c.coin), text) << language << " " << c.coin;
            EXPECT_EQ(Global::XuToString(c.coin), text) << language << " " << c.coin;
        }
        // The decimal separator stays a dot in both languages, even where the dot also groups the
        // digits.
        EXPECT_EQ(Config::MoneyFormat().NumberDecimalSeparator, ".") << language;
    }
    texts::Use("en");
}

TEST(Global, UnEscape) {
    const std::pair<const char*, const char*> cases[] = {
        {"plain text", "plain text"},
        {R"(a\nb\tc)", "a\nb\tc"},
        {R"(\\)", "\\"},
        {R"(\.\*\[)", ".*["},
        {R"(caf\u00e9)", "caf\xc3\xa9"},
        {R"(\u4e2d)", "\xe4\xb8\xad"},
        {R"(\ud83d\ude00)", "\xf0\x9f\x98\x80"},
        {R"(\x41\101)", "AA"},
        {R"(\cA)", "\x01"},
    };
    for (auto [in, out] : cases) {
        auto got = Global::unEscape(in);
        ASSERT_TRUE(got) << in;
        EXPECT_EQ(*got, std::string(out)) << in;
    }
    // Kept out of the table because the result holds a zero byte, where a string built from a
    // plain C string would end. The length of 3 is given for that reason.
    EXPECT_EQ(*Global::unEscape(R"(\x41\101\0)"), std::string("AA\0", 3));
    // A lone backslash at the end, too few or wrong hex digits, and \c without a letter give no
    // result at all, not a partial one.
    for (const char* bad : {R"(ends\)", R"(\u12)", R"(\xZZ)", R"(\c)"}) EXPECT_FALSE(Global::unEscape(bad)) << bad;
}

TEST_F(SessionTest, OpenStoreOpensTheConfiguredHomepage) {
    std::vector<std::string> opened;
    // The hook records addresses in a local vector by reference, so it must not be called once
    // this test has returned.
    PlatformHooks::OpenURL = [&](const std::string& url) { opened.push_back(url); };
    Global::OpenStore();  // nothing configured: nothing opened
    EXPECT_TRUE(opened.empty());
    Config::Homepage = "https://finshot.example/";
    Global::OpenStore();
    EXPECT_EQ(opened, (std::vector<std::string>{"https://finshot.example/"}));
}

}  // namespace
