/*
 * Turns a typed object into plain JSON plus a tree of type tags, and back. On the way out TypesOf
 * walks the object and leaves a tag only where Plain would choose another type. On the way in
 * ObjectFrom and ArrayFrom walk values and tags side by side, and ValueFrom picks the reader for
 * each pair. TypesOf and Plain are two halves of one rule: a change to what Plain returns needs
 * the matching change in TypesOf, or values come back as another type without an error.
 */
#include "client/record/TypedJson.h"

#include "platform/typed/Value.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

namespace finshot::client::record {

namespace {

using platform::typed::Array;
using platform::typed::Object;
using platform::typed::Type;
using platform::typed::Value;

bool FitsInt(std::int64_t n) {
    return n >= std::numeric_limits<std::int32_t>::min() && n <= std::numeric_limits<std::int32_t>::max();
}

// Declared ahead because objects, arrays and values call each other to go down through nested
// data.
Json TypesOf(const Value& v);

Json TypesOf(const Object& o) {
    Json out = Json::object();
    for (std::size_t i = 0; i < o.Size(); ++i) {
        Json t = TypesOf(o.ValueAt(i));
        // Untagged members are left out, so {"a": 1, "b": 2.5f} gives {"b": "float"}, and an
        // object with no tags at all gives null.
        if (!t.is_null()) out[o.Keys()[i]] = std::move(t);
    }
    return out.empty() ? Json() : out;
}

Json TypesOf(const Array& a) {
    Json out = Json::array();
    bool any = false;
    for (const auto& item : a.Items()) {
        // Unlike in an object, an untagged item keeps its place as null, since tags are matched to
        // items by index. An int followed by a float gives [null, "float"].
        out.push_back(TypesOf(item));
        any = any || !out.back().is_null();
    }
    return any ? out : Json();
}

// The tag of a value that plain JSON would read back as another type; null otherwise.
Json TypesOf(const Value& v) {
    switch (v.type()) {
        case Type::Null:
        case Type::Bool:
        case Type::Int:
        case Type::UtfString: return {};
        // A long that fits 32 bits would be read back as an int, so 5 needs the tag and 3000000000
        // does not.
        case Type::Long: return FitsInt(std::get<5>(v.storage())) ? Json(std::string(TypeName(v.type()))) : Json();
        // With the tag a JSON null goes to Real, which reads it as NaN; without it Plain would
        // make it a Null value.
        case Type::Double: return std::isfinite(std::get<7>(v.storage())) ? Json() : Json("double");
        case Type::Array: return TypesOf(std::get<17>(v.storage()));
        case Type::Object: return TypesOf(std::get<18>(v.storage()));
        default: return std::string(TypeName(v.type()));
    }
}

// Tries the name of each type id up to Text, passing over 19, so it understands the same names
// TypesOf writes through TypeName. An unknown name gives nothing, which ValueFrom turns into an
// error.
std::optional<Type> TypeNamed(const std::string& name) {
    for (int id = 0; id <= static_cast<int>(Type::Text); ++id) {
        const auto t = static_cast<Type>(id);
        if (id != 19 && TypeName(t) == name) return t;
    }
    return std::nullopt;
}

[[noreturn]] void Bad(const std::string& what) { throw RecordFormatError(what); }

std::int64_t IntegerIn(const Json& j, std::int64_t lo, std::int64_t hi, const char* type) {
    if (!j.is_number_integer()) Bad(std::string("a ") + type + " is not an integer: " + j.dump());
    // Tested as unsigned before the conversion below: 18446744073709551615 would turn into -1
    // there and pass as a valid long. The cast of `hi` is sound because the callers' upper bounds
    // are all positive.
    if (j.is_number_unsigned() && j.get<std::uint64_t>() > static_cast<std::uint64_t>(hi))
        Bad(std::string("out of range for a ") + type + ": " + j.dump());
    const auto n = j.get<std::int64_t>();
    if (n < lo || n > hi) Bad(std::string("out of range for a ") + type + ": " + j.dump());
    return n;
}

double Real(const Json& j, const char* type) {
    if (j.is_null()) return std::numeric_limits<double>::quiet_NaN();  // JSON has no NaN or infinity
    if (!j.is_number()) Bad(std::string("a ") + type + " is not a number: " + j.dump());
    return j.get<double>();
}

// The reference points into `j`, so it is good only as long as that JSON lives; the callers copy
// the string at once.
const std::string& Text(const Json& j) {
    if (!j.is_string()) Bad("a string is not a string: " + j.dump());
    return j.get_ref<const std::string&>();
}

// `read` checks the kind and range of each item before the cast narrows it, so one bad item
// rejects the whole list.
template <class T, class Read> std::vector<T> ListOf(const Json& j, Read read) {
    if (!j.is_array()) Bad("a typed list is not a JSON array: " + j.dump());
    std::vector<T> out;
    out.reserve(j.size());
    for (const auto& item : j) out.push_back(static_cast<T>(read(item)));
    return out;
}

// The range comes from the target type: a byte takes 0 to 255, and 256 throws instead of wrapping
// to 0.
template <class T> std::int64_t Whole(const Json& j, const char* type) {
    return IntegerIn(j, std::numeric_limits<T>::min(), std::numeric_limits<T>::max(), type);
}

Value ValueFrom(const Json& j, const Json& tag);

Object ObjectFrom(const Json& j, const Json& tags) {
    if (!j.is_object()) Bad("an object is not a JSON object: " + j.dump());
    // Null tags are allowed and mean that every member is read as plain JSON.
    if (!tags.is_null() && !tags.is_object()) Bad("the types of an object are not a JSON object");
    Object out;
    for (const auto& [key, item] : j.items()) {
        static const Json none;
        // A member without a tag gets the shared null. A tag whose key is not in the object is
        // never looked at.
        const Json& tag = tags.is_object() && tags.contains(key) ? tags.at(key) : none;
        out.Put(key, ValueFrom(item, tag));
    }
    return out;
}

Array ArrayFrom(const Json& j, const Json& tags) {
    if (!j.is_array()) Bad("a list is not a JSON array: " + j.dump());
    // Index matching needs equal lengths; with a shorter tag list the loop below would read past
    // its end.
    if (!tags.is_null() && (!tags.is_array() || tags.size() != j.size()))
        Bad("the types of a list do not match its length");
    Array out;
    out.Reserve(j.size());
    for (std::size_t i = 0; i < j.size(); ++i) out.Add(ValueFrom(j[i], tags.is_null() ? tags : tags[i]));
    return out;
}

// What plain JSON reads as, the rule Object::FromJson follows.
Value Plain(const Json& j) {
    switch (j.type()) {
        case Json::value_t::boolean: return Value::Bool(j.get<bool>());
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned: {
            // Above the largest signed 64-bit number no integer type here can hold the value, so
            // 9223372036854775808 becomes a double.
            if (j.is_number_unsigned() && j.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
                return Value::Double(j.get<double>());
            const auto n = j.get<std::int64_t>();
            // The smallest type that fits wins: 2147483647 is an int, 2147483648 a long.
            return FitsInt(n) ? Value::Int(static_cast<std::int32_t>(n)) : Value::Long(n);
        }
        case Json::value_t::number_float: return Value::Double(j.get<double>());
        case Json::value_t::string: return Value::UtfString(j.get<std::string>());
        case Json::value_t::array: return Value::NestedArray(ArrayFrom(j, Json()));
        case Json::value_t::object: return Value::NestedObject(ObjectFrom(j, Json()));
        default: return Value::Null();
    }
}

// The shape of the tag decides: null reads plain JSON, an object or array carries the tags of a
// nested value, and a string names the type of this one. Whatever does not match its tag throws
// through Bad.
Value ValueFrom(const Json& j, const Json& tag) {
    if (tag.is_null()) return Plain(j);
    if (tag.is_object()) return Value::NestedObject(ObjectFrom(j, tag));
    if (tag.is_array()) return Value::NestedArray(ArrayFrom(j, tag));
    if (!tag.is_string()) Bad("a type is not a name: " + tag.dump());
    const auto type = TypeNamed(tag.get<std::string>());
    if (!type) Bad("no type named \"" + tag.get<std::string>() + "\"");
    constexpr auto kLongMin = std::numeric_limits<std::int64_t>::min();
    constexpr auto kLongMax = std::numeric_limits<std::int64_t>::max();
    switch (*type) {
        case Type::Null: return Value::Null();
        case Type::Bool:
            if (!j.is_boolean()) Bad("a bool is not true or false: " + j.dump());
            return Value::Bool(j.get<bool>());
        case Type::Byte: return Value::Byte(static_cast<std::uint8_t>(Whole<std::uint8_t>(j, "byte")));
        case Type::Short: return Value::Short(static_cast<std::int16_t>(Whole<std::int16_t>(j, "short")));
        case Type::Int: return Value::Int(static_cast<std::int32_t>(Whole<std::int32_t>(j, "int")));
        case Type::Long: return Value::Long(IntegerIn(j, kLongMin, kLongMax, "long"));
        // The float was written as the shortest decimal that reads back to it.
        case Type::Float: return Value::Float(static_cast<float>(Real(j, "float")));
        case Type::Double: return Value::Double(Real(j, "double"));
        case Type::UtfString: return Value::UtfString(Text(j));
        case Type::Text: return Value::Text(Text(j));
        case Type::BoolArray:
            return Value::BoolArray(ListOf<bool>(j, [](const Json& x) {
                if (!x.is_boolean()) Bad("a bool is not true or false: " + x.dump());
                return x.get<bool>();
            }));
        case Type::ByteArray:
            return Value::ByteArray(ListOf<std::uint8_t>(j, [](const Json& x) { return Whole<std::uint8_t>(x, "byte"); }));
        case Type::ShortArray:
            return Value::ShortArray(ListOf<std::int16_t>(j, [](const Json& x) { return Whole<std::int16_t>(x, "short"); }));
        case Type::IntArray:
            return Value::IntArray(ListOf<std::int32_t>(j, [](const Json& x) { return Whole<std::int32_t>(x, "int"); }));
        case Type::LongArray:
            return Value::LongArray(
                ListOf<std::int64_t>(j, [&](const Json& x) { return IntegerIn(x, kLongMin, kLongMax, "long"); }));
        case Type::FloatArray:
            return Value::FloatArray(ListOf<float>(j, [](const Json& x) { return Real(x, "float"); }));
        case Type::DoubleArray:
            return Value::DoubleArray(ListOf<double>(j, [](const Json& x) { return Real(x, "double"); }));
        case Type::UtfStringArray:
            return Value::UtfStringArray(ListOf<std::string>(j, [](const Json& x) { return Text(x); }));
        // TypesOf never writes this name or the object's, as it gives nested values a tag tree or
        // null; when a name does stand here, the contents are read without tags.
        case Type::Array: return Value::NestedArray(ArrayFrom(j, Json()));
        case Type::Object: return Value::NestedObject(ObjectFrom(j, Json()));
    }
    // Reached by a type that has no case above; as Bad does not return, the function needs no
    // value here.
    Bad("unsupported type");
}

}  // namespace

// The values come from the object's own ToJson text and the tags from the object itself, so both
// must keep the same keys and the same item order to line up again.
TypedJson ToTypedJson(const Object& object) {
    return {Json::parse(object.ToJson()), TypesOf(object)};
}

Object FromTypedJson(const Json& params, const Json& types) { return ObjectFrom(params, types); }

}  // namespace finshot::client::record
