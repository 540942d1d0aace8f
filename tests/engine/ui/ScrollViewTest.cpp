#include "FakeMetrics.h"
#include "UiFixture.h"

#include "engine/ui/ListLayout.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextHeightFit.h"
#include "engine/ui/UiTree.h"

using namespace engine;
using uitest::UiFixture;

namespace {

// A 300 x 100 viewport at (100, 300) holding ten 40-unit rows (6 apart, 6 from the top):
// 466 units of rows, so 366 to scroll.
class Scrolling : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        viewport = ImageAt("viewport", 100, 300, 300, 100);
        view = viewport->AddComponent<ui::ScrollView>();
        auto* content = Element("rows", 100, 300, 300, 100, viewport);
        content->AddComponent<ui::ListLayout>();
        view->content = content->GetComponent<ui::RectTransform>();
        for (int i = 0; i < 10; ++i) rows.push_back(ButtonAt("row" + std::to_string(i), 110, 300, 280, 40, content));
        auto* track = Element("track", 392, 300, 6, 100, viewport);
        view->handle = Element("handle", 392, 300, 6, 100, track)->GetComponent<ui::RectTransform>();
        app.Step(0.02);
    }
    float RowTop(int i) { return ui::ScreenBounds(*rows[i]->GetComponent<ui::RectTransform>()).yMax(); }
    ui::Rect Handle() { return ui::ScreenBounds(*view->handle.Get()); }

    GameObject* viewport = nullptr;
    ui::ScrollView* view = nullptr;
    std::vector<ui::Button*> rows;
};

TEST_F(Scrolling, DraggingMovesTheRowsWithThePointerAndStopsAtBothEnds) {
    EXPECT_FLOAT_EQ(RowTop(0), 394);
    EXPECT_FLOAT_EQ(view->maxOffset(), 366);
    input().QueuePointerDown({200, 350});
    app.Step(0.02);
    input().QueuePointerMove({200, 380});  // 30 up: past the drag threshold
    app.Step(0.02);
    EXPECT_FLOAT_EQ(view->offset(), 30);
    EXPECT_FLOAT_EQ(RowTop(0), 424);
    input().QueuePointerMove({200, 1000});
    app.Step(0.02);
    EXPECT_FLOAT_EQ(view->offset(), 366);
    input().QueuePointerUp({200, 1000});
    app.Step(0.02);
    // The row pressed first got no click: the gesture was a drag.
    EXPECT_TRUE(clicks.empty());
    input().QueuePointerDown({200, 350});
    input().QueuePointerMove({200, -2000});
    input().QueuePointerUp({200, -2000});
    app.Step(0.02);
    EXPECT_FLOAT_EQ(view->offset(), 0);
}

TEST_F(Scrolling, TheWheelScrollsByItsStep) {
    input().QueueScroll({200, 350}, {0, -2});  // towards the player: further down the list
    app.Step(0.02);
    EXPECT_FLOAT_EQ(view->offset(), 2 * view->wheelStep);
    input().QueueScroll({200, 350}, {0, 5});
    app.Step(0.02);
    EXPECT_FLOAT_EQ(view->offset(), 0);
    // Outside the viewport the wheel does nothing to it.
    input().QueueScroll({600, 350}, {0, -2});
    app.Step(0.02);
    EXPECT_FLOAT_EQ(view->offset(), 0);
}

TEST_F(Scrolling, RowsOutsideTheViewportAreNeitherDrawnNorPressed) {
    const auto list = render::Renderer::Of(app).Build();
    EXPECT_NE(list.Find("row0"), nullptr);
    ASSERT_NE(list.Find("row2"), nullptr);  // half in view: drawn, cut to the viewport
    ASSERT_TRUE(list.Find("row2")->clip);
    EXPECT_FLOAT_EQ(list.Find("row2")->clip->yMin(), 300);
    EXPECT_EQ(list.Find("row3"), nullptr);
    // Row 2 reaches below the viewport; a tap there, under the viewport, is not its.
    Tap({200, 298});
    Tap({200, 301});
    EXPECT_EQ(clicks, (std::vector<std::string>{"row2"}));
}

TEST_F(Scrolling, TheBarShowsWhichPartIsInViewAndHidesWhenAllFits) {
    // 100 of 466 in view: the handle would be that share of the track, but is kept long
    // enough to see and grab; it starts at the track's top.
    EXPECT_FLOAT_EQ(Handle().height, view->minHandle);
    view->minHandle = 10;
    view->Refresh();
    EXPECT_NEAR(Handle().height, 100.0f * 100 / 466, 0.01f);
    EXPECT_FLOAT_EQ(Handle().yMax(), 400);
    view->SetOffset(366);
    EXPECT_FLOAT_EQ(Handle().yMin(), 300);
    for (int i = 2; i < 10; ++i) rows[i]->gameObject().SetActive(false);
    app.Step(0.02);
    EXPECT_FLOAT_EQ(view->offset(), 0);
    EXPECT_FALSE(view->handle->gameObject().activeInHierarchy());
}

// A back end that measures text as FakeMetrics does.
struct MeasuringBackend : render::HeadlessBackend {
    uitest::FakeMetrics metrics;
    ui::FontMetrics* fontMetrics() override { return &metrics; }
};

TEST_F(UiFixture, AWrappingTextAsTallAsItsLinesScrollsInItsViewAndFitsItsRectangle) {
    render::Renderer::Of(app).SetBackend(std::make_shared<MeasuringBackend>());
    GameObject* viewport = ImageAt("viewport", 100, 300, 300, 100);
    auto* view = viewport->AddComponent<ui::ScrollView>();
    auto* content = Element("content", 100, 300, 300, 100, viewport);
    content->AddComponent<ui::ListLayout>();
    view->content = content->GetComponent<ui::RectTransform>();
    GameObject* body = Element("body", 100, 300, 280, 30, content);
    auto* text = body->AddComponent<ui::Text>();
    text->fontSize = 20;  // 10 units a letter: 28 a line of 280
    body->AddComponent<ui::TextHeightFit>();
    const auto heightFor = [&](const std::string& words) {
        text->SetText(words);
        app.RunFrames(2, 0.02);
        return body->GetComponent<ui::RectTransform>()->rect().height;
    };
    // One line, then twenty (27 letters and a space each): 24 units a line, and the padding.
    EXPECT_FLOAT_EQ(heightFor("short"), 24 + 8);
    std::string longText;
    for (int i = 0; i < 20; ++i) longText += "abcdefghijklmnopqrstuvwxyza ";
    EXPECT_FLOAT_EQ(heightFor(longText), 20 * 24 + 8);
    EXPECT_FLOAT_EQ(view->maxOffset(), 6 + 20 * 24 + 8 + 6 - 100);
    // Without fonts to measure with, the height stays what it was.
    render::Renderer::Of(app).SetBackend(std::make_shared<render::HeadlessBackend>());
    EXPECT_FLOAT_EQ(heightFor("short"), 20 * 24 + 8);
}

}  // namespace
