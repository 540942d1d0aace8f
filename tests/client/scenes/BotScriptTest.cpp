// Bot scripts as text: the steps they make, the lines they refuse, the built-in scripts.
#include "client/bot/Bot.h"
#include "client/bot/BotScript.h"

#include <gtest/gtest.h>

#include <algorithm>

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
    // ASSERT stops the test on a failed parse; the lines below dereference the result and index
    // its steps.
    ASSERT_TRUE(script) << error;
    ASSERT_EQ(script->steps.size(), 8u);
    EXPECT_EQ(script->steps[0].kind, Kind::Wait);
    // A wait written without a number gets the default timeout.
    EXPECT_EQ(script->steps[0].seconds, kDefaultWaitSeconds);
    // The variable is replaced, and the spaces and # comment after it do not end up in the text.
    EXPECT_EQ(script->steps[1].text, "alice01");
    EXPECT_EQ(script->steps[2].text, "two words");
    EXPECT_EQ(script->steps[3].kind, Kind::Press);
    // For waitmessage the awaited words are kept in target, whereas a type step keeps its words in
    // text.
    EXPECT_EQ(script->steps[4].target, "Wrong user name");
    EXPECT_EQ(script->steps[4].seconds, 2.5);
    EXPECT_EQ(script->steps[5].seconds, 0.25);
    EXPECT_EQ(script->steps[6].kind, Kind::Goal);
    EXPECT_EQ(script->steps[7].seconds, 3);
    // Line numbers count from 1 and include comment lines, so this is 9 although it is the eighth
    // step.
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
                          Case{"type UsernameField ${user}", "${user} is not set"},
                          Case{"enterroom slots 100", "not coin, gem or arena"},
                          Case{"enterroom coin 0", "'0' is not an entry value"},
                          Case{"enterroom gem 1e3", "'1e3' is not an entry value"},
                          Case{"enterroom coin", "wrong number of arguments"},
                          Case{"optional mail", "wrong number of arguments"},
                          Case{"else", "else outside an optional block"},
                          Case{"endoptional", "endoptional without its optional"},
                          Case{"optional a b\nwait X", "an optional block never ended"}}) {
        // A fresh string for each case, so a reason left by an earlier one cannot satisfy the
        // searches below.
        std::string error;
        EXPECT_FALSE(ParseScript("s", std::string("goal\n") + c.text, {}, error)) << c.text;
        EXPECT_NE(error.find("s line 2: "), std::string::npos) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.text << " -> " << error;
    }
}

// An optional block names where a skip goes on: after its else (whose steps stand in for
// it), else after its end; reached in order, its else goes on after the end.
TEST(BotScript, AnOptionalBlockKnowsWhereASkipGoesOn) {
    std::string error;
    const auto script = ParseScript("s", R"(optional "a match" "nobody came" arena_left
wait AutoFireButton 120
else
press btnOk
endoptional
optional mail "no mail"
wait mailContainer/@0 5
endoptional
goal
)", {}, error);
    ASSERT_TRUE(script) << error;
    for (const auto& [text, reason] : std::vector<std::pair<const char*, const char*>>{
             {"optional a b\noptional c d\nendoptional", "s line 2: an optional block inside another"},
             {"optional a b\nelse\nelse\nendoptional", "s line 3: a second else"}}) {
        std::string why;
        EXPECT_FALSE(ParseScript("s", text, {}, why)) << text;
        EXPECT_NE(why.find(reason), std::string::npos) << text << " -> " << why;
    }
    const auto& steps = script->steps;
    ASSERT_EQ(steps.size(), 9u);
    EXPECT_EQ(steps[0].target, "a match");
    EXPECT_EQ(steps[0].text, "nobody came");
    EXPECT_EQ(steps[0].event, "arena_left");
    EXPECT_EQ(steps[0].skipTo, 2u);
    EXPECT_EQ(steps[2].skipTo, 4u);
    EXPECT_EQ(steps[5].event, "");
    // With no else in the block, the skip points straight at its endoptional, index 7.
    EXPECT_EQ(steps[5].skipTo, 7u);
    EXPECT_TRUE(steps[4].IsMarker());
    EXPECT_FALSE(steps[3].IsMarker());
}

