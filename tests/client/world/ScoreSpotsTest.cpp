/*
 * Runs a table of positions through Place, which takes the spot wanted for a new figure and the
 * figures already showing, and returns where it goes.
 */
#include "client/world/ScoreSpots.h"

#include <gtest/gtest.h>

using finshot::ScoreSpots::Place;
using engine::Vec3;

namespace {

TEST(ScoreSpots, FiguresKeepToTheFieldAndStackClearOfEachOther) {
    struct Case {
        const char* what;
        Vec3 wanted;
        std::vector<Vec3> showing;
        Vec3 expected;
    };
    // Rows are 0.6 apart: with figures at 1 and 1.6 the next goes to 2.2. From 2.6 a step up would
    // leave the field, so it goes down to 2.0.
    const Case cases[] = {
        {"a free spot in the field is kept", {1, 1, 0}, {}, {1, 1, 0}},
        {"a catch by a bottom turret shows above its row", {2.8f, -4.5f, 0}, {}, {2.8f, -2.6f, 0}},
        {"a catch at the side edge shows inside", {6.5f, 0, 0}, {}, {5.2f, 0, 0}},
        {"a second win on the first goes a row up", {1, 1, 0}, {{1, 1, 0}}, {1, 1.6f, 0}},
        {"a third goes up again", {1, 1, 0}, {{1, 1, 0}, {1, 1.6f, 0}}, {1, 2.2f, 0}},
        {"at the top, the next goes below", {1, 2.6f, 0}, {{1, 2.6f, 0}}, {1, 2.0f, 0}},
        {"a figure well to the side is no neighbour", {1, 1, 0}, {{3, 1, 0}}, {1, 1, 0}},
    };
    for (const Case& c : cases) {
        const Vec3 at = Place(c.wanted, c.showing);
        EXPECT_NEAR(at.x, c.expected.x, 1e-4) << c.what;
        EXPECT_NEAR(at.y, c.expected.y, 1e-4) << c.what;
    }
}

}  // namespace
