#include "FakeMetrics.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace engine::ui;

namespace {

TextLayout Lay(const std::string& text, Vec2 box, bool oneLine, float size = 20, TextAnchor align = TextAnchor::UpperLeft) {
    uitest::FakeMetrics metrics;
    TextStyle style;
    style.fontSize = size;
    style.fitOneLine = oneLine;
    style.alignment = align;
    return LayOutText(ParseRichText(text), style, box, metrics);
}

std::string Joined(const TextLayout& t) {
    std::string out;
    for (const auto& line : t.lines) {
        if (!out.empty()) out += "|";
        for (const auto& s : line.segments) out += s.text;
    }
    return out;
}

// At 20 px a character is 10 px wide.
TEST(TextLayout, WrapsAtWordsAndBreaksAtNewlines) {
    const TextLayout t = Lay("aaa bbb ccc\nd", {75, 200}, false);
    EXPECT_EQ(Joined(t), "aaa |bbb ccc|d");
    EXPECT_FLOAT_EQ(t.height, 3 * 24);
    // The last line counts its font size, not its line gap.
    EXPECT_FLOAT_EQ(t.inkHeight(), 2 * 24 + 20);
}

TEST(TextLayout, AWordWiderThanTheBoxStaysWhole) {
    const TextLayout t = Lay("abcdefghij", {50, 100}, false);
    EXPECT_EQ(Joined(t), "abcdefghij");
    EXPECT_FLOAT_EQ(t.width, 100);
}

TEST(TextLayout, OneLineShrinksToAFloorThenEndsInAnEllipsis) {
    struct Case {
        const char* text;
        float boxWidth;
        float scale;
        bool cut;
    };
    // 90% of the box is the room: 100 px of room for the first three.
    const Case cases[] = {
        {"abcdefghij", 200, 1, false},                 // 100 px: fits as it is
        {"abcdefghijkl", 111.2f, 100.0f / 120, false},  // 120 px: shrunk to fit
        {"abcdefghijklmnopqrstuvwxyz", 111.2f, kMinFitScale, true},  // too long even at the floor
    };
    for (const Case& c : cases) {
        const TextLayout t = Lay(c.text, {c.boxWidth, 40}, true);
        SCOPED_TRACE(c.text);
        EXPECT_NEAR(t.scale, c.scale, 0.01f);
        EXPECT_EQ(t.cut, c.cut);
        ASSERT_EQ(t.lines.size(), 1u);
        EXPECT_LE(t.width, c.boxWidth * kFitRoom + 0.5f);
        if (c.cut) {
            EXPECT_EQ(Joined(t).substr(Joined(t).size() - 3), "\u2026");
        }
    }
}

TEST(TextLayout, SmallTextIsNotShrunkBelowTheReadableSize) {
    // 14 px text: the floor is 12 px, not 70% of 14.
    const TextLayout t = Lay("abcdefghijklmnopqrstuvwxyz", {100, 40}, true, 14);
    EXPECT_NEAR(t.scale, kMinFitPixels / 14, 0.01f);
    EXPECT_TRUE(t.cut);
}

TEST(TextLayout, BestFitShrinksAWrappingTextUntilItsLinesFit) {
    uitest::FakeMetrics metrics;
    TextStyle style;
    style.fontSize = 20;
    style.bestFit = true;
    const auto runs = ParseRichText("one two three four five six");
    // At 20 px it takes four lines (92 high); 60 is room for a little less.
    const TextLayout t = LayOutText(runs, style, {100, 60}, metrics);
    EXPECT_LT(t.scale, 1);
    EXPECT_LE(t.inkHeight(), 60.5f);
    // Too much even at the floor: drawn at the floor, and seen not to fit.
    const TextLayout floor = LayOutText(runs, style, {100, 20}, metrics);
    EXPECT_FLOAT_EQ(floor.scale, kMinFitScale);
    EXPECT_GT(floor.inkHeight(), 20);
}

TEST(TextLayout, AlignmentPlacesTheLinesInTheBox) {
    const TextLayout t = Lay("ab", {100, 100}, false, 20, TextAnchor::MiddleCenter);
    ASSERT_EQ(t.lines.size(), 1u);
    EXPECT_FLOAT_EQ(t.lines[0].x, 40);
    EXPECT_FLOAT_EQ(t.lines[0].top, 38);
    const TextLayout r = Lay("ab", {100, 100}, false, 20, TextAnchor::LowerRight);
    EXPECT_FLOAT_EQ(r.lines[0].x, 80);
    EXPECT_FLOAT_EQ(r.lines[0].top, 76);
}

}  // namespace
