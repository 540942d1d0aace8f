/*
 * Builds small canvases, runs the layout checker over them and compares what it reports. A test
 * places elements through the helpers, then Findings steps the app, builds the draw list and turns
 * the findings into "kind path" strings. Table cases pair one scene with the strings expected from
 * it; scrolling lists and object paths have tests of their own. Creation order matters throughout,
 * since a later sibling is drawn over an earlier one.
 */
#include "FakeMetrics.h"
#include "UiFixture.h"

#include "engine/render/LayoutCheck.h"
#include "engine/ui/ListLayout.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"

#include <cctype>
#include <functional>

using namespace engine;
using uitest::UiFixture;

namespace {

// The helpers are public because the case builders are lambdas outside the class and reach them
// through a LayoutCheck reference.
class LayoutCheck : public UiFixture {
public:
    using UiFixture::Element;
    // Dark, so white texts over them read.
    GameObject* ImageAt(const std::string& name, float x, float y, float w, float h, GameObject* parent = nullptr) {
        GameObject* go = UiFixture::ImageAt(name, x, y, w, h, parent);
        go->GetComponent<ui::Image>()->color = {0.1f, 0.15f, 0.3f, 1};
        return go;
    }
    // Leaves the button without a caption, which is itself a finding unless iconOnly is set; use
    // CaptionedButton where the caption is not the point.
    ui::Button* ButtonAt(const std::string& name, float x, float y, float w, float h) {
        ui::Button* b = UiFixture::ButtonAt(name, x, y, w, h);
        b->GetComponent<ui::Image>()->color = {0.1f, 0.15f, 0.3f, 1};
        return b;
    }

