/*
 * Drives the Loading overlay one fixed tick at a time and checks its shown state and the strip
 * that scrolls queued notifications. The fixture puts a Loading on the canvas and swaps its line
 * template for one of fixed width, so that every position can be worked out by hand. Tests queue
 * texts, tick until isRun drops, and between ticks read the strip's scale, the live line in gobs
 * and the queue in listNoti. The last tests take away a part, use the default template, or create
 * a second overlay.
 */
#include "UiTest.h"

#include "client/ui/Loading.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "platform/log/Log.h"

#include <string>
#include <vector>

using namespace finshot;
using engine::GameObject;

namespace {

class LoadingTest : public test::UiTest {
protected:
    LoadingTest() {
        loading = GameObject::Create("Loading", canvas)->AddComponent<Loading>();
        // Lines 200 wide: each leaves once x + 200 < -400, after 334 steps of 3 from 400.
        line = GameObject::CreateTemplate("line");
        // The pivot at x 0 makes the anchored x the left edge of a line, which is why the checks
        // below use x + 200 as its right edge.
        line->AddComponent<engine::ui::RectTransform>()->Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0.5f}, {0, 0}, {200, 40});
        line->AddComponent<engine::ui::Text>();
        // Kept before the template is replaced, for the test that needs a line sized by its text.
        defaultLine = loading->formNoti;
        loading->formNoti = line.get();
    }
    // One fixed tick a frame.
    void Tick() { app.Step(0.02); }
    // Horizontal scale of the strip: 0 is folded away, 1 is fully open.
    float Strip() const { return loading->imgBgNoti->transform().localScale().x; }
    // Parent of the scrolling lines, reached by child index, so a change in the panel's layout
    // order breaks this.
    GameObject* Container() const { return loading->notiPanel->child(0)->child(0); }

    Loading* loading = nullptr;
    // Owns the template. Loading gets only the raw pointer, so this must outlive any line made
    // from it.
    std::unique_ptr<GameObject> line;
    const GameObject* defaultLine = nullptr;
};

// Shows are not counted: two of them are undone by a single Hide.
TEST_F(LoadingTest, OneHideEndsAnyNumberOfShows) {
    loading->Show();
    loading->Show();
    EXPECT_TRUE(loading->IsShowing());
    loading->Hide();
    EXPECT_FALSE(loading->IsShowing());
}

