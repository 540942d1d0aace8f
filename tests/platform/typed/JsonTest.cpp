/*
 * Checks how JSON text becomes typed objects and arrays and how they are written back. Whole
 * numbers become Int, Long or Double depending on their size, key order is kept both ways, and
 * text that cannot be read as the wanted kind ends in JsonError.
 */
#include "platform/typed/JsonError.h"
#include "platform/typed/Object.h"

#include <gtest/gtest.h>

using namespace platform::typed;

TEST(TypedJson, FromJsonMapsEveryKindOfValue) {
    const Object o = Object::FromJson(R"({
        "small": -5, "edge": 2147483647, "big": 2147483648, "neg": -2147483649,
        "huge": 18446744073709551615, "real": 1.25, "s": "fishs", "t": true, "n": null,
        "nested": {"inner": [1, "two"]},
        "list": [{"id": "a"}, {"id": "b"}]
    })");
    EXPECT_EQ(o.TypeOf("small"), Type::Int);
    EXPECT_EQ(o.GetInt("small"), -5);
    // 2147483647 is the largest 32-bit value, so it stays Int; one more becomes Long, as does
    // -2147483649, one below the smallest.
    EXPECT_EQ(o.TypeOf("edge"), Type::Int);
    EXPECT_EQ(o.TypeOf("big"), Type::Long);
    EXPECT_EQ(o.GetLong("big"), 2147483648LL);
    EXPECT_EQ(o.TypeOf("neg"), Type::Long);
    // 2^64 - 1 does not fit a signed 64-bit integer, so it becomes a Double, which cannot hold all
    // its digits.
    EXPECT_EQ(o.TypeOf("huge"), Type::Double);
    EXPECT_EQ(o.TypeOf("real"), Type::Double);
    EXPECT_EQ(o.GetDouble("real"), 1.25);
    EXPECT_EQ(o.TypeOf("s"), Type::UtfString);
    EXPECT_TRUE(o.GetBool("t"));
    // A null is stored under its key, so HasKey finds it; a missing key would give the type Null
    // as well.
    EXPECT_TRUE(o.HasKey("n"));
    EXPECT_EQ(o.TypeOf("n"), Type::Null);
    EXPECT_EQ(o.GetObject("nested").GetArray("inner").GetUtfString(1), "two");
    const auto rows = o.GetObjectArray("list");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].GetUtfString("id"), "b");
    EXPECT_EQ(o.Keys().front(), "small");
    EXPECT_EQ(o.Keys().back(), "list");

    const Array a = Array::FromJson(R"([{"id": 1}, {"id": 2}])");
    EXPECT_EQ(a.GetObject(1).GetInt("id"), 2);
}

TEST(TypedJson, BadTextThrowsJsonError) {
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"garbage", "not json"},
        {"truncated", R"({"a": [1, 2)"},
        {"trailing comma", R"({"a": 1,})"},
        {"empty", ""},
        {"array where an object is wanted", "[1, 2]"},
        {"nesting too deep", std::string(500, '[') + std::string(500, ']')},
        {"deep objects", [] {
             // Well formed with 100 levels, so only the depth can be refused; 61 levels, the
             // object and its 60 arrays, pass further down.
             std::string s;
             for (int i = 0; i < 100; ++i) s += R"({"a":)";
             s += "1";
             s += std::string(100, '}');
             return s;
         }()},
    };
    for (const auto& [name, text] : cases) EXPECT_THROW(Object::FromJson(text), JsonError) << name;
    EXPECT_THROW(Array::FromJson("{}"), JsonError);
    // Nesting within the limit is fine.
    EXPECT_NO_THROW(Object::FromJson(R"({"a":)" + std::string(60, '[') + std::string(60, ']') + "}"));
}

TEST(TypedJson, ToJsonKeepsOrderAndShowsEveryType) {
    Object inner;
    inner.PutText("t", "x");
    Array arr;
    arr.AddNull().AddBool(false);
    Object o;
    o.PutInt("z", 1)
        .PutFloat("angle", 0.1f)
        .PutLong("l", 5)
        .PutUtfStringArray("ids", {"a"})
        .PutByteArray("raw", {1, 2})
        .PutArray("arr", arr)
        .PutObject("in", inner)
        .PutShort("a", 2);
    // Keys come out in the order they were put, not sorted, bytes as numbers, and 0.1f as 0.1
    // rather than the longer digits of its double value.
    EXPECT_EQ(o.ToJson(),
              R"({"z":1,"angle":0.1,"l":5,"ids":["a"],"raw":[1,2],"arr":[null,false],"in":{"t":"x"},"a":2})");
}

TEST(TypedJson, ToJsonSurvivesInvalidUtf8) {
    Object o;
    // The byte 0xFF never occurs in valid UTF-8; writing such text out must not throw.
    o.PutUtfString("bad", std::string("a\xff", 2));
    EXPECT_NO_THROW(o.ToJson());
}

TEST(TypedJson, RoundTripThroughJson) {
    const std::string text = R"({"fishs":[{"id":"f1","frame":12,"speed":1.5}],"ok":true,"name":"lobby"})";
    // Equal text needs the same key order, no added spaces and numbers that print as they were
    // read: 12 and not 12.0.
    EXPECT_EQ(Object::FromJson(text).ToJson(), text);
}
