// JSON in and out for typed objects and arrays.
#include "platform/typed/JsonError.h"
#include "platform/typed/Value.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cstdlib>
#include <limits>

namespace platform::typed {

namespace {

using Json = nlohmann::ordered_json;

// Declared ahead because arrays, objects and values convert each other recursively; the depth
// limit in Parse is what bounds that recursion.
Value FromJsonValue(const Json& j);

Array ArrayFromJson(const Json& j) {
    Array out;
    out.Reserve(j.size());
    for (const auto& item : j) out.Add(FromJsonValue(item));
    return out;
}

Object ObjectFromJson(const Json& j) {
    Object out;
    // Put keeps the order of the text, since ordered_json iterates its keys as they were inserted.
    for (const auto& [key, item] : j.items()) out.Put(key, FromJsonValue(item));
    return out;
}

// Picks the narrowest of Int, Long and Double that suits a number. The parser reports negative
// integers as number_integer and the others as number_unsigned, so both cases need the range
// check: -5 becomes Int and 3000000000 becomes Long.
Value FromJsonValue(const Json& j) {
    switch (j.type()) {
        case Json::value_t::null: return Value::Null();
        case Json::value_t::boolean: return Value::Bool(j.get<bool>());
        case Json::value_t::number_integer: {
            const auto n = j.get<std::int64_t>();
            if (n >= std::numeric_limits<std::int32_t>::min() && n <= std::numeric_limits<std::int32_t>::max())
                return Value::Int(static_cast<std::int32_t>(n));
            return Value::Long(n);
        }
        case Json::value_t::number_unsigned: {
            const auto n = j.get<std::uint64_t>();
            if (n <= static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()))
                return Value::Int(static_cast<std::int32_t>(n));
            if (n <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
                return Value::Long(static_cast<std::int64_t>(n));
            // From 9223372036854775808 up the number no longer fits a signed Long, so it becomes a
            // Double and may lose its low digits.
            return Value::Double(static_cast<double>(n));
        }
        case Json::value_t::number_float: return Value::Double(j.get<double>());
        case Json::value_t::string: return Value::UtfString(j.get<std::string>());
        // A list such as [1,2] becomes a nested Array of Int values, not an IntArray, so it has to
        // be read with GetArray; GetIntArray would give an empty list.
        case Json::value_t::array: return Value::NestedArray(ArrayFromJson(j));
        case Json::value_t::object: return Value::NestedObject(ObjectFromJson(j));
        case Json::value_t::binary:
        case Json::value_t::discarded: break;
    }
    return Value::Null();
}

Json Parse(std::string_view text) {
    // The callback sees the depth of every token, so hostile nesting stops before the tree grows.
    Json::parser_callback_t limit = [](int depth, Json::parse_event_t, Json&) {
        // The outermost container starts at depth 0, so a value inside 64 containers passes and
        // one inside 65 throws. JsonError does not derive from Json::exception, so the catch below
        // lets it through unchanged.
        if (depth > kMaxNesting) throw JsonError("JSON nests deeper than " + std::to_string(kMaxNesting) + " levels");
        // Returning false would drop the element from the tree instead of keeping it.
        return true;
    };
    try {
        return Json::parse(text.begin(), text.end(), limit);
    } catch (const Json::exception& e) {
        throw JsonError(std::string("invalid JSON: ") + e.what());
    }
}

// A float shown as the shortest decimal that reads back to it (0.1f logs as 0.1).
double FloatForJson(float f) {
    // to_chars writes no terminator but strtod needs one, hence the byte held back. A plain cast
    // of 0.1f to double would print as 0.10000000149011612. Infinity and NaN pass through and the
    // library dumps them as null.
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof buf - 1, f);
    *res.ptr = '\0';
    return std::strtod(buf, nullptr);
}

template <class T> Json List(const std::vector<T>& v) {
    // Starting from an explicit array makes an empty list print as [], where a default Json would
    // print null.
    Json out = Json::array();
    for (const auto& x : v) out.push_back(x);
    return out;
}

Json ToJsonValue(const Value& v);

Json ToJsonArray(const Array& a) {
    Json out = Json::array();
    for (const auto& item : a.Items()) out.push_back(ToJsonValue(item));
    return out;
}

Json ToJsonObject(const Object& o) {
    Json out = Json::object();
    for (std::size_t i = 0; i < o.Size(); ++i) out[o.Keys()[i]] = ToJsonValue(o.ValueAt(i));
    return out;
}

// The numbers in std::get are variant positions, which equal the type ids except for Text (id 20,
// position 19); a wrong one would throw. JSON does not carry the exact type, so reading the output
// back can change it: a Long 5 returns as Int, a Float as Double, a Text as UtfString.
Json ToJsonValue(const Value& v) {
    const auto& s = v.storage();
    switch (v.type()) {
        case Type::Null: return nullptr;
        case Type::Bool: return std::get<1>(s);
        case Type::Byte: return std::get<2>(s);
        case Type::Short: return std::get<3>(s);
        case Type::Int: return std::get<4>(s);
        case Type::Long: return std::get<5>(s);
        case Type::Float: return FloatForJson(std::get<6>(s));
        case Type::Double: return std::get<7>(s);
        case Type::UtfString: return std::get<8>(s);
        case Type::BoolArray: return List(std::get<9>(s));
        case Type::ByteArray: return List(std::get<10>(s));
        case Type::ShortArray: return List(std::get<11>(s));
        case Type::IntArray: return List(std::get<12>(s));
        case Type::LongArray: return List(std::get<13>(s));
        case Type::FloatArray: {
            Json out = Json::array();
            for (float f : std::get<14>(s)) out.push_back(FloatForJson(f));
            return out;
        }
        case Type::DoubleArray: return List(std::get<15>(s));
        case Type::UtfStringArray: return List(std::get<16>(s));
        case Type::Array: return ToJsonArray(std::get<17>(s));
        case Type::Object: return ToJsonObject(std::get<18>(s));
        case Type::Text: return std::get<19>(s);
    }
    return nullptr;
}

// Logging must not fail on a string that is not valid UTF-8.
std::string Dump(const Json& j) { return j.dump(-1, ' ', false, Json::error_handler_t::replace); }

}  // namespace

Object Object::FromJson(std::string_view text) {
    // Initialised with "=" because braces can make this library wrap the value in a one-element
    // array. Empty text already fails inside Parse.
    Json j = Parse(text);
    if (!j.is_object()) throw JsonError("JSON text is not an object");
    return ObjectFromJson(j);
}

Array Array::FromJson(std::string_view text) {
    Json j = Parse(text);
    if (!j.is_array()) throw JsonError("JSON text is not an array");
    return ArrayFromJson(j);
}

std::string Object::ToJson() const { return Dump(ToJsonObject(*this)); }
std::string Array::ToJson() const { return Dump(ToJsonArray(*this)); }

}  // namespace platform::typed
