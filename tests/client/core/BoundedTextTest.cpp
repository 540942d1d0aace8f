/*
 * Exercises labels that show an observable value in a Text on the same GameObject. Binding draws
 * the value at once and subscribes to the holder, and later changes redraw the text until the
 * label is bound elsewhere or destroyed. A holder given before the label is created or activated
 * is kept and bound at that point. Several tests count the holder's handlers, where one handler is
 * always its own default.
 */
#include "ClientTest.h"

#include "client/core/BoundedTextFloat.h"
#include "client/core/BoundedTextInt.h"
#include "client/core/BoundedTextString.h"
#include "client/core/Config.h"
#include "client/core/Range.h"
#include "engine/ui/Text.h"

using namespace finshot;

namespace {

class BoundedTextTest : public test::ClientTest {
protected:
    // The Text is added before the label, and the text field moves to the newest label's Text, so
    // a test with two labels must keep its own pointer to the first one's.
    template <class Label>
    Label* MakeLabel() {
        auto* go = engine::GameObject::Create("label");
        text = go->AddComponent<engine::ui::Text>();
        return go->AddComponent<Label>();
    }
    engine::ui::Text* text = nullptr;
};

TEST_F(BoundedTextTest, ShowsAtOnceFollowsChangesAndIgnoresEqualAssignments) {
    auto* label = MakeLabel<BoundedTextInt>();
    auto h = MakeObservable<int>(3);
    label->BoundedValue(h);
    EXPECT_EQ(text->text(), "3");
    h->SetValue(12);
    EXPECT_EQ(text->text(), "12");
    // Writing over the Text directly makes a redraw visible: had the equal assignment drawn again,
    // "12" would have replaced this.
    text->SetText("scribbled");
    h->SetValue(12);  // no change: no redraw
    EXPECT_EQ(text->text(), "scribbled");
}

TEST_F(BoundedTextTest, SessionGemShowsZeroBeforeSignIn) {
    auto* label = MakeLabel<BoundedTextInt>();
    label->SetBoundedValue(Session::Gem);
    EXPECT_EQ(text->text(), "0");
}

TEST_F(BoundedTextTest, StopsFollowingAfterRebindingOrDestruction) {
    auto* label = MakeLabel<BoundedTextString>();
    auto first = MakeObservable<std::string>("one");
    auto second = MakeObservable<std::string>("two");
    label->BoundedValue(first);
    label->BoundedValue(second);
    EXPECT_EQ(text->text(), "two");
    first->SetValue("changed");
    EXPECT_EQ(text->text(), "two");
    EXPECT_EQ(first->OnAfterChange.Count(), 1u);  // only the do-nothing handler is left

    engine::Destroy(&label->gameObject());
    // The count is read after a step, by which time the destroyed label has to have unsubscribed.
    app.Step(0.016);
    EXPECT_EQ(second->OnAfterChange.Count(), 1u);
    second->SetValue("after");  // must not reach the destroyed label
}

TEST_F(BoundedTextTest, SetBoundedValueBeforeCreationBindsWhenCreated) {
    auto h = MakeObservable<int>(41);
    BoundedTextInt* label = nullptr;
    {
        // While this scope is open the new components are not yet created, so SetBoundedValue can
        // only remember the holder. Closing the scope creates them, and the binding and first
        // drawing happen then.
        engine::App::CreationScope scope(app);
        auto* go = engine::GameObject::Create("label");
        text = go->AddComponent<engine::ui::Text>();
        label = go->AddComponent<BoundedTextInt>();
        label->SetBoundedValue(h);
        EXPECT_EQ(label->BoundedValue(), nullptr);  // not created yet
        EXPECT_EQ(h->OnAfterChange.Count(), 1u);
    }
    EXPECT_EQ(label->BoundedValue(), h);
    EXPECT_EQ(text->text(), "41");
    h->SetValue(42);
    EXPECT_EQ(text->text(), "42");
}

TEST_F(BoundedTextTest, InactiveLabelBindsWhenFirstActivated) {
    auto* go = engine::GameObject::Create("label");
    // An inactive object delays creation just as the scope above does, so the text stays empty
    // until the first activation.
    go->SetActive(false);
    text = go->AddComponent<engine::ui::Text>();
    auto* label = go->AddComponent<BoundedTextInt>();
    auto h = MakeObservable<int>(5);
    label->SetBoundedValue(h);
    EXPECT_EQ(text->text(), "");
    go->SetActive(true);
    EXPECT_EQ(text->text(), "5");
}

TEST_F(BoundedTextTest, CopyOfABoundLabelFollowsTheSameHolder) {
    auto* label = MakeLabel<BoundedTextInt>();
    auto h = MakeObservable<int>(1);
    label->BoundedValue(h);
    // The copy has to subscribe for itself to the same holder; one SetValue must then reach both
    // labels.
    auto* copy = engine::Instantiate(label->gameObject());
    auto* copyText = copy->GetComponent<engine::ui::Text>();
    h->SetValue(2);
    EXPECT_EQ(copyText->text(), "2");
    EXPECT_EQ(text->text(), "2");
}

TEST_F(BoundedTextTest, FormattableLabelsUseTheirFormat) {
    struct Case {
        int value;
        std::string format;
        bool money;
        std::string shown;
    };
    for (const auto& c : std::vector<Case>{{1234567, "N0", true, "1,234,567"},
                                           {1234567, "N0", false, "1,234,567"},
                                           {-5000, "N0", true, "-5,000"},
                                           {999, "N0", true, "999"},
                                           {1234567, "", true, "1234567"}}) {
        SCOPED_TRACE(c.format + " " + std::to_string(c.value));
        auto* label = MakeLabel<BoundedTextInt>();
        // Format and provider are set before binding, because binding draws the text with whatever
        // format the label has at that moment.
        label->FormatSpecifier = c.format;
        if (c.money) label->FormatProvider = Config::MoneyFormat();
        label->BoundedValue(MakeObservable<int>(c.value));
        EXPECT_EQ(text->text(), c.shown);
    }
    auto* f = MakeLabel<BoundedTextFloat>();
    f->BoundedValue(MakeObservable<float>(12.5f));
    EXPECT_EQ(text->text(), "12.5");
    f->FormatSpecifier = "N0";
    // The new format shows up with this new binding, which draws again.
    f->BoundedValue(MakeObservable<float>(2.5f));
    EXPECT_EQ(text->text(), "3");  // midpoints away from zero
}

TEST(RangeText, ShowsMinAndMax) {
    EXPECT_EQ((Range<float>{1.5f, 3.0f}.ToString()), "(Min:1.5, Max:3)");
    EXPECT_EQ((Range<int>{-2, 7}.ToString()), "(Min:-2, Max:7)");
}

}  // namespace
