/*
 * Checks the typed containers directly: what is put under a key or index comes back through the
 * getter of its type or a related one. A getter that cannot serve the stored type gives an empty
 * value and logs the mismatch, while a missing key gives the same empty value and logs nothing.
 * The tests capture the log to tell the two apart.
 */
#include "platform/typed/Object.h"

#include "platform/log/Log.h"

#include <gtest/gtest.h>

#include <limits>

using namespace platform::typed;

// Several values need the full width of their type: 200 only fits an unsigned byte, -70000 needs
// more than 16 bits and 1 << 40 more than 32. The floating-point values are exact in binary, so
// they can be compared for equality.
TEST(TypedObject, PutAndGetEveryTypeKeepingInsertionOrder) {
    Array nested;
    nested.AddInt(7).AddUtfString("x");
    Object inner;
    inner.PutBool("ok", true);

    Object o;
    o.PutNull("n")
        .PutBool("b", true)
        .PutByte("y", 200)
        .PutShort("s", -3)
        .PutInt("i", -70000)
        .PutLong("l", 1LL << 40)
        .PutFloat("f", 1.5f)
        .PutDouble("d", 2.25)
        .PutUtfString("u", "héllo")
        .PutText("t", "long text")
        .PutBoolArray("ba", {true, false})
        .PutByteArray("ya", {1, 2, 255})
        .PutShortArray("sa", {-1, 2})
        .PutIntArray("ia", {3, -4})
        .PutLongArray("la", {1LL << 50})
        .PutFloatArray("fa", {0.5f})
        .PutDoubleArray("da", {0.25})
        .PutUtfStringArray("ua", {"a", "b"})
        .PutArray("arr", nested)
        .PutObject("obj", inner);

    EXPECT_EQ(o.Size(), 20u);
    EXPECT_EQ(o.Keys().front(), "n");
    EXPECT_EQ(o.Keys().back(), "obj");
    EXPECT_EQ(o.TypeOf("t"), Type::Text);
    EXPECT_TRUE(o.GetBool("b"));
    EXPECT_EQ(o.GetByte("y"), 200);
    EXPECT_EQ(o.GetShort("s"), -3);
    EXPECT_EQ(o.GetInt("i"), -70000);
    EXPECT_EQ(o.GetLong("l"), 1LL << 40);
    EXPECT_EQ(o.GetFloat("f"), 1.5f);
    EXPECT_EQ(o.GetDouble("d"), 2.25);
    EXPECT_EQ(o.GetUtfString("u"), "héllo");
    EXPECT_EQ(o.GetText("t"), "long text");
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(o.GetBoolArray("ba"), (std::vector<bool>{true, false}));
    EXPECT_EQ(o.GetByteArray("ya"), (std::vector<std::uint8_t>{1, 2, 255}));
    EXPECT_EQ(o.GetShortArray("sa"), (std::vector<std::int16_t>{-1, 2}));
    EXPECT_EQ(o.GetIntArray("ia"), (std::vector<std::int32_t>{3, -4}));
    EXPECT_EQ(o.GetLongArray("la"), (std::vector<std::int64_t>{1LL << 50}));
    EXPECT_EQ(o.GetFloatArray("fa"), (std::vector<float>{0.5f}));
    EXPECT_EQ(o.GetDoubleArray("da"), (std::vector<double>{0.25}));
    EXPECT_EQ(o.GetUtfStringArray("ua"), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(o.GetArray("arr").GetInt(0), 7);
    EXPECT_EQ(o.GetArray("arr").GetUtfString(1), "x");
    EXPECT_TRUE(o.GetObject("obj").GetBool("ok"));

    // Putting an existing key replaces the value where it stands.
    o.PutInt("n", 5);
    // The key held a Null before, so the type changes with the value while its place and the count
    // stay.
    EXPECT_EQ(o.Size(), 20u);
    EXPECT_EQ(o.Keys().front(), "n");
    EXPECT_EQ(o.GetInt("n"), 5);
}

TEST(TypedObject, MissingKeysGiveEmptyValuesQuietly) {
    // Catches the log lines written while it lives, so it must come before the reads.
    finshot::log::Capture log;
    const Object o;
    EXPECT_FALSE(o.HasKey("x"));
    EXPECT_EQ(o.GetInt("x"), 0);
    EXPECT_EQ(o.GetLong("x"), 0);
    EXPECT_FALSE(o.GetBool("x"));
    EXPECT_EQ(o.GetDouble("x"), 0.0);
    EXPECT_EQ(o.GetUtfString("x"), "");
    EXPECT_TRUE(o.GetUtfStringArray("x").empty());
    EXPECT_TRUE(o.GetObject("x").Empty());
    EXPECT_TRUE(o.GetObjectArray("x").empty());
    // A missing key reports the same type as a stored null; HasKey tells them apart.
    EXPECT_EQ(o.TypeOf("x"), Type::Null);
    EXPECT_TRUE(log.Lines().empty());
}

// One read of a value stored under "k"; logsMismatch says whether that read must leave a log line
// with the key in quotes.
struct ReadCase {
    const char* name;
    Value stored;
    std::function<bool(const Object&)> readsAsExpected;
    bool logsMismatch;
};

TEST(TypedObject, GettersConvertRelatedTypesAndLogOthers) {
    // Whole numbers convert as long as the value fits: Long 99 reads as int, but 1 << 33 as int
    // and -1 as byte give 0 and a log line. Float widens to double, but a double is not narrowed,
    // not even 0.5, which a float holds exactly. Text and utf strings serve for each other, the
    // string "12" is not parsed into a number, and a stored null, unlike a missing key, is logged.
    const std::vector<ReadCase> cases = {
        {"short as int", Value::Short(-12), [](const Object& o) { return o.GetInt("k") == -12; }, false},
        {"byte as long", Value::Byte(250), [](const Object& o) { return o.GetLong("k") == 250; }, false},
        {"long in range as int", Value::Long(99), [](const Object& o) { return o.GetInt("k") == 99; }, false},
        {"long too big for int", Value::Long(1LL << 33), [](const Object& o) { return o.GetInt("k") == 0; }, true},
        {"negative int as byte", Value::Int(-1), [](const Object& o) { return o.GetByte("k") == 0; }, true},
        {"float as double", Value::Float(0.5f), [](const Object& o) { return o.GetDouble("k") == 0.5; }, false},
        {"double as float", Value::Double(0.5), [](const Object& o) { return o.GetFloat("k") == 0.0f; }, true},
        {"text as utf", Value::Text("t"), [](const Object& o) { return o.GetUtfString("k") == "t"; }, false},
        {"utf as text", Value::UtfString("u"), [](const Object& o) { return o.GetText("k") == "u"; }, false},
        {"utf as int", Value::UtfString("12"), [](const Object& o) { return o.GetInt("k") == 0; }, true},
        {"int as bool", Value::Int(1), [](const Object& o) { return !o.GetBool("k"); }, true},
        {"int as utf", Value::Int(1), [](const Object& o) { return o.GetUtfString("k").empty(); }, true},
        {"null as object", Value::Null(), [](const Object& o) { return o.GetObject("k").Empty(); }, true},
        {"int array as utf array", Value::IntArray({1}),
         [](const Object& o) { return o.GetUtfStringArray("k").empty(); }, true},
    };
    for (const auto& c : cases) {
        // A new capture for each case keeps one case's log lines from counting for the next.
        finshot::log::Capture log;
        Object o;
        o.Put("k", c.stored);
        EXPECT_TRUE(c.readsAsExpected(o)) << c.name;
        EXPECT_EQ(log.Contains("'k'"), c.logsMismatch) << c.name;
    }
}

TEST(TypedObject, GetObjectArraySkipsElementsThatAreNotObjects) {
    Object a, b;
    a.PutInt("id", 1);
    b.PutInt("id", 2);
    Array list;
    list.AddObject(a).AddInt(3).AddObject(b);
    Object o;
    o.PutArray("list", list);
    // The 3 is left out and not turned into an empty object, so the object with id 2 moves from
    // index 2 to index 1.
    const auto rows = o.GetObjectArray("list");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].GetInt("id"), 1);
    EXPECT_EQ(rows[1].GetInt("id"), 2);
}

