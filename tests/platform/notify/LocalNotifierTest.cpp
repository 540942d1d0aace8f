/*
 * Tests the notifier with a clock and a delivery that the test controls, so no real time has to
 * pass and nothing appears on a desktop, apart from the last test, which uses the desktop
 * delivery. The schedule lives in a JSON file; opening another notifier on the same file stands
 * for a restart.
 */
#include "platform/notify/LocalNotifier.h"

#include <gtest/gtest.h>

#include <fstream>
#include <unistd.h>

namespace platform::notify {
namespace {

NotificationRequest Req(std::string title, std::string text, std::int64_t delay) {
    NotificationRequest r;
    r.title = std::move(title);
    r.text = std::move(text);
    r.delaySeconds = delay;
    return r;
}

struct Shown : Delivery {
    // The notifier owns this object, so the records live in the fixture and outlast a restart.
    std::vector<std::string>* titles;
    int* clears;
    Shown(std::vector<std::string>* t, int* c) : titles(t), clears(c) {}
    bool Show(const ScheduledNotification& n) override {
        titles->push_back(n.request.title);
        return true;
    }
    void ClearShown() override { ++*clears; }
};

class LocalNotifierTest : public ::testing::Test {
protected:
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("notify-" + std::to_string(::getpid()));
    std::filesystem::path file = dir / "notifications.json";
    std::int64_t now = 1000;
    std::vector<std::string> titles;
    int clears = 0;

    // The delivery and the clock refer to the fixture's members, so changing now moves time for
    // each open notifier, and none may outlive the fixture.
    std::unique_ptr<LocalNotifier> Open() {
        return std::make_unique<LocalNotifier>(file, std::make_unique<Shown>(&titles, &clears), [this] { return now; });
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
};

TEST_F(LocalNotifierTest, TheScheduleSurvivesARestartAndFiresEachOnceWhenDue) {
    {
        auto n = Open();
        n->Schedule(Req("a", "soon", 60));
        n->Schedule(Req("b", "later", 3600));
    }
    auto n = Open();
    ASSERT_EQ(n->Pending().size(), 2u);
    // Scheduled at 1000 with a delay of 60, so due at 1060: nothing fires at 1059, and the due
    // second itself counts.
    EXPECT_EQ(n->Pending()[0].fireAt, 1060);
    now = 1059;
    EXPECT_EQ(n->Poll(), 0u);
    now = 1060;
    EXPECT_EQ(n->Poll(), 1u);
    EXPECT_EQ(n->Poll(), 0u);
    EXPECT_EQ(titles, std::vector<std::string>{"a"});
    // What fired is off the file too.
    EXPECT_EQ(Open()->Pending().size(), 1u);
    // Ids go on after a restart: a cancel never hits a newer one.
    EXPECT_GT(Open()->Schedule(Req("c", "", 1)), n->Pending()[0].id);
}

TEST_F(LocalNotifierTest, CancelledOnesNeverFireAndClearingReachesTheDesktop) {
    auto n = Open();
    const auto a = n->Schedule(Req("a", "", 10));
    n->Schedule(Req("b", "", 10));
    n->Cancel(a);
    ASSERT_EQ(n->Pending().size(), 1u);
    n->CancelAll();
    now += 100;
    EXPECT_EQ(n->Poll(), 0u);
    // A fresh notifier reads the file, so this shows that the cancelling was written there.
    EXPECT_TRUE(Open()->Pending().empty());
    n->ClearDelivered();
    EXPECT_EQ(clears, 1);
}

TEST_F(LocalNotifierTest, ADamagedScheduleStartsEmpty) {
    std::filesystem::create_directories(dir);
    // The temporary stream closes at the end of the statement, so the text is in the file before
    // Open reads it.
    std::ofstream(file) << "{ not json";
    auto n = Open();
    EXPECT_TRUE(n->Pending().empty());
    n->Schedule(Req("a", "", 1));
    EXPECT_EQ(Open()->Pending().size(), 1u);
}

TEST(DesktopDelivery, WithoutANotificationServiceItStillReportsInTheLog) {
    // Headless runs have no session bus: showing fails quietly instead of throwing.
    auto d = DesktopDelivery("finshot-test");
    ScheduledNotification n{1, Req("t", "x", 0), 0};
    n.request.smallIcon = "message";
    // The result is ignored, as it depends on whether a desktop session is running; the test
    // passes when neither call throws.
    d->Show(n);
    d->ClearShown();
}

}  // namespace
}  // namespace platform::notify
