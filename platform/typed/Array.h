#pragma once
// An ordered list of typed values of mixed types (protocol type 17).
#include "platform/typed/Type.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform::typed {

class Value;
class Object;

// Getters by index follow the same rule as Object's getters: an index out of range or a
// value of an unrelated type gives the type's empty value (0, false, "", empty list) and a
// debug log line; integer types read each other when the value fits.
class Array {
public:
    Array() = default;

    // Parses JSON text whose top level is an array; throws JsonError.
    static Array FromJson(std::string_view text);
    std::string ToJson() const;

    std::size_t Size() const;
    bool Empty() const;
    const Value& At(std::size_t index) const;  // a null value when out of range
    Type TypeAt(std::size_t index) const;      // Type::Null when out of range
    const std::vector<Value>& Items() const { return items_; }

    Array& Add(Value value);
    Array& AddNull();
    Array& AddBool(bool value);
    Array& AddByte(std::uint8_t value);
    Array& AddShort(std::int16_t value);
    Array& AddInt(std::int32_t value);
    Array& AddLong(std::int64_t value);
    Array& AddFloat(float value);
    Array& AddDouble(double value);
    Array& AddUtfString(std::string value);
    Array& AddText(std::string value);
    Array& AddUtfStringArray(std::vector<std::string> value);
    Array& AddIntArray(std::vector<std::int32_t> value);
    Array& AddArray(Array value);
    Array& AddObject(Object value);
    void Reserve(std::size_t count);

    bool GetBool(std::size_t index) const;
    std::uint8_t GetByte(std::size_t index) const;
    std::int16_t GetShort(std::size_t index) const;
    std::int32_t GetInt(std::size_t index) const;
    std::int64_t GetLong(std::size_t index) const;
    float GetFloat(std::size_t index) const;
    double GetDouble(std::size_t index) const;
    const std::string& GetUtfString(std::size_t index) const;
    const std::string& GetText(std::size_t index) const;
    const std::vector<std::string>& GetUtfStringArray(std::size_t index) const;
    const Array& GetArray(std::size_t index) const;
    const Object& GetObject(std::size_t index) const;

    bool operator==(const Array& other) const;

private:
    std::vector<Value> items_;
};

}  // namespace platform::typed

// Value is complete only once all three classes are declared; this keeps any include order working.
#include "platform/typed/Value.h"