    ui::Text* LabelAt(const std::string& name, float x, float y, float w, float h, const std::string& text,
                      GameObject* parent = nullptr) {
        auto* t = Element(name, x, y, w, h, parent)->AddComponent<ui::Text>();
        t->SetText(text);
        t->fontSize = 20;  // 10 px a character, 24 px a line
        return t;
    }
    // The label is a child of the button, yet its position is still given in canvas coordinates,
    // hence x + 5 and not 5.
    ui::Button* CaptionedButton(const std::string& name, float x, float y, float w, float h) {
        auto* b = ButtonAt(name, x, y, w, h);
        LabelAt("Text", x + 5, y + 5, w - 10, h - 10, "OK", &b->gameObject())->alignment = ui::TextAnchor::MiddleCenter;
        return b;
    }
    std::vector<std::string> Findings() {
        // The frame has to run before the draw list is built: list rows are created at 0, 0 and
        // get their places from the layout.
        app.Step(0.02);
        uitest::FakeMetrics metrics;
        std::vector<std::string> out;
        for (const auto& f : render::CheckLayout(app, render::Renderer::Of(app).Build(), metrics))
            out.push_back(f.kind + " " + f.path);
        return out;
    }
};

using Strings = std::vector<std::string>;

// The text in what also becomes the test's name. An empty expected list means that no finding of
// any kind may appear.
struct Case {
    const char* what;
    std::function<void(LayoutCheck&)> build;
    Strings expected;
};

class LayoutCheckCases : public LayoutCheck, public ::testing::WithParamInterface<Case> {};

// Each fixture shows one fault (or a near miss that is none).
const Case kCases[] = {
    {"a text that fits", [](LayoutCheck& t) { t.LabelAt("name", 10, 10, 200, 30, "guest123"); }, {}},
    {"a text wrapping past its bottom",
     [](LayoutCheck& t) { t.LabelAt("rules", 10, 300, 100, 30, "first line then the last line"); },
     {"text-overflow Canvas/rules"}},
    {"a word wider than its label", [](LayoutCheck& t) { t.LabelAt("place", 10, 10, 50, 30, "2guest123"); },
     {"text-overflow Canvas/place"}},
    {"a text under a picture drawn after it",
     [](LayoutCheck& t) {
         t.LabelAt("text", 100, 100, 200, 30, "hello");
         t.ImageAt("back", 90, 90, 220, 50);
     },
     {"covered Canvas/text"}},
    {"a text over its background",
     [](LayoutCheck& t) {
         // The same rectangles as in the case before, created in the opposite order: only the
         // drawing order makes the difference.
         t.ImageAt("back", 90, 90, 220, 50);
         t.LabelAt("text", 100, 100, 200, 30, "hello");
     },
     {}},
    {"a veil meant to lie over a text",
     [](LayoutCheck& t) {
         t.LabelAt("text", 100, 100, 200, 30, "hello");
         // Covers the text just as the reported picture does; the ornament flag alone keeps it out
         // of the findings.
         t.ImageAt("veil", 90, 90, 220, 50)->GetComponent<ui::Image>()->ornament = true;
     },
     {}},
    {"a label's empty room may overlap, its glyphs may not",
     [](LayoutCheck& t) {
         t.LabelAt("left", 100, 100, 300, 30, "abc");  // glyphs end at 130
         // Starts at 200, inside the label's rectangle (100 to 400) but 70 px past its last glyph.
         t.ImageAt("icon", 200, 100, 30, 30);
     },
     {}},
    {"a place that touches the name after it",
     [](LayoutCheck& t) {
         t.LabelAt("place", 100, 100, 20, 30, "2");  // glyphs end at 110
         t.LabelAt("name", 111, 100, 200, 30, "guest");
     },
     {"texts-touch Canvas/name"}},
    {"a place a space before the name",
     [](LayoutCheck& t) {
         t.LabelAt("place", 100, 100, 20, 30, "2");
         // The gap is 118 - 110 = 8 px, less than one 10 px character, and already passes; the 1
         // px gap above does not.
         t.LabelAt("name", 118, 100, 200, 30, "guest");
     },
     {}},
    {"white text on a yellow bar",
     [](LayoutCheck& t) {
         t.ImageAt("bar", 90, 90, 220, 50)->GetComponent<ui::Image>()->color = {1, 0.82f, 0.25f, 1};
         t.LabelAt("text", 100, 100, 200, 30, "12/20");
     },
     {"faint-text Canvas/text"}},
    {"white text on the dark part of a bar filled a tenth",
     [](LayoutCheck& t) {
         t.ImageAt("track", 90, 90, 220, 50);
         auto* fill = t.ImageAt("fill", 90, 90, 220, 50)->GetComponent<ui::Image>();
         fill->color = {1, 0.82f, 0.25f, 1};
         // A tenth of 220 is 22 px, so the yellow stays clear of the glyphs at 150 to 190 although
         // the fill's full rectangle lies under them.
         fill->fillAmount = 0.1f;
         t.LabelAt("text", 150, 100, 100, 30, "2/20");
     },
     {}},
    {"two buttons over each other",
     [](LayoutCheck& t) {
         // The buttons share 180 to 220. The centred "OK" is 20 px wide and spans 150 to 170, so
         // the caption is not reported, only the button under it and the control over it.
         t.CaptionedButton("today", 100, 100, 120, 50);
         t.CaptionedButton("week", 180, 100, 120, 50);
     },
     // today's caption ends before week begins: only the buttons meet.
     {"covered Canvas/today", "controls-overlap Canvas/week"}},
    {"two buttons side by side",
     [](LayoutCheck& t) {
         t.CaptionedButton("today", 100, 100, 120, 50);
         // Begins at 220, exactly where the first ends: a shared edge is no overlap.
         t.CaptionedButton("week", 220, 100, 120, 50);
     },
     {}},
    {"a button partly off the screen", [](LayoutCheck& t) { t.CaptionedButton("badge", 1240, 300, 60, 40); },
     {"off-canvas Canvas/badge"}},
    {"a button parked out of sight", [](LayoutCheck& t) { t.CaptionedButton("badge", 1400, 800, 60, 40); }, {}},
    {"a button without a caption", [](LayoutCheck& t) { t.ButtonAt("phrase", 100, 100, 120, 50); },
     {"empty-caption Canvas/phrase"}},
    {"an icon button", [](LayoutCheck& t) { t.ButtonAt("close", 100, 100, 50, 50)->iconOnly = true; }, {}},
    {"a list whose rows run past it",
     [](LayoutCheck& t) {
         auto* list = t.Element("rows", 100, 300, 300, 100);
         list->AddComponent<ui::ListLayout>();
         // Three rows of 40 need 120 units before any spacing, more than the list's 100.
         for (int i = 0; i < 3; ++i) t.Element("row", 0, 0, 280, 40, list);
     },
     {"list-overflow Canvas/rows"}},
    {"what lies under a full-screen backdrop is out of view",
     [](LayoutCheck& t) {
         // Would overflow if seen: 29 characters in a 100 px box wrap to three lines, far over 30
         // px. The opaque backdrop drawn next hides it, so neither the overflow nor the covering
         // is reported.
         t.LabelAt("rules", 10, 10, 100, 30, "first line then the last line");
         t.ImageAt("dim", 0, 0, 1280, 720);
         t.CaptionedButton("ok", 500, 300, 100, 50);
     },
     {}},
};

INSTANTIATE_TEST_SUITE_P(Screens, LayoutCheckCases, ::testing::ValuesIn(kCases),
                         [](const auto& info) {
                             // GoogleTest accepts only letters, digits and underscores here and
                             // needs unique names, so two cases must not differ in punctuation
                             // alone. The cast matters because isalnum is undefined for negative
                             // char values.
                             std::string name;
                             for (const char* c = info.param.what; *c; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return name;
                         });

TEST_P(LayoutCheckCases, FindsWhatIsWrong) {
    GetParam().build(*this);
    // Compares whole lists, so an extra finding or a different order fails too.
    EXPECT_EQ(Findings(), GetParam().expected);
}

TEST_F(LayoutCheck, ARowOfAScrollingListIsJudgedOnlyWhereItIsSeen) {
    auto* viewport = Element("viewport", 100, 300, 300, 100);
    auto* view = viewport->AddComponent<ui::ScrollView>();
    auto* content = Element("rows", 0, 0, 300, 100, viewport);
    content->AddComponent<ui::ListLayout>();
    view->content = content->GetComponent<ui::RectTransform>();
    // Five rows of 40 need at least 200 units in a 100 unit viewport; without the scroll view this
    // would be an overflowing list.
    for (int i = 0; i < 5; ++i) {
        auto* row = ImageAt("row", 0, 0, 280, 40, content);
        LabelAt("title", 0, 0, 200, 30, "mail", row);
    }
    // Rows cut by the viewport's edge are neither off the screen nor covered, and the list
    // scrolls, so it does not overflow.
    EXPECT_EQ(Findings(), Strings{});
}

TEST(ObjectPath, NamesRowsOfTheSameNameByTheirPlace) {
    App app;
    // Plain objects are enough, with no canvas component and no frame run: the path comes from the
    // hierarchy.
    auto* root = GameObject::Create("Canvas");
    auto* list = GameObject::Create("list", root);
    GameObject::Create("header", list);
    auto* hidden = GameObject::Create("row", list);
    hidden->SetActive(false);
    auto* row = GameObject::Create("row", list);
    auto* title = GameObject::Create("title", row);
    // Counted from zero, the shown row is child 2 of the list, after header and the hidden row, so
    // @1 is not its plain child index. The number replaces the row's name, while title keeps its
    // own.
    EXPECT_EQ(render::ObjectPath(*title), "Canvas/list/@1/title");
    EXPECT_EQ(render::ObjectPath(*list), "Canvas/list");
}

}  // namespace
