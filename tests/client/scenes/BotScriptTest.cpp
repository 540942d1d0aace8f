// Bot scripts as text: the steps they make, the lines they refuse, the built-in scripts.
#include "client/bot/Bot.h"
#include "client/bot/BotScript.h"

#include <gtest/gtest.h>

namespace finshot::bot {
namespace {

using Kind = BotStep::Kind;

TEST(BotScript, StepsWithQuotesVariablesCommentsAndTimeouts) {
    std::string error;
    const auto script = ParseScript("t", R"(# sign in
wait UsernameField
type UsernameField ${user}   # the name
type PasswordField "two words"
press LoginButton
waitmessage "Wrong user name" 2.5
sleep 0.25
goal
watch ${seconds}
)", {{"user", "alice01"}, {"seconds", "3"}}, error);
    ASSERT_TRUE(script) << error;
    ASSERT_EQ(script->steps.size(), 8u);
    EXPECT_EQ(script->steps[0].kind, Kind::Wait);
    EXPECT_EQ(script->steps[0].seconds, kDefaultWaitSeconds);
    EXPECT_EQ(script->steps[1].text, "alice01");
    EXPECT_EQ(script->steps[2].text, "two words");
    EXPECT_EQ(script->steps[3].kind, Kind::Press);
    EXPECT_EQ(script->steps[4].target, "Wrong user name");
    EXPECT_EQ(script->steps[4].seconds, 2.5);
    EXPECT_EQ(script->steps[5].seconds, 0.25);
    EXPECT_EQ(script->steps[6].kind, Kind::Goal);
    EXPECT_EQ(script->steps[7].seconds, 3);
    EXPECT_EQ(script->steps[7].line, 9);
}

TEST(BotScript, RefusesBadLinesWithTheLineAndTheReason) {
    struct Case {
        const char* text;
        const char* reason;
    };
    for (const Case& c : {Case{"jump X", "unknown step 'jump'"}, Case{"press", "wrong number of arguments"},
                          Case{"press A B", "wrong number of arguments"}, Case{"type A", "wrong number of arguments"},
                          Case{"wait A soon", "'soon' is not a number of seconds"},
                          Case{"sleep -1", "'-1' is not a number of seconds"},
                          Case{"waittext \"open", "unclosed quote"},
                          Case{"type UsernameField ${user}", "${user} is not set"}}) {
        std::string error;
        EXPECT_FALSE(ParseScript("s", std::string("goal\n") + c.text, {}, error)) << c.text;
        EXPECT_NE(error.find("s line 2: "), std::string::npos) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.text << " -> " << error;
    }
}

TEST(BotScript, BuiltInScriptsParseAndReachAGoal) {
    ASSERT_EQ(BuiltInScriptNames(), (std::vector<std::string>{"password-login", "quick-login", "register"}));
    for (const auto& name : BuiltInScriptNames()) {
        std::string error;
        const auto script =
            ParseScript(name, *BuiltInScriptText(name), {{"user", "u"}, {"password", "p"}, {"seconds", "1"}}, error);
        ASSERT_TRUE(script) << name << ": " << error;
        bool goal = false;
        for (const auto& s : script->steps) goal = goal || s.kind == Kind::Goal;
        EXPECT_TRUE(goal) << name;
    }
    std::string error;
    EXPECT_FALSE(ParseScript("password-login", *BuiltInScriptText("password-login"), {{"seconds", "1"}}, error));
    EXPECT_NE(error.find("${user}"), std::string::npos);
    EXPECT_FALSE(BuiltInScriptText("nothing"));
}

TEST(BotSettings, TheFileNameKeepsOnlySafeCharacters) {
    EXPECT_EQ(SettingsFileName("device-1_a"), "bot-device-1_a.json");
    EXPECT_EQ(SettingsFileName("../../etc/passwd"), "bot-______etc_passwd.json");
    EXPECT_EQ(SettingsFileName(""), "bot-default.json");
    EXPECT_EQ(SettingsFileName(std::string(100, 'a')).size(), std::string("bot-.json").size() + 64);
}

}  // namespace
}  // namespace finshot::bot
