/*
 * Builds and reads a list of mixed typed values. The Add family wraps a raw argument in a Value
 * and appends it through Add, while the typed getters fetch an element with At and leave the type
 * check and any conversion to Value. At answers a bad index with a shared null, so reading past
 * the end follows the same path as reading a wrong type. Each typed getter also passes a Where
 * label, which lets the log line name the position.
 */
#include "platform/typed/Array.h"

#include <charconv>
#include <string>

namespace platform::typed {

namespace {
// At returns this by reference, so it must outlive the calls and cannot be a local.
const Value kNull;
// "[index]" for the debug line of a mismatch, without a heap allocation per read.
struct Where {
    // A 64-bit index has at most 20 digits, so with both brackets it fills 22 of the 24 bytes;
    // index 7 gives "[7]" and size 3.
    explicit Where(std::size_t index) {
        buf[0] = '[';
        char* end = std::to_chars(buf + 1, buf + sizeof buf - 1, index).ptr;
        *end++ = ']';
        size = static_cast<std::size_t>(end - buf);
    }
    // The view points into buf and has no terminator; the temporary Where lives until the getter
    // call's full expression ends.
    operator std::string_view() const { return {buf, size}; }
    char buf[24];
    std::size_t size;
};
}  // namespace

const Value& Array::At(std::size_t index) const { return index < items_.size() ? items_[index] : kNull; }
Type Array::TypeAt(std::size_t index) const { return At(index).type(); }

void Array::Reserve(std::size_t count) { items_.reserve(count); }

// Growth may move the elements, so references obtained earlier from At or a getter must not be
// kept across an Add.
Array& Array::Add(Value value) {
    items_.push_back(std::move(value));
    return *this;
}
Array& Array::AddNull() { return Add(Value::Null()); }
Array& Array::AddBool(bool v) { return Add(Value::Bool(v)); }
Array& Array::AddByte(std::uint8_t v) { return Add(Value::Byte(v)); }
Array& Array::AddShort(std::int16_t v) { return Add(Value::Short(v)); }
Array& Array::AddInt(std::int32_t v) { return Add(Value::Int(v)); }
Array& Array::AddLong(std::int64_t v) { return Add(Value::Long(v)); }
Array& Array::AddFloat(float v) { return Add(Value::Float(v)); }
Array& Array::AddDouble(double v) { return Add(Value::Double(v)); }
Array& Array::AddUtfString(std::string v) { return Add(Value::UtfString(std::move(v))); }
Array& Array::AddText(std::string v) { return Add(Value::Text(std::move(v))); }
Array& Array::AddUtfStringArray(std::vector<std::string> v) { return Add(Value::UtfStringArray(std::move(v))); }
Array& Array::AddIntArray(std::vector<std::int32_t> v) { return Add(Value::IntArray(std::move(v))); }
Array& Array::AddArray(Array v) { return Add(Value::NestedArray(std::move(v))); }
Array& Array::AddObject(Object v) { return Add(Value::NestedObject(std::move(v))); }

bool Array::GetBool(std::size_t i) const { return At(i).GetBool(Where(i)); }
std::uint8_t Array::GetByte(std::size_t i) const { return At(i).GetByte(Where(i)); }
std::int16_t Array::GetShort(std::size_t i) const { return At(i).GetShort(Where(i)); }
std::int32_t Array::GetInt(std::size_t i) const { return At(i).GetInt(Where(i)); }
std::int64_t Array::GetLong(std::size_t i) const { return At(i).GetLong(Where(i)); }
float Array::GetFloat(std::size_t i) const { return At(i).GetFloat(Where(i)); }
double Array::GetDouble(std::size_t i) const { return At(i).GetDouble(Where(i)); }
const std::string& Array::GetUtfString(std::size_t i) const { return At(i).GetUtfString(Where(i)); }
const std::string& Array::GetText(std::size_t i) const { return At(i).GetText(Where(i)); }
const std::vector<std::string>& Array::GetUtfStringArray(std::size_t i) const {
    return At(i).GetUtfStringArray(Where(i));
}
const Array& Array::GetArray(std::size_t i) const { return At(i).GetArray(Where(i)); }
const Object& Array::GetObject(std::size_t i) const { return At(i).GetObject(Where(i)); }

// Order counts here, unlike in Object: [1,2] and [2,1] differ.
bool Array::operator==(const Array& other) const { return items_ == other.items_; }

}  // namespace platform::typed
