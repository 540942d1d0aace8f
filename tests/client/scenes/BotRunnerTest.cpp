// The bot inside the headless engine: steps run frame by frame with exact game time, waits
// give up on time with a reason, and the observer reports what the player would see.
#include "tests/client/scenes/SceneFixture.h"

#include "client/bot/BotRunner.h"
#include "client/scenes/Layout.h"
#include "client/ui/MessageBox.h"
#include "engine/ui/Button.h"

#include <nlohmann/json.hpp>

namespace finshot::test {
namespace {

class BotRunnerTest : public SceneTest {
protected:
    BotRunnerTest() {
        app.scenes().Register("Screen", [this] {
            auto* canvas = scenes::layout::Canvas("Canvas");
            panel = scenes::layout::Rect(canvas, "Panel", {0, 0}, {200, 200});
            panel->SetActive(false);
            scenes::layout::Button(canvas, "Open", "Open", {0, -250}, {200, 60}, [this] { panel->SetActive(true); });
            auto* kept = scenes::layout::Canvas("Kept", 40);
            kept->AddComponent<MessageBox>();
        });
        app.scenes().LoadScene("Screen");
        app.Step(1.0 / 60);
    }

    // Runs the script until the bot quits the app (or a minute of game time).
    void Run(const std::string& text, const std::map<std::string, std::string>& variables = {}) {
        std::string error;
        auto script = bot::ParseScript("test", text, variables, error);
        ASSERT_TRUE(script) << error;
        auto* go = engine::GameObject::Create("Bot");
        observer = go->AddComponent<bot::BotObserver>();
        observer->sink = [this](const std::string& line) { lines.push_back(nlohmann::json::parse(line)); };
        runner = go->AddComponent<bot::BotRunner>();
        runner->script = std::move(*script);
        runner->observer = observer;
        for (int i = 0; i < 3600 && !app.quitRequested(); ++i) app.Step(0.02);
    }
    std::vector<nlohmann::json> Events(const std::string& name) const {
        std::vector<nlohmann::json> out;
        for (const auto& l : lines)
            if (l["event"] == name) out.push_back(l);
        return out;
    }

    engine::GameObject* panel = nullptr;
    bot::BotObserver* observer = nullptr;
    bot::BotRunner* runner = nullptr;
    std::vector<nlohmann::json> lines;
};

TEST_F(BotRunnerTest, APressThroughThePointerShowsThePanelItWaitsFor) {
    Run("press Open\nwait Panel 1\ngoal\n");
    EXPECT_TRUE(runner->goalReached());
    EXPECT_TRUE(panel->activeInHierarchy());
    EXPECT_TRUE(Events("error").empty());
    ASSERT_EQ(Events("goal").size(), 1u);
    // The tap is delivered at the start of the next frame: the goal comes one frame later.
    EXPECT_NEAR(Events("goal")[0]["t"].get<double>() - lines.front()["t"].get<double>(), 0.02, 1e-6);
}

TEST_F(BotRunnerTest, AWaitGivesUpOnTimeWithTheReason) {
    const double start = app.time().time;
    Run("wait Missing 0.5\ngoal\n");
    EXPECT_FALSE(runner->goalReached());
    const auto errors = Events("error");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0]["line"], 1);
    EXPECT_NE(errors[0]["reason"].get<std::string>().find("waiting for Missing"), std::string::npos);
    EXPECT_NEAR(errors[0]["t"].get<double>() - start, 0.52, 0.021);
    EXPECT_TRUE(app.quitRequested());
}

TEST_F(BotRunnerTest, APressOnAMissingOrHiddenControlFails) {
    Run("press Panel\n");
    ASSERT_EQ(Events("error").size(), 1u);
    EXPECT_NE(Events("error")[0]["reason"].get<std::string>().find("not shown"), std::string::npos);
    EXPECT_FALSE(runner->goalReached());
}

