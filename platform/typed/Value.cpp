/*
 * Implements the type-checked reads behind the getters of Object and Array. A getter looks at
 * which alternative the variant holds, returns it or converts a related type, and otherwise writes
 * a debug line and returns an empty value instead of throwing. Integers share the Integer helper
 * and its range check, while lists, arrays and objects share Exact, which does not convert. The
 * `where` text is used only to label the log line.
 */
#include "platform/typed/Value.h"

#include "platform/log/Log.h"

#include <limits>

namespace platform::typed {

namespace {

// Shared empty results for getters that return references.
const std::string kEmptyString;
// Getters return references to these, so they must live as long as the callers may use them.
const Array kEmptyArray;
const Object kEmptyObject;
// Keeps one shared empty list per element type, created on first use.
template <class T> const std::vector<T>& EmptyList() {
    static const std::vector<T> empty;
    return empty;
}

void Mismatch(std::string_view where, Type actual, Type wanted) {
    finshot::log::Debug("typed: '{}' is {}, read as {}", where, TypeName(actual), TypeName(wanted));
}

// Widens the stored integer to 64 bits, then checks it against the range of T. An Int 200 reads as
// byte 200, while an Int 300 or a Short -1 is logged and gives 0. T must be no wider than a signed
// 64-bit integer, or the comparison would turn n unsigned.
template <class T> T Integer(const Value& v, std::string_view where, Type wanted) {
    std::int64_t n = 0;
    switch (v.type()) {
        case Type::Byte: n = std::get<2>(v.storage()); break;
        case Type::Short: n = std::get<3>(v.storage()); break;
        case Type::Int: n = std::get<4>(v.storage()); break;
        case Type::Long: n = std::get<5>(v.storage()); break;
        default: Mismatch(where, v.type(), wanted); return 0;
    }
    if (n < std::numeric_limits<T>::min() || n > std::numeric_limits<T>::max()) {
        finshot::log::Debug("typed: '{}' holds {} {}, which does not fit {}", where, TypeName(v.type()), n,
                            TypeName(wanted));
        return 0;
    }
    return static_cast<T>(n);
}

template <std::size_t I, class T> const T& Exact(const Value& v, std::string_view where, Type wanted, const T& empty) {
    if (v.storage().index() == I) return std::get<I>(v.storage());
    Mismatch(where, v.type(), wanted);
    return empty;
}

}  // namespace

std::string_view TypeName(Type type) {
    switch (type) {
        case Type::Null: return "null";
        case Type::Bool: return "bool";
        case Type::Byte: return "byte";
        case Type::Short: return "short";
        case Type::Int: return "int";
        case Type::Long: return "long";
        case Type::Float: return "float";
        case Type::Double: return "double";
        case Type::UtfString: return "utf string";
        case Type::BoolArray: return "bool array";
        case Type::ByteArray: return "byte array";
        case Type::ShortArray: return "short array";
        case Type::IntArray: return "int array";
        case Type::LongArray: return "long array";
        case Type::FloatArray: return "float array";
        case Type::DoubleArray: return "double array";
        case Type::UtfStringArray: return "utf string array";
        case Type::Array: return "array";
        case Type::Object: return "object";
        case Type::Text: return "text";
    }
    // Reached by a number outside the enum, such as a raw 19 cast to Type.
    return "unknown type";
}

// Positions 0 to 18 equal the type ids, but id 19 is unused, so Text sits at position 19 and has
// id 20. The order of the variant's alternatives must therefore follow the enum.
Type Value::type() const {
    const auto i = storage_.index();
    return i == 19 ? Type::Text : static_cast<Type>(i);
}

// Integers are not taken as truth values: a Byte 1 is logged and reads as false.
bool Value::GetBool(std::string_view where) const {
    if (const bool* b = std::get_if<1>(&storage_)) return *b;
    Mismatch(where, type(), Type::Bool);
    return false;
}

std::uint8_t Value::GetByte(std::string_view where) const { return Integer<std::uint8_t>(*this, where, Type::Byte); }
std::int16_t Value::GetShort(std::string_view where) const { return Integer<std::int16_t>(*this, where, Type::Short); }
std::int32_t Value::GetInt(std::string_view where) const { return Integer<std::int32_t>(*this, where, Type::Int); }
std::int64_t Value::GetLong(std::string_view where) const { return Integer<std::int64_t>(*this, where, Type::Long); }

// A Double is not narrowed, so a 1.5 that came from JSON text, where fractions become Double,
// reads as 0 here.
float Value::GetFloat(std::string_view where) const {
    if (const float* f = std::get_if<6>(&storage_)) return *f;
    Mismatch(where, type(), Type::Float);
    return 0.0f;
}

double Value::GetDouble(std::string_view where) const {
    if (const double* d = std::get_if<7>(&storage_)) return *d;
    // Widening is exact, so 0.1f reads as 0.10000000149011612. Integers are not converted: an Int
    // 5 reads as 0.0 with a log line.
    if (const float* f = std::get_if<6>(&storage_)) return *f;
    Mismatch(where, type(), Type::Double);
    return 0.0;
}

const std::string& Value::GetUtfString(std::string_view where) const {
    if (const auto* s = std::get_if<8>(&storage_)) return *s;
    // A Text is returned by reference as it stands, without copying or a length check against the
    // utf string limit.
    if (const auto* s = std::get_if<19>(&storage_)) return *s;
    Mismatch(where, type(), Type::UtfString);
    return kEmptyString;
}

const std::string& Value::GetText(std::string_view where) const {
    if (const auto* s = std::get_if<19>(&storage_)) return *s;
    if (const auto* s = std::get_if<8>(&storage_)) return *s;
    Mismatch(where, type(), Type::Text);
    return kEmptyString;
}

// The list getters need the exact element type; a ShortArray read as IntArray gives an empty list,
// and so does a nested Array of integers.
const std::vector<bool>& Value::GetBoolArray(std::string_view where) const {
    return Exact<9>(*this, where, Type::BoolArray, EmptyList<bool>());
}
const std::vector<std::uint8_t>& Value::GetByteArray(std::string_view where) const {
    return Exact<10>(*this, where, Type::ByteArray, EmptyList<std::uint8_t>());
}
const std::vector<std::int16_t>& Value::GetShortArray(std::string_view where) const {
    return Exact<11>(*this, where, Type::ShortArray, EmptyList<std::int16_t>());
}
const std::vector<std::int32_t>& Value::GetIntArray(std::string_view where) const {
    return Exact<12>(*this, where, Type::IntArray, EmptyList<std::int32_t>());
}
const std::vector<std::int64_t>& Value::GetLongArray(std::string_view where) const {
    return Exact<13>(*this, where, Type::LongArray, EmptyList<std::int64_t>());
}
const std::vector<float>& Value::GetFloatArray(std::string_view where) const {
    return Exact<14>(*this, where, Type::FloatArray, EmptyList<float>());
}
const std::vector<double>& Value::GetDoubleArray(std::string_view where) const {
    return Exact<15>(*this, where, Type::DoubleArray, EmptyList<double>());
}
const std::vector<std::string>& Value::GetUtfStringArray(std::string_view where) const {
    return Exact<16>(*this, where, Type::UtfStringArray, EmptyList<std::string>());
}
// A mismatch yields an empty Array, so a chained read such as GetArray().GetInt(0) still ends in
// 0, with a log line for each step.
const Array& Value::GetArray(std::string_view where) const { return Exact<17>(*this, where, Type::Array, kEmptyArray); }
const Object& Value::GetObject(std::string_view where) const {
    return Exact<18>(*this, where, Type::Object, kEmptyObject);
}

}  // namespace platform::typed