TEST(BotScript, BuiltInScriptsParseAndReachAGoal) {
    // The vectors are compared in order, so a new built-in script must be added here at its
    // alphabetical place.
    ASSERT_EQ(BuiltInScriptNames(),
              (std::vector<std::string>{"ads", "arena", "chat", "coin-room", "daily", "gem-room", "giftcode", "mail", "missions",
                                         "password-login", "profile", "quick-login", "rank", "read-mail", "register", "shop",
                                         "skills", "tour"}));
    for (const auto& name : BuiltInScriptNames()) {
        std::string error;
        // These three variables must be enough for every built-in script; one that needs another
        // without giving a default fails here.
        const auto script =
            ParseScript(name, *BuiltInScriptText(name), {{"user", "u"}, {"password", "p"}, {"seconds", "1"}}, error);
        ASSERT_TRUE(script) << name << ": " << error;
        bool goal = false;
        for (const auto& s : script->steps) goal = goal || s.kind == Kind::Goal;
        EXPECT_TRUE(goal) << name;
    }
    std::string error;
    // Leaving out user must refuse the script and name the missing variable.
    EXPECT_FALSE(ParseScript("password-login", *BuiltInScriptText("password-login"), {{"seconds", "1"}}, error));
    EXPECT_NE(error.find("${user}"), std::string::npos);
    EXPECT_FALSE(BuiltInScriptText("nothing"));
}

TEST(BotScript, RoomEntryTakesTheGivenValueOrTheScriptsDefault) {
    std::string error;
    // The part after :- is used only when value is not set, so 500 wins over 100 here.
    const auto given = ParseScript("r", "enterroom coin ${value:-100} 30\npressif btnCancel\n", {{"value", "500"}}, error);
    ASSERT_TRUE(given) << error;
    EXPECT_EQ(given->steps[0].kind, Kind::EnterRoom);
    EXPECT_EQ(given->steps[0].text, "coin");
    // The target is not written in the script; the parser derives it from the word coin.
    EXPECT_EQ(given->steps[0].target, "PlayCoin");
    EXPECT_EQ(given->steps[0].value, 500);
    EXPECT_EQ(given->steps[0].seconds, 30);
    EXPECT_EQ(given->steps[1].kind, Kind::PressIf);
    EXPECT_EQ(given->steps[1].seconds, kDefaultWaitSeconds);
    // No value is passed for these scripts, so the entry value found must be the script's own
    // default.
    for (const auto& [name, value] : {std::pair<std::string, int>{"coin-room", 100}, {"gem-room", 1000}}) {
        const auto script = ParseScript(name, *BuiltInScriptText(name), {{"seconds", "1"}}, error);
        ASSERT_TRUE(script) << error;
        const auto entry = std::find_if(script->steps.begin(), script->steps.end(),
                                        [](const BotStep& s) { return s.kind == Kind::EnterRoom; });
        // Without a room step the iterator would be the end, which must not be dereferenced below.
        ASSERT_NE(entry, script->steps.end()) << name;
        EXPECT_EQ(entry->value, value) << name;
    }
}

TEST(BotSettings, TheFileNameKeepsOnlySafeCharacters) {
    EXPECT_EQ(SettingsFileName("device-1_a"), "bot-device-1_a.json");
    // Each refused character becomes one underscore: the two dots and slash, twice, give six, and
    // the later slash one more.
    EXPECT_EQ(SettingsFileName("../../etc/passwd"), "bot-______etc_passwd.json");
    EXPECT_EQ(SettingsFileName(""), "bot-default.json");
    // A long id is cut to 64 characters, so 100 letters give a name of 9 + 64 = 73.
    EXPECT_EQ(SettingsFileName(std::string(100, 'a')).size(), std::string("bot-.json").size() + 64);
}

}  // namespace
}  // namespace finshot::bot
