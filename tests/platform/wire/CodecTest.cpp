/*
 * Tests the encoding of typed values, the layer beneath packet framing. A value is written as one
 * type id byte followed by its body, and decoding must give back an equal value of the same type.
 * The tests cover round trips at the edges of the ranges, exact bytes for a few types, the lookup
 * of controller and action in an envelope, and objects the encoder must reject with a WireError.
 */
#include "platform/wire/Codec.h"
#include "platform/wire/WireError.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace platform::wire;
using platform::typed::Array;
using platform::typed::Object;
using platform::typed::Type;
using platform::typed::Value;

TEST(WireCodec, EveryTypeRoundTrips) {
    Object inner;
    inner.PutUtfString("k", "v").PutObject("empty", {});
    Array mixed;
    mixed.AddNull().AddBool(true).AddInt(-1).AddUtfString("é").AddObject(inner).AddArray({});
    // The entries sit at the edges: signed minimums, infinity, the longest short string (32767
    // bytes) and a Text too long for a two-byte length. The NUL is appended as a separate
    // std::string because a literal converted from a char pointer would end at it.
    const std::vector<Value> values = {
        Value::Null(),
        Value::Bool(false),
        Value::Bool(true),
        Value::Byte(255),
        Value::Short(std::numeric_limits<std::int16_t>::min()),
        Value::Int(std::numeric_limits<std::int32_t>::min()),
        Value::Long(std::numeric_limits<std::int64_t>::min()),
        Value::Long(-2),
        Value::Float(-0.15625f),
        Value::Float(std::numeric_limits<float>::infinity()),
        Value::Double(1e300),
        Value::UtfString(""),
        Value::UtfString("fish \xF0\x9F\x90\x9F and NUL " + std::string(1, '\0')),
        Value::UtfString(std::string(32767, 'x')),
        Value::BoolArray({true, false, true}),
        Value::ByteArray({0, 127, 128, 255}),
        Value::ShortArray({-1, 0, 32767}),
        Value::IntArray({1, -2, 3}),
        Value::LongArray({1LL << 62, -(1LL << 62)}),
        Value::FloatArray({1.5f, -2.5f}),
        Value::DoubleArray({0.1, -0.2}),
        Value::UtfStringArray({"a", "", "ü"}),
        Value::NestedArray(mixed),
        Value::NestedObject(inner),
        Value::Text(std::string(70000, 't')),
    };
    for (const auto& v : values) {
        const auto bytes = EncodeValue(v);
        EXPECT_EQ(bytes[0], static_cast<std::uint8_t>(v.type()));
        EXPECT_EQ(DecodeValue(bytes), v) << TypeName(v.type());
    }
    // NaN never equals itself, so it can't go in the table above, where EXPECT_EQ would fail even
    // on a correct decode.
    const Value nan = DecodeValue(EncodeValue(Value::Double(std::nan(""))));
    EXPECT_TRUE(std::isnan(nan.GetDouble()));
}

TEST(WireCodec, LayoutOfScalarsIsBigEndian) {
    EXPECT_EQ(EncodeValue(Value::Long(-2)),
              (std::vector<std::uint8_t>{5, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xfe}));
    EXPECT_EQ(EncodeValue(Value::Float(1.0f)), (std::vector<std::uint8_t>{6, 0x3f, 0x80, 0, 0}));
    EXPECT_EQ(EncodeValue(Value::ByteArray({9})), (std::vector<std::uint8_t>{10, 0, 0, 0, 1, 9}));
    EXPECT_EQ(EncodeValue(Value::Text("a")), (std::vector<std::uint8_t>{20, 0, 0, 0, 1, 'a'}));
    // Id 17, a two-byte count of 1, then the element with its own id: bool (1) holding true (1).
    EXPECT_EQ(EncodeValue(Value::NestedArray(Array().AddBool(true))), (std::vector<std::uint8_t>{17, 0, 1, 1, 1}));
}

TEST(WireCodec, EnvelopeReadsControllerAndActionOfAnyIntegerWidth) {
    Object env;
    // Here a is an int and c a long, and their order is swapped, while the builders send c first
    // as a byte and a as a short. The decoder must look fields up by key and accept wider
    // integers.
    env.PutInt("a", 1005).PutLong("c", 0).PutObject("p", Object().PutByte("dr", 1));
    const Message m = DecodeEnvelope(EncodeObject(env));
    EXPECT_EQ(m.controller, 0);
    EXPECT_EQ(m.action, 1005);
    EXPECT_EQ(m.params.GetByte("dr"), 1);
}

TEST(WireCodec, EncoderRefusesWhatTheWireCannotCarry) {
    auto deep = [] {
        Object o;
        for (int i = 0; i < 100; ++i) {
            Object outer;
            // Moving o into outer and then moving outer back wraps the object one level deeper per
            // pass without copying the growing tree.
            outer.PutObject("o", std::move(o));
            o = std::move(outer);
        }
        return o;
    };
    // Most sizes are one past a limit. Mixed arrays stop at 32767 because their count is read as
    // signed, whereas int arrays can use the full unsigned 16 bits, up to 65535.
    const std::vector<std::pair<const char*, Object>> cases = {
        {"utf string over 32767 bytes", Object().PutUtfString("s", std::string(32768, 'x'))},
        {"key over 255 bytes", Object().PutInt(std::string(256, 'k'), 1)},
        {"string array element too long", Object().PutUtfStringArray("s", {std::string(40000, 'x')})},
        {"array over 32767 elements", Object().PutArray("a", [] {
             Array a;
             for (int i = 0; i < 32768; ++i) a.AddNull();
             return a;
         }())},
        {"int array over 65535 elements", Object().PutIntArray("a", std::vector<std::int32_t>(65536))},
        {"nesting too deep", deep()},
    };
    for (const auto& [name, object] : cases) EXPECT_THROW(EncodeObject(object), WireError) << name;
}
