/*
 * Feeds short JSON texts to the catalogue parsers and checks both halves of the result: the rows
 * that were kept and the problems that were reported. The expected policy is to lose as little as
 * possible. A bad field leaves its row in place with an empty value, while a repeated key or a row
 * without a key costs that row, and either way a problem is listed. Problems are matched by a
 * fragment of their text, so rewording a parser message can fail these tests.
 */
#include "model/catalogue/CatalogueParse.h"

#include <gtest/gtest.h>

using namespace finshot::model;

namespace {

// True when one problem contains the whole fragment; pieces spread over two problems do not match.
bool Mentions(const std::vector<std::string>& problems, const std::string& text) {
    for (const auto& p : problems)
        if (p.find(text) != std::string::npos) return true;
    return false;
}

}  // namespace

TEST(FishPath, TurnPointsParseAndTruncate) {
    const auto parsed = ParsePathCatalogue(
        R"({"paths":[{"id":"7","initPosition":"-11.5_2.25","initAngel":"-15","Frame":[{"0":"40_90"},{"1":"120.7_-45"}]}]})");
    // ASSERT rather than EXPECT, because the lines below read rows[0] and must not run on an empty
    // list.
    ASSERT_TRUE(parsed.ok());
    ASSERT_EQ(parsed.rows.size(), 1u);
    const FishPath& p = parsed.rows[0];
    EXPECT_EQ(p.initAngel, -15);
    EXPECT_FLOAT_EQ(p.initPosX, -11.5f);
    EXPECT_FLOAT_EQ(p.initPosY, 2.25f);
    // GetX gives the part before the underscore, the step at which the turn starts, and GetY the
    // part after it, the heading to turn to.
    EXPECT_EQ(p.GetX(0), 40);
    EXPECT_EQ(p.GetY(0), 90);
    // The step 120.7 loses its fraction and becomes 120; rounding would give 121.
    EXPECT_EQ(p.GetX(1), 120);
    EXPECT_EQ(p.GetY(1), -45);
    EXPECT_EQ(p.GetX(2), 0);  // past the end
}

TEST(FishPath, BadTurnPointsAreReportedButKept) {
    const auto parsed = ParsePathCatalogue(
        R"({"paths":[{"id":"1","initPosition":"0_0","initAngel":"0","Frame":[{"0":"abc"},{"5":"10_20"}]}]})");
    ASSERT_EQ(parsed.rows.size(), 1u);
    // Both points stay in the path, so the positions of later points do not shift when an earlier
    // one is bad.
    EXPECT_EQ(parsed.rows[0].Count(), 2u);
    EXPECT_EQ(parsed.rows[0].GetX(0), 0);
    EXPECT_TRUE(Mentions(parsed.problems, "turn point 0"));
    // The text 10_20 is well formed; what is wrong is its key, "5" where the second place calls
    // for "1". The problem names the point by its place in the list, not by that key.
    EXPECT_TRUE(Mentions(parsed.problems, "turn point 1"));
}

TEST(CatalogueParse, DuplicatesKeepTheFirstRowAndAreReported) {
    const auto parsed = ParseFishCatalogue(R"({"list":[
        {"type":"cua","speed":0.03,"mutiplie":15,"radius":0.5,"name":"Crab"},
        {"type":"cua","speed":0.09,"mutiplie":99,"radius":0.5,"name":"Other"},
        {"type":"rua","speed":"0.035","mutiplie":"20","radius":0.6,"name":"Turtle"}]})");
    // Three rows go in and two come out: the second "cua" is dropped whole, so neither its speed
    // 0.09 nor its 99 overwrites the first row.
    ASSERT_EQ(parsed.rows.size(), 2u);
    EXPECT_EQ(parsed.rows[0].Type, "cua");
    EXPECT_FLOAT_EQ(parsed.rows[0].Speed, 0.03f);
    EXPECT_EQ(parsed.rows[0].Mutiplie, 15);
    // numbers written as text read as numbers
    EXPECT_EQ(parsed.rows[1].Mutiplie, 20);
    EXPECT_FLOAT_EQ(parsed.rows[1].Speed, 0.035f);
    // Exactly one problem, for the duplicate. The numbers written as text in the third row must
    // not be reported.
    ASSERT_EQ(parsed.problems.size(), 1u);
    EXPECT_TRUE(Mentions(parsed.problems, "\"cua\" seen before"));
}

