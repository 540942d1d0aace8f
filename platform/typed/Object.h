#pragma once
// The typed key-value object of the game-server protocol (type 18).
#include "platform/typed/Type.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform::typed {

class Value;
class Array;

// Keys keep insertion order (the wire and the JSON log show them as put); putting an existing
// key replaces its value in place. Equality ignores key order, as the protocol does.
//
// Getters never throw: a missing key gives the type's empty value (0, false, "", an empty
// list or object). A value of another type gives the empty value too and writes a debug log
// line naming the key and both types. Related types convert: every integer type (byte,
// short, int, long) reads as any other when the value fits, a float reads as double, and a
// utf string and a text read as each other.
class Object {
public:
    Object() = default;
    Object(const Object& other);
    Object& operator=(const Object& other);
    Object(Object&&) noexcept = default;
    Object& operator=(Object&&) noexcept = default;
    ~Object();

    // Parses JSON text whose top level is an object; throws JsonError. Nested objects become
    // objects, arrays become arrays, integers become int when they fit in 32 bits, else long,
    // other numbers double; strings become utf strings.
    static Object FromJson(std::string_view text);
    // Compact JSON, for logs.
    std::string ToJson() const;

    std::size_t Size() const { return keys_.size(); }
    bool Empty() const { return keys_.empty(); }
    bool HasKey(std::string_view key) const { return Find(key) != nullptr; }
    const std::vector<std::string>& Keys() const { return keys_; }
    const Value* Find(std::string_view key) const;  // nullptr when absent
    Type TypeOf(std::string_view key) const;        // Type::Null when absent
    const Value& ValueAt(std::size_t index) const;
    bool Remove(std::string_view key);
    void Reserve(std::size_t count);

    Object& Put(std::string key, Value value);
    Object& PutNull(std::string key);
    Object& PutBool(std::string key, bool value);
    Object& PutByte(std::string key, std::uint8_t value);
    Object& PutShort(std::string key, std::int16_t value);
    Object& PutInt(std::string key, std::int32_t value);
    Object& PutLong(std::string key, std::int64_t value);
    Object& PutFloat(std::string key, float value);
    Object& PutDouble(std::string key, double value);
    Object& PutUtfString(std::string key, std::string value);
    Object& PutText(std::string key, std::string value);
    Object& PutBoolArray(std::string key, std::vector<bool> value);
    Object& PutByteArray(std::string key, std::vector<std::uint8_t> value);
    Object& PutShortArray(std::string key, std::vector<std::int16_t> value);
    Object& PutIntArray(std::string key, std::vector<std::int32_t> value);
    Object& PutLongArray(std::string key, std::vector<std::int64_t> value);
    Object& PutFloatArray(std::string key, std::vector<float> value);
    Object& PutDoubleArray(std::string key, std::vector<double> value);
    Object& PutUtfStringArray(std::string key, std::vector<std::string> value);
    Object& PutArray(std::string key, Array value);
    Object& PutObject(std::string key, Object value);

    bool GetBool(std::string_view key) const;
    std::uint8_t GetByte(std::string_view key) const;
    std::int16_t GetShort(std::string_view key) const;
    std::int32_t GetInt(std::string_view key) const;
    std::int64_t GetLong(std::string_view key) const;
    float GetFloat(std::string_view key) const;
    double GetDouble(std::string_view key) const;
    const std::string& GetUtfString(std::string_view key) const;
    const std::string& GetText(std::string_view key) const;
    const std::vector<bool>& GetBoolArray(std::string_view key) const;
    const std::vector<std::uint8_t>& GetByteArray(std::string_view key) const;
    const std::vector<std::int16_t>& GetShortArray(std::string_view key) const;
    const std::vector<std::int32_t>& GetIntArray(std::string_view key) const;
    const std::vector<std::int64_t>& GetLongArray(std::string_view key) const;
    const std::vector<float>& GetFloatArray(std::string_view key) const;
    const std::vector<double>& GetDoubleArray(std::string_view key) const;
    const std::vector<std::string>& GetUtfStringArray(std::string_view key) const;
    const Array& GetArray(std::string_view key) const;
    const Object& GetObject(std::string_view key) const;
    // The elements of an array that are objects, in order; other elements are skipped with a
    // debug log line.
    std::vector<Object> GetObjectArray(std::string_view key) const;

    bool operator==(const Object& other) const;

private:
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
    };
    using Index = std::unordered_map<std::string, std::size_t, KeyHash, std::equal_to<>>;
    void Reindex();

    std::vector<std::string> keys_;
    std::vector<Value> values_;
    std::unique_ptr<Index> index_;  // only for large objects; small ones are searched in order
};

}  // namespace platform::typed

// Value is complete only once all three classes are declared; this keeps any include order working.
#include "platform/typed/Value.h"
