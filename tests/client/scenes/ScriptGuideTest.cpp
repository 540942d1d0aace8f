// The script guide is made from the tables of events and controls; these tests keep the
// tables true to what the bot prints and what the scenes hold.
#include "tests/client/scenes/SceneFixture.h"
#include "tests/support/SourceTree.h"

#include "client/bot/BotControls.h"
#include "client/bot/BotEvents.h"
#include "client/bot/BotHelp.h"
#include "client/bot/BotScript.h"
#include "client/scenes/GameScenes.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

namespace finshot::test {
namespace {

class ScriptGuide : public SceneTest {
protected:
    // scene -> the names of its controls, the kept objects' included.
    std::map<std::string, std::set<std::string>> ControlsOfEveryScene() {
        // With both ports given the start scene makes the kept objects and opens the menu
        // without asking any server.
        scenes::RegisterGameScenes(app, {"127.0.0.1", 1, 1});
        app.scenes().LoadScene("Start");
        for (int i = 0; i < 20 && app.scenes().ActiveSceneName() != "Menu"; ++i) Frames(1);
        std::map<std::string, std::set<std::string>> found;
        for (const std::string& scene : bot::SceneNames()) {
            if (scene != "Menu" && scene != "Start") {
                app.scenes().LoadScene(scene);
                Frames(3);
            }
            if (scene == "Start") continue;
            for (const auto& c : ui.Controls())
                if (!c.name.empty()) found[scene].insert(c.name);
        }
        return found;
    }
};

TEST_F(ScriptGuide, EveryControlOfEverySceneIsDescribed) {
    std::string missing;
    for (const auto& [scene, names] : ControlsOfEveryScene())
        for (const auto& name : names)
            if (!bot::FindControl(scene, name)) missing += "  " + scene + " " + name + "\n";
    EXPECT_TRUE(missing.empty()) << "controls the guide does not describe (client/bot/BotControls.cpp):\n" << missing;
}

TEST_F(ScriptGuide, EveryFixedNameOfTheTableIsAControlOfItsScene) {
    const auto found = ControlsOfEveryScene();
    std::string stale;
    for (const bot::ControlDoc& c : bot::Controls()) {
        const std::string name = c.name, scenes = c.scenes;
        if (name.find('<') != std::string::npos) continue;
        bool seen = false;
        for (const auto& [scene, names] : found)
            seen = seen || ((scenes == "any" || scenes.find(scene) != std::string::npos) && names.count(name));
        if (!seen) stale += "  " + scenes + " " + name + "\n";
    }
    EXPECT_TRUE(stale.empty()) << "described controls no scene holds:\n" << stale;
}

TEST_F(ScriptGuide, EveryControlABuiltInScriptPressesOrTypesIntoIsDescribed) {
    // The options a script may need, so every line parses; fallbacks give the usual names.
    const std::map<std::string, std::string> variables = {{"user", "someone"}, {"password", "secret123"}, {"seconds", "1"}, {"value", "100"}};
    for (const std::string& name : bot::BuiltInScriptNames()) {
        std::string error;
        // ${value:-cahe}: the avatar scripts name Avatar_ + the value's fallback.
        auto vars = variables;
        if (name == "profile") vars.erase("value");
        const auto script = bot::LoadScript(name, vars, error);
        ASSERT_TRUE(script) << error;
        for (const bot::BotStep& step : script->steps) {
            using Kind = bot::BotStep::Kind;
            if (step.kind != Kind::Press && step.kind != Kind::PressIf && step.kind != Kind::Type) continue;
            EXPECT_NE(bot::FindControl("", step.target), nullptr)
                << name << " line " << step.line << " names " << step.target << ", which the guide does not describe";
        }
    }
}

TEST(ScriptGuideEvents, EveryEventTheBotCodeNamesIsDescribed) {
    // Each event name written out in the bot's code: Emit("name" and {"event", "name"}.
    const std::regex named(R"re((?:Emit\(|"event", )"([a-z_]+)")re");
    int seen = 0;
    for (const auto& file : std::filesystem::directory_iterator(SourceTree() / "client" / "bot")) {
        std::ifstream in(file.path());
        std::stringstream text;
        text << in.rdbuf();
        const std::string code = text.str();
        for (std::sregex_iterator m(code.begin(), code.end(), named), end; m != end; ++m, ++seen)
            EXPECT_NE(bot::FindEvent((*m)[1].str()), nullptr) << file.path().filename() << " prints \"" << (*m)[1] << "\"";
    }
    EXPECT_GT(seen, 30);
}

TEST(ScriptGuideEvents, ALineWithAnUnknownEventOrFieldIsCaught) {
    const struct {
        const char* line;
        const char* problem;  // empty: described
    } cases[] = {
        {R"({"t":1,"event":"kill","id":"f1","type":"a","shooter":"u","win":5,"money":5})", ""},
        {R"({"t":1,"event":"arena_left"})", ""},
        {R"({"t":1,"event":"teleport"})", "\"teleport\" is not in the event table"},
        {R"({"t":1,"event":"balance","gem":5,"gold":3})", "\"gold\" of \"balance\""},
        {"not json", "not an event line"},
    };
    for (const auto& c : cases) {
        const std::string problem = bot::UndescribedLine(c.line);
        if (*c.problem == '\0')
            EXPECT_EQ(problem, "") << c.line;
        else
            EXPECT_NE(problem.find(c.problem), std::string::npos) << c.line << ": " << problem;
    }
}

TEST(ScriptGuideEvents, TheGuideFileIsWhatTheProgramMakes) {
    std::ifstream in(SourceTree() / "docs" / "bot-scripts.md");
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_TRUE(text.str() == bot::ScriptGuide()) << "docs/bot-scripts.md is behind the tables: ./finshot bot --guide > docs/bot-scripts.md";
    // The help carries each script's whole description, not its first line.
    EXPECT_NE(bot::BuiltInScriptsHelp().find("then the mailbox: the newest mail is read."), std::string::npos);
}

}  // namespace
}  // namespace finshot::test