TEST(CatalogueParse, MalformedInputIsReported) {
    struct Case {
        const char* text;
        const char* problem;
    };
    // The order matters: the check after the loop takes cases[7], the row whose speed is "fast". A
    // case inserted above it shifts that index.
    const Case cases[] = {
        {R"({"list":[{"type":"cua")", "not JSON"},
        {R"({"list":[{"speed":4e447}]})", "not JSON"},  // a number no double holds
        {R"([1,2])", "top level is not an object"},
        {R"({"rows":[]})", "no array \"list\""},
        {R"({"list":{"type":"cua"}})", "no array \"list\""},
        {R"({"list":[5]})", "row 0 dropped: not an object"},
        {R"({"list":[{"speed":1}]})", "row 0 dropped: no key"},
        {R"({"list":[{"type":"cua","speed":"fast","mutiplie":15,"radius":0.5,"name":"Crab"}]})", "\"speed\" is not a number"},
        {R"({"list":[{"type":"cua","speed":1,"mutiplie":15,"name":"Crab"}]})", "\"radius\" is missing"},
        {R"({"list":[{"type":"cua","speed":1,"mutiplie":1e12,"radius":1,"name":"Crab"}]})", "out of range"},
    };
    for (const auto& c : cases) {
        const auto parsed = ParseFishCatalogue(c.text);
        // Checks for the expected fragment among the problems, not for an exact list, so a case
        // may report more than one. The input is printed on failure to tell the cases apart.
        EXPECT_TRUE(Mentions(parsed.problems, c.problem)) << c.text;
    }
    // a row with a bad field is kept with the empty value
    const auto kept = ParseFishCatalogue(cases[7].text);
    ASSERT_EQ(kept.rows.size(), 1u);
    EXPECT_FLOAT_EQ(kept.rows[0].Speed, 0.0f);
}

TEST(CatalogueParse, BulletsAndResponseCodes) {
    const auto bullets = ParseBulletCatalogue(R"({"list":[{"id":"bullet100","cost":100,"speed":0.3}]})");
    ASSERT_TRUE(bullets.ok());
    // For bullets the JSON key "id" fills Type, whereas fish rows fill it from "type".
    EXPECT_EQ(bullets.rows[0].Type, "bullet100");
    EXPECT_EQ(bullets.rows[0].Cost, 100);

    const auto codes = ParseResponseCodes(
        R"({"codes":[{"code":"room_failed_101","message":"Need gem diamonds","gem":1,"flag":true},{"code":"x"}]})");
    // The code "x" has no message, yet its row is kept; the gap shows up as a problem only.
    ASSERT_EQ(codes.rows.size(), 2u);
    EXPECT_EQ(codes.rows[0].fields.at("gem"), "1");  // every key as text
    EXPECT_EQ(codes.rows[0].fields.at("flag"), "true");
    EXPECT_EQ(codes.rows[0].fields.at("message"), "Need gem diamonds");
    EXPECT_TRUE(Mentions(codes.problems, "(x): no \"message\""));
}

TEST(CatalogueParse, QuestRequirementIsUnescapedAndSplit) {
    // In a raw string the two backslashes reach the JSON reader as written, and it turns them into
    // one. The parser is then left with a backslash before the underscore, which it must remove to
    // get cua_20 before splitting that into cua and 20.
    const auto quests = ParseQuestCatalogue(R"({"list":[
        {"id":"a","content":"Catch crabs","requiment":"cua\\_20","reward":3000,"reward_type":"gem"},
        {"id":"quest","content":"Finish","requiment":"quest_3","reward":1,"reward_type":"gold","progress":1,"target":3},
        {"id":"b","content":"Bad","requiment":"cua","reward":1,"reward_type":"gem"}]})");
    ASSERT_EQ(quests.rows.size(), 3u);
    EXPECT_EQ(quests.rows[0].requiment, "cua_20");
    EXPECT_EQ(quests.rows[0].reqType, "cua");
    EXPECT_EQ(quests.rows[0].reqValue, 20);
    EXPECT_EQ(quests.rows[1].reqType, "quest");
    EXPECT_EQ(quests.rows[1].progress, 1);
    EXPECT_EQ(quests.rows[1].target, 3);
    // The row carries no "status", so the field must read 0.
    EXPECT_EQ(quests.rows[1].status, 0);
    // Without an underscore there is no value to read: the row stays with 0, and the problem names
    // it by its id.
    EXPECT_EQ(quests.rows[2].reqValue, 0);
    EXPECT_TRUE(Mentions(quests.problems, "(b): \"requiment\" is not \"type_value\""));
}

TEST(CatalogueParse, SnapshotFish) {
    const auto fish = ParseFishSnapshot(R"({"fishs":[
        {"id":"f1","type":"cua","path":"3","frame":120,"init":"1.5_-2","speedbonus":"0.01","speed":0.03},
        {"id":"f1","type":"rua","path":"4","frame":0,"init":"0_0","speedbonus":0,"speed":0.03}]})");
    // Snapshot rows are keyed by "id", so the second f1 is dropped even though its type differs.
    // "init" holds both coordinates: 1.5_-2 becomes posX 1.5 and posY -2.
    ASSERT_EQ(fish.rows.size(), 1u);
    EXPECT_EQ(fish.rows[0].type, "cua");
    EXPECT_EQ(fish.rows[0].frame, 120);
    EXPECT_FLOAT_EQ(fish.rows[0].posX, 1.5f);
    EXPECT_FLOAT_EQ(fish.rows[0].posY, -2.0f);
    EXPECT_FLOAT_EQ(fish.rows[0].speedbonus, 0.01f);
    EXPECT_EQ(fish.problems.size(), 1u);
}