TEST(TypedObject, LargeObjectsFindRemoveAndCopy) {
    Object o;
    for (int i = 0; i < 100; ++i) o.PutInt("key" + std::to_string(i), i);
    EXPECT_EQ(o.GetInt("key73"), 73);
    EXPECT_TRUE(o.Remove("key10"));
    EXPECT_FALSE(o.HasKey("key10"));
    EXPECT_EQ(o.GetInt("key99"), 99);  // positions after the removed key still resolve
    // Later keys move up by one: key11 takes position 10.
    EXPECT_EQ(o.Keys()[10], "key11");

    Object copy = o;
    copy.PutInt("key99", -1);
    // Both sides change after the copy, so values shared between them would show in one or the
    // other.
    o.PutInt("extra", 1);
    EXPECT_EQ(o.GetInt("key99"), 99);
    EXPECT_EQ(copy.GetInt("key99"), -1);
    EXPECT_FALSE(copy.HasKey("extra"));
    // Starts after the removed key10; key99 is the one changed in the copy.
    for (int i = 11; i < 100; ++i) ASSERT_EQ(copy.GetInt("key" + std::to_string(i)), i == 99 ? -1 : i);
}

TEST(TypedObject, EqualityIgnoresKeyOrderButNotTypes) {
    Object a, b, c;
    a.PutInt("x", 1).PutUtfString("y", "s");
    b.PutUtfString("y", "s").PutInt("x", 1);
    // The same number as a Short, so c differs from a by type alone.
    c.PutShort("x", 1).PutUtfString("y", "s");
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

TEST(TypedArray, OutOfRangeReadsAreEmpty) {
    finshot::log::Capture log;
    Array a;
    a.AddInt(1);
    EXPECT_EQ(a.GetInt(5), 0);
    EXPECT_EQ(a.TypeAt(5), Type::Null);
    EXPECT_EQ(a.GetUtfString(0), "");
    // An array element has no key, so the log names it by its index in brackets.
    EXPECT_TRUE(log.Contains("'[0]' is int, read as utf string"));
}