TEST_F(LoadingTest, QueuedNotificationsScrollOneAfterAnother) {
    std::vector<std::string> heard;
    auto listener = Loading::onNotification.Add([&](const std::string& s) { heard.push_back(s); });
    EXPECT_EQ(Strip(), 0.0f);
    for (const char* text : {"a", "b", "c"}) loading->ShowNotification(text);
    // Listeners hear each text when it is queued, before any tick and long before its line
    // appears.
    EXPECT_EQ(heard, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_TRUE(loading->isRun);

    struct Stay {
        std::string text;
        int frames = 0;
        float firstX = 0, lastX = 0;
    };
    std::vector<Stay> stays;
    // ShowNotification has already taken the first unfolding step, so sample 0 is 0.1 and sample i
    // is the scale after i ticks.
    std::vector<float> strip{Strip()};
    int frames = 0;
    bool addedLate = false;
    // The cap turns a strip that never stops into a failure instead of a hang; four lines need
    // roughly 1350 frames.
    while (loading->isRun && frames < 3000) {
        Tick();
        ++frames;
        strip.push_back(Strip());
        ASSERT_LE(loading->gobs.size(), 1u) << "two lines on the strip at frame " << frames;
        if (loading->gobs.empty()) continue;
        GameObject* on = loading->gobs.front();
        const std::string text = on->GetComponent<engine::ui::Text>()->text();
        const float x = on->GetComponent<engine::ui::RectTransform>()->anchoredPosition().x;
        // A new stay begins when the text changes, so the queued texts have to differ from one
        // another.
        if (stays.empty() || stays.back().text != text) stays.push_back({text, 0, x, x});
        ++stays.back().frames;
        stays.back().lastX = x;
        if (!addedLate && text == "b") {  // joins the queue while the strip runs
            addedLate = true;
            loading->ShowNotification("d");
        }
    }
    // Tells a finished run from one cut off by the frame cap.
    ASSERT_FALSE(loading->isRun);
    ASSERT_EQ(stays.size(), 4u);
    for (std::size_t i = 0; i < stays.size(); ++i) {
        SCOPED_TRACE(stays[i].text);
        EXPECT_EQ(stays[i].text, std::string(1, static_cast<char>('a' + i)));
        // Enters at 400 (the first line takes its first step as it enters) and moves 3 a tick.
        EXPECT_EQ(stays[i].firstX, i == 0 ? 397.0f : 400.0f);
        // The first line goes from 397 to -599, which is 996 / 3 + 1 = 333 frames; the later ones
        // start at 400 and take 999 / 3 + 1 = 334.
        EXPECT_EQ(stays[i].frames, static_cast<int>((stays[i].firstX - stays[i].lastX) / 3) + 1);
        EXPECT_GE(stays[i].lastX + 200, -400.0f);  // still partly on the strip when last seen
        EXPECT_LT(stays[i].lastX - 3 + 200, -400.0f);
    }
    // The strip unfolds once in ten 0.1 steps (the first as the first line arrives), stays
    // open through all four lines, and folds once in ten.
    int rises = 0, falls = 0;
    for (std::size_t i = 1; i < strip.size(); ++i) {
        if (strip[i] > strip[i - 1]) ++rises;
        if (strip[i] < strip[i - 1]) ++falls;
        // Once folding has begun the strip may not open again, not even for a single frame.
        if (falls > 0) {
            EXPECT_LE(strip[i], strip[i - 1]) << i;
        }
    }
    EXPECT_FLOAT_EQ(strip[0], 0.1f);
    EXPECT_EQ(strip[9], 1.0f);
    // Nine and not ten, because the first step lies before the first sample.
    EXPECT_EQ(rises, 9);
    EXPECT_EQ(falls, 10);
    EXPECT_EQ(strip.back(), 0.0f);
    EXPECT_TRUE(loading->listNoti.empty());
    EXPECT_TRUE(loading->gobs.empty());
    EXPECT_EQ(Container()->childCount(), 0u);  // every line destroyed
    // The event is static and the listener refers to a local vector, so it must be gone before the
    // test returns.
    Loading::onNotification.Remove(listener);

    // Idle again: the next line unfolds the strip anew.
    loading->ShowNotification("e");
    EXPECT_TRUE(loading->isRun);
    EXPECT_FLOAT_EQ(Strip(), 0.1f);
}

TEST_F(LoadingTest, WithoutAStripTheLineIsLoggedAndDropped) {
    log::Capture capture;
    loading->notiPanel = nullptr;
    loading->ShowNotification("lost");
    EXPECT_TRUE(capture.Contains("content00: lost"));
    EXPECT_TRUE(capture.Contains("notiPanel is null"));
    // The text must not stay queued and isRun must stay false, or a later notification would find
    // the strip wrongly busy.
    EXPECT_TRUE(loading->listNoti.empty());
    EXPECT_FALSE(loading->isRun);
}

TEST_F(LoadingTest, WithoutALineTemplateTheLineIsLoggedAndDropped) {
    log::Capture capture;
    loading->formNoti = nullptr;
    loading->ShowNotification("lost");
    EXPECT_TRUE(capture.Contains("noti is null"));
    EXPECT_TRUE(loading->listNoti.empty());
}

TEST_F(LoadingTest, ThePlainLineIsAsWideAsItsTextAndScrollsFullyOut) {
    loading->formNoti = defaultLine;
    const std::string text = "Mai won 250.000 diamonds";
    loading->ShowNotification(text);
    int frames = 0;
    float width = 0;
    while (loading->isRun && frames < 3000) {
        Tick();
        ++frames;
        // Sampled while the line lives, since it is destroyed before the loop ends.
        if (!loading->gobs.empty()) width = loading->gobs.front()->GetComponent<engine::ui::RectTransform>()->size().x;
    }
    EXPECT_GT(width, 200.0f);  // about half the font size a character
    // The line travels 800 plus its own width at 3 a tick: a width of 300 would need more than 366
    // frames.
    EXPECT_GT(frames, static_cast<int>((800 + width) / 3));
    EXPECT_FALSE(loading->isRun);
}

TEST_F(LoadingTest, ASecondOverlayRemovesItself) {
    auto* second = GameObject::Create("Loading 2", canvas)->AddComponent<Loading>();
    engine::Ref<GameObject> alive(&second->gameObject());
    // Removal takes effect within a frame, and the Ref then reads as false.
    Tick();
    EXPECT_FALSE(alive);
    EXPECT_EQ(Loading::instance, loading);
}

}  // namespace
