/*
 * Holds one value whose protocol type is picked at run time, kept in a variant whose active
 * alternative stands for that type. Named factories fix the alternative on creation; type(), Is()
 * and the getters read it back, and storage() hands out the raw variant for code that picks
 * alternatives by index, as the wire codec does. Arrays and objects nest by holding Values
 * themselves, so a few of their bodies have to wait until the end of this header. There are no
 * setters: to change a Value, assign another one.
 */
#pragma once
// One typed value: a protocol type id and its body.
#include "platform/typed/Array.h"
#include "platform/typed/Object.h"
#include "platform/typed/Type.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace platform::typed {

// Storage lists std::string twice, so alternatives are reached by index; std::get<std::string>
// would not compile. Reordering Storage breaks the factories below and the std::get<N> calls in
// the codec.
class Value {
public:
    // Alternative i holds type id i for ids 0..18; the last one holds text (id 20).
    using Storage = std::variant<std::monostate, bool, std::uint8_t, std::int16_t, std::int32_t, std::int64_t, float,
                                 double, std::string, std::vector<bool>, std::vector<std::uint8_t>,
                                 std::vector<std::int16_t>, std::vector<std::int32_t>, std::vector<std::int64_t>,
                                 std::vector<float>, std::vector<double>, std::vector<std::string>, Array, Object,
                                 std::string>;

    Value() = default;  // null

    static Value Null() { return {}; }
    static Value Bool(bool v) { return Value(std::in_place_index<1>, v); }
    // Bytes are unsigned, so 200 stays 200, while Short, Int and Long are signed.
    static Value Byte(std::uint8_t v) { return Value(std::in_place_index<2>, v); }
    static Value Short(std::int16_t v) { return Value(std::in_place_index<3>, v); }
    static Value Int(std::int32_t v) { return Value(std::in_place_index<4>, v); }
    static Value Long(std::int64_t v) { return Value(std::in_place_index<5>, v); }
    static Value Float(float v) { return Value(std::in_place_index<6>, v); }
    static Value Double(double v) { return Value(std::in_place_index<7>, v); }
    // Any length is accepted here. The limit of typed::kMaxUtfStringBytes applies only when the
    // value is encoded, where a longer string throws; Text is the type for those.
    static Value UtfString(std::string v) { return Value(std::in_place_index<8>, std::move(v)); }
    static Value BoolArray(std::vector<bool> v) { return Value(std::in_place_index<9>, std::move(v)); }
    static Value ByteArray(std::vector<std::uint8_t> v) { return Value(std::in_place_index<10>, std::move(v)); }
    static Value ShortArray(std::vector<std::int16_t> v) { return Value(std::in_place_index<11>, std::move(v)); }
    static Value IntArray(std::vector<std::int32_t> v) { return Value(std::in_place_index<12>, std::move(v)); }
    static Value LongArray(std::vector<std::int64_t> v) { return Value(std::in_place_index<13>, std::move(v)); }
    static Value FloatArray(std::vector<float> v) { return Value(std::in_place_index<14>, std::move(v)); }
    static Value DoubleArray(std::vector<double> v) { return Value(std::in_place_index<15>, std::move(v)); }
    static Value UtfStringArray(std::vector<std::string> v) { return Value(std::in_place_index<16>, std::move(v)); }
    static Value NestedArray(Array v) { return Value(std::in_place_index<17>, std::move(v)); }
    static Value NestedObject(Object v) { return Value(std::in_place_index<18>, std::move(v)); }
    static Value Text(std::string v) { return Value(std::in_place_index<19>, std::move(v)); }

    // The variant index cannot simply be cast to a Type: the two agree up to 18, but Text sits at
    // index 19 and has id 20.
    Type type() const;
    bool Is(Type t) const { return type() == t; }
    bool IsNull() const { return storage_.index() == 0; }
    const Storage& storage() const { return storage_; }

    // Readers with the getter rule of Object; `where` names the value in the debug line.
    bool GetBool(std::string_view where = {}) const;
    std::uint8_t GetByte(std::string_view where = {}) const;
    std::int16_t GetShort(std::string_view where = {}) const;
    std::int32_t GetInt(std::string_view where = {}) const;
    std::int64_t GetLong(std::string_view where = {}) const;
    float GetFloat(std::string_view where = {}) const;
    double GetDouble(std::string_view where = {}) const;
    const std::string& GetUtfString(std::string_view where = {}) const;
    const std::string& GetText(std::string_view where = {}) const;
    const std::vector<bool>& GetBoolArray(std::string_view where = {}) const;
    const std::vector<std::uint8_t>& GetByteArray(std::string_view where = {}) const;
    const std::vector<std::int16_t>& GetShortArray(std::string_view where = {}) const;
    const std::vector<std::int32_t>& GetIntArray(std::string_view where = {}) const;
    const std::vector<std::int64_t>& GetLongArray(std::string_view where = {}) const;
    const std::vector<float>& GetFloatArray(std::string_view where = {}) const;
    const std::vector<double>& GetDoubleArray(std::string_view where = {}) const;
    const std::vector<std::string>& GetUtfStringArray(std::string_view where = {}) const;
    const Array& GetArray(std::string_view where = {}) const;
    const Object& GetObject(std::string_view where = {}) const;

    // Compares the alternative first and the content second, so Int(1) differs from Long(1), and
    // UtfString("a") from Text("a"). Two nulls are equal; a float NaN is not equal even to itself.
    bool operator==(const Value& other) const { return storage_ == other.storage_; }

private:
    // Private, so a caller has to name the type through a factory and no implicit conversion can
    // choose between, say, Int and Long.
    template <std::size_t I, class... A>
    explicit Value(std::in_place_index_t<I> i, A&&... a) : storage_(i, std::forward<A>(a)...) {}

    Storage storage_;
};

// Array and Object bodies that touch their value lists, here where Value is complete (clang
// instantiates them at once).
inline std::size_t Array::Size() const { return items_.size(); }
inline bool Array::Empty() const { return items_.empty(); }
// The index is not checked here; it must be below the entry count, as in a loop up to
// Object::Size().
inline const Value& Object::ValueAt(std::size_t index) const { return values_[index]; }

}  // namespace platform::typed