TEST_F(BotRunnerTest, EachEventWaitTakesOneLine) {
    Run("sleep 0.1\nwaitevent scene\nwaitevent scene 0.1\ngoal\n");
    EXPECT_EQ(Events("scene").size(), 1u);
    EXPECT_EQ(Events("error").size(), 1u) << "the one scene line was taken by the first wait";
}

TEST_F(BotRunnerTest, EveryMessageIsReportedOnceAndTheWaitFormIsNot) {
    MessageBox::instance->ShowLoading();
    Run(R"(sleep 0.5
goal
watch 1
)");
    EXPECT_TRUE(Events("message").empty());
    MessageBox::instance->HideLoading();
    lines.clear();
    app.Step(0.02);  // the app quit; messages are still observed frame by frame
    MessageBox::instance->Show("Title", "First");
    for (int i = 0; i < 20; ++i) app.Step(0.02);
    MessageBox::instance->Show("Title", "Second");
    for (int i = 0; i < 20; ++i) app.Step(0.02);
    const auto messages = Events("message");
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0]["text"], "First");
    EXPECT_EQ(messages[0]["title"], "Title");
    EXPECT_EQ(messages[1]["text"], "Second");
}

TEST_F(BotRunnerTest, AScriptWithoutAGoalSucceedsWhenItRunsToItsEnd) {
    Run("press Open\n");
    EXPECT_TRUE(runner->goalReached());
}

}  // namespace
}  // namespace finshot::test

namespace finshot::test {
namespace {

TEST_F(BotRunnerTest, AControlUnderTheMessageBoxCannotBePressedUntilTheBoxCloses) {
    MessageBox::instance->Show("Title", "In the way");
    for (int i = 0; i < 20; ++i) app.Step(0.02);  // the box has opened
    EXPECT_EQ(ui.Press("Open"), bot::PressResult::Covered);
    EXPECT_FALSE(ui.IsReady("Open"));
    // Waiting for the button waits for the player to close the box.
    Run("press btnOk\nwait Open 1\npress Open\nwait Panel 1\ngoal\n");
    EXPECT_TRUE(runner->goalReached()) << (Events("error").empty() ? "" : Events("error")[0].dump());
    EXPECT_TRUE(panel->activeInHierarchy());
}

}  // namespace
}  // namespace finshot::test

namespace finshot::test {
namespace {

TEST_F(BotRunnerTest, AnAnswerWaitsUntilTheOpeningBoxHasSettledAndReachesTheCallback) {
    std::vector<MessageBoxCallBack> answers;
    MessageBox::instance->Show("Quit", "Do you want to quit?", MessageBoxType::OK_CANCEL,
                               [&](MessageBoxCallBack b) { answers.push_back(b); });
    // The buttons grow in with the box: a tap aimed while they move would miss them.
    Run("pressif btnCancel\nsleep 0.5\npressif btnCancel\npressif NoSuchButton\ngoal\nsleep 0.1\n");
    EXPECT_TRUE(runner->goalReached()) << (Events("error").empty() ? "" : Events("error")[0].dump());
    EXPECT_EQ(answers, std::vector<MessageBoxCallBack>{MessageBoxCallBack::CANCEL}) << "the second pressif finds no box";
    EXPECT_FALSE(MessageBox::instance->IsShowing());
}

}  // namespace
}  // namespace finshot::test

namespace finshot::test {
namespace {

TEST_F(BotRunnerTest, AWaitedMessageLeavesTheBoxReadyForTheNextPress) {
    std::vector<MessageBoxCallBack> answers;
    // The question comes up as the script starts, as a leave button's does: the box is still growing in.
    MessageBox::instance->Show("Quit", "Do you want to quit?", MessageBoxType::OK_CANCEL,
                               [&](MessageBoxCallBack b) { answers.push_back(b); });
    Run("waitmessage \"want to quit\" 1\npress btnOk\ngoal\nsleep 0.2\n");
    EXPECT_TRUE(runner->goalReached()) << (Events("error").empty() ? "" : Events("error")[0].dump());
    EXPECT_EQ(answers, std::vector<MessageBoxCallBack>{MessageBoxCallBack::OK});
}

}  // namespace
}  // namespace finshot::test
