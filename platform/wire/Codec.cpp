/*
 * Turns typed values into bytes and back, big-endian throughout, each value being a type id byte
 * followed by its body. Writer appends to a caller's vector and Reader walks a span with a cursor.
 * Their WriteValue, ReadValue and ObjectBody methods recurse into one another and have to change
 * together, or one side stops understanding the other. A depth passed down the recursion bounds
 * the nesting. Reader checks the bytes left before it reads or reserves, and the decoders end with
 * ExpectEnd, so a result comes back only when the whole input was used.
 */
#include "platform/wire/Codec.h"

#include "platform/wire/Actions.h"
#include "platform/wire/Utf8.h"
#include "platform/wire/WireError.h"

#include <bit>
#include <cstring>
#include <limits>
#include <optional>
#include <string>

namespace platform::wire {

using typed::Array;
using typed::Object;
using typed::Type;

namespace {

// ---- writing ----

class Writer {
public:
    // Keeps a reference, so the vector must outlive the Writer. Bytes go after whatever the vector
    // already holds.
    explicit Writer(std::vector<std::uint8_t>& out) : out_(out) {}

    void U8(std::uint8_t v) { out_.push_back(v); }
    // High byte first: 300 (0x012C) is written as 01 2C.
    void U16(std::uint16_t v) {
        out_.push_back(static_cast<std::uint8_t>(v >> 8));
        out_.push_back(static_cast<std::uint8_t>(v));
    }
    void U32(std::uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8) out_.push_back(static_cast<std::uint8_t>(v >> shift));
    }
    void U64(std::uint64_t v) {
        for (int shift = 56; shift >= 0; shift -= 8) out_.push_back(static_cast<std::uint8_t>(v >> shift));
    }
    // Signed numbers travel as two's complement through the unsigned writers: -2 becomes FF FE.
    void I16(std::int16_t v) { U16(static_cast<std::uint16_t>(v)); }
    void I32(std::int32_t v) { U32(static_cast<std::uint32_t>(v)); }
    void I64(std::int64_t v) { U64(static_cast<std::uint64_t>(v)); }
    // Sends the bit pattern, not a converted number: 1.0f is written as 3F 80 00 00.
    void F32(float v) { U32(std::bit_cast<std::uint32_t>(v)); }
    void F64(double v) { U64(std::bit_cast<std::uint64_t>(v)); }
    void Bytes(const void* data, std::size_t n) {
        const auto* p = static_cast<const std::uint8_t*>(data);
        out_.insert(out_.end(), p, p + n);
    }

    // The limit and the length field count bytes, not characters, so a two-byte UTF-8 letter uses
    // up two. `what` only names the string in the error.
    void ShortString(const std::string& s, const char* what) {
        if (s.size() > typed::kMaxUtfStringBytes)
            throw WireError(std::string(what) + " of " + std::to_string(s.size()) +
                            " bytes is longer than 32767 (use text)");
        U16(static_cast<std::uint16_t>(s.size()));
        Bytes(s.data(), s.size());
    }
    void Key(const std::string& key) {
        // The length field has 16 bits and could hold more; the lower key limit is checked on its
        // own, and Reader::ObjectBody applies the same one.
        if (key.size() > typed::kMaxKeyBytes)
            throw WireError("key of " + std::to_string(key.size()) + " bytes is longer than 255");
        U16(static_cast<std::uint16_t>(key.size()));
        Bytes(key.data(), key.size());
    }
    void Count16(std::size_t n, std::size_t max, const char* what) {
        // Has to come before the cast below: 65536 elements would otherwise be written as a count
        // of 0 with the elements still following.
        if (n > max) throw WireError(std::string(what) + " has " + std::to_string(n) + " elements, more than " +
                                     std::to_string(max));
        U16(static_cast<std::uint16_t>(n));
    }
    void Count32(std::size_t n, const char* what) {
        // The field is unsigned, but Reader::Count32 takes anything above the int32 maximum for a
        // negative length, so such a count is refused here already.
        if (n > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
            throw WireError(std::string(what) + " is too long");
        U32(static_cast<std::uint32_t>(n));
    }

    // Writes the entry count and the entries but no type id, which the caller has to write first.
    // `depth` is the level of the entries, already one more than that of the object. An empty
    // object is just 00 00.
    void ObjectBody(const Object& o, int depth) {
        Count16(o.Size(), 0xFFFF, "object");
        for (std::size_t i = 0; i < o.Size(); ++i) {
            // Keys and values are matched by position: key i belongs to ValueAt(i).
            Key(o.Keys()[i]);
            WriteValue(o.ValueAt(i), depth);
        }
    }

    // `depth` is the number of arrays and objects around this value, 0 at the top. When a limit is
    // broken deeper down, the exception leaves the bytes written so far in the vector.
    void WriteValue(const typed::Value& v, int depth) {
        const auto& s = v.storage();
        const Type type = v.type();
        U8(static_cast<std::uint8_t>(type));
        switch (type) {
            case Type::Null: break;
            case Type::Bool: U8(std::get<1>(s) ? 1 : 0); break;
            case Type::Byte: U8(std::get<2>(s)); break;
            case Type::Short: I16(std::get<3>(s)); break;
            case Type::Int: I32(std::get<4>(s)); break;
            case Type::Long: I64(std::get<5>(s)); break;
            case Type::Float: F32(std::get<6>(s)); break;
            case Type::Double: F64(std::get<7>(s)); break;
            case Type::UtfString: ShortString(std::get<8>(s), "utf string"); break;
            case Type::BoolArray:
                Count16(std::get<9>(s).size(), 0xFFFF, "bool array");
                for (bool b : std::get<9>(s)) U8(b ? 1 : 0);
                break;
            case Type::ByteArray:
                // Byte arrays and text carry a 32-bit count; the other arrays and objects have a
                // 16-bit one.
                Count32(std::get<10>(s).size(), "byte array");
                Bytes(std::get<10>(s).data(), std::get<10>(s).size());
                break;
            case Type::ShortArray:
                Count16(std::get<11>(s).size(), 0xFFFF, "short array");
                for (auto x : std::get<11>(s)) I16(x);
                break;
            case Type::IntArray:
                Count16(std::get<12>(s).size(), 0xFFFF, "int array");
                for (auto x : std::get<12>(s)) I32(x);
                break;
            case Type::LongArray:
                Count16(std::get<13>(s).size(), 0xFFFF, "long array");
                for (auto x : std::get<13>(s)) I64(x);
                break;
            case Type::FloatArray:
                Count16(std::get<14>(s).size(), 0xFFFF, "float array");
                for (auto x : std::get<14>(s)) F32(x);
                break;
            case Type::DoubleArray:
                Count16(std::get<15>(s).size(), 0xFFFF, "double array");
                for (auto x : std::get<15>(s)) F64(x);
                break;
            case Type::UtfStringArray:
                Count16(std::get<16>(s).size(), 0xFFFF, "utf string array");
                for (const auto& x : std::get<16>(s)) ShortString(x, "utf string array element");
                break;
            case Type::Array: {
                // Containers are allowed at depths 0 to kMaxNesting - 1, which makes kMaxNesting
                // levels in all. Plain values may sit one level deeper, since only containers are
                // checked.
                if (depth >= typed::kMaxNesting) throw WireError("nesting deeper than " + std::to_string(typed::kMaxNesting));
                const Array& a = std::get<17>(s);
                // Stops at 0x7FFF, not 0xFFFF as for the typed arrays, because ReadValue treats a
                // larger count of a nested array as negative.
                Count16(a.Size(), 0x7FFF, "array");
                for (const auto& item : a.Items()) WriteValue(item, depth + 1);
                break;
            }
            case Type::Object:
                if (depth >= typed::kMaxNesting) throw WireError("nesting deeper than " + std::to_string(typed::kMaxNesting));
                ObjectBody(std::get<18>(s), depth + 1);
                break;
            case Type::Text:
                Count32(std::get<19>(s).size(), "text");
                Bytes(std::get<19>(s).data(), std::get<19>(s).size());
                break;
        }
    }

private:
    std::vector<std::uint8_t>& out_;
};

// ---- reading ----

class Reader {
public:
    // Only views the input, which must stay alive while reading. Decoded strings and arrays are
    // copies and do not depend on it afterwards.
    explicit Reader(std::span<const std::uint8_t> in) : in_(in) {}

    // Relies on pos_ never passing the end; otherwise the unsigned subtraction would wrap to a
    // huge number and Need would let everything through.
    std::size_t Remaining() const { return in_.size() - pos_; }
    bool AtEnd() const { return pos_ == in_.size(); }

    // Has to run before the cursor moves or in_ is indexed. It compares with what is left instead
    // of adding n to pos_, so a large n cannot overflow.
    void Need(std::size_t n, const char* what) const {
        if (Remaining() < n)
            throw WireError(std::string("truncated ") + what + ": needs " + std::to_string(n) + " bytes, " +
                            std::to_string(Remaining()) + " left");
    }
    std::uint8_t U8(const char* what) {
        Need(1, what);
        return in_[pos_++];
    }
    std::uint16_t U16(const char* what) {
        Need(2, what);
        const std::uint16_t v = static_cast<std::uint16_t>((in_[pos_] << 8) | in_[pos_ + 1]);
        pos_ += 2;
        return v;
    }
    std::uint32_t U32(const char* what) {
        Need(4, what);
        // Each step shifts the earlier bytes up by eight bits, so the first byte read ends up
        // highest: 00 00 01 2C gives 300.
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v = (v << 8) | in_[pos_ + i];
        pos_ += 4;
        return v;
    }
    std::uint64_t U64(const char* what) {
        Need(8, what);
        std::uint64_t v = 0;
        for (int i = 0; i < 8; ++i) v = (v << 8) | in_[pos_ + i];
        pos_ += 8;
        return v;
    }

    // Takes n bytes, not characters, and throws if they are not valid UTF-8. With n = 0 the result
    // is an empty string.
    std::string Utf8(std::size_t n, const char* what) {
        Need(n, what);
        std::string s(reinterpret_cast<const char*>(in_.data() + pos_), n);
        pos_ += n;
        if (!IsValidUtf8(s)) throw WireError(std::string("invalid UTF-8 in ") + what);
        return s;
    }
    std::string ShortString(const char* what) {
        const std::uint16_t n = U16(what);
        if (n > typed::kMaxUtfStringBytes)
            throw WireError(std::string(what) + " length " + std::to_string(n) + " exceeds 32767");
        return Utf8(n, what);
    }
    // A u16 count of elements that take `each` bytes, checked against what is left.
    std::size_t Count(std::size_t each, const char* what) {
        const std::size_t n = U16(what);
        // The product cannot overflow: the largest case is 65535 elements of 8 bytes, 524280 in
        // all.
        Need(n * each, what);
        return n;
    }
    // A u32 count read back as i32, as the protocol's clients do.
    std::size_t Count32(const char* what) {
        const std::uint32_t raw = U32(what);
        if (raw > static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max()))
            throw WireError(std::string(what) + " has a negative length");
        // Each counted unit is one byte, so after this check the caller can take `raw` bytes from
        // the cursor without a further test.
        Need(raw, what);
        return raw;
    }

    // `read` takes one element from this same Reader and so moves the cursor. Count has already
    // compared n with the bytes left, which keeps a short packet with a big count from reserving
    // much memory.
    template <class T, class F> std::vector<T> List(std::size_t each, const char* what, F read) {
        const std::size_t n = Count(each, what);
        std::vector<T> out;
        out.reserve(n);
        for (std::size_t i = 0; i < n; ++i) out.push_back(read());
        return out;
    }

    // Expects the type id to be consumed already. `depth` is the level of the entries and goes
    // unchanged to ReadValue, as in Writer::ObjectBody.
    Object ObjectBody(int depth) {
        const std::size_t n = U16("object entry count");
        // Each entry takes at least a 2-byte key length and a type byte.
        Need(n * 3, "object entries");
        Object o;
        o.Reserve(n);
        for (std::size_t i = 0; i < n; ++i) {
            const std::uint16_t keyLength = U16("key length");
            if (keyLength > typed::kMaxKeyBytes)
                throw WireError("key of " + std::to_string(keyLength) + " bytes is longer than 255");
            std::string key = Utf8(keyLength, "key");
            o.Put(std::move(key), ReadValue(depth));
        }
        return o;
    }

    // Reads one type id and the body it calls for, leaving the cursor on the byte after the value.
    // `depth` counts the enclosing containers just as in WriteValue, so both sides accept the same
    // nesting.
    typed::Value ReadValue(int depth) {
        const std::uint8_t id = U8("type id");
        switch (id) {
            case 0: return typed::Value::Null();
            case 1: {
                const std::uint8_t b = U8("bool");
                // Writer produces only 0 and 1, so another byte is an error here and not taken as
                // true.
                if (b > 1) throw WireError("bool byte " + std::to_string(b) + " is neither 0 nor 1");
                return typed::Value::Bool(b == 1);
            }
            case 2: return typed::Value::Byte(U8("byte"));
            case 3: return typed::Value::Short(static_cast<std::int16_t>(U16("short")));
            case 4: return typed::Value::Int(static_cast<std::int32_t>(U32("int")));
            case 5: return typed::Value::Long(static_cast<std::int64_t>(U64("long")));
            case 6: return typed::Value::Float(std::bit_cast<float>(U32("float")));
            case 7: return typed::Value::Double(std::bit_cast<double>(U64("double")));
            case 8: return typed::Value::UtfString(ShortString("utf string"));
            case 9:
                return typed::Value::BoolArray(List<bool>(1, "bool array", [&] {
                    const std::uint8_t b = U8("bool");
                    if (b > 1) throw WireError("bool array element is neither 0 nor 1");
                    return b == 1;
                }));
            case 10: {
                const std::size_t n = Count32("byte array");
                // Count32 has checked that n bytes are left, so both iterators stay inside the
                // input. The cursor is moved by hand afterwards.
                std::vector<std::uint8_t> bytes(in_.begin() + static_cast<std::ptrdiff_t>(pos_),
                                                in_.begin() + static_cast<std::ptrdiff_t>(pos_ + n));
                pos_ += n;
                return typed::Value::ByteArray(std::move(bytes));
            }
            case 11:
                return typed::Value::ShortArray(
                    List<std::int16_t>(2, "short array", [&] { return static_cast<std::int16_t>(U16("short")); }));
            case 12:
                return typed::Value::IntArray(
                    List<std::int32_t>(4, "int array", [&] { return static_cast<std::int32_t>(U32("int")); }));
            case 13:
                return typed::Value::LongArray(
                    List<std::int64_t>(8, "long array", [&] { return static_cast<std::int64_t>(U64("long")); }));
            case 14:
                return typed::Value::FloatArray(
                    List<float>(4, "float array", [&] { return std::bit_cast<float>(U32("float")); }));
            case 15:
                return typed::Value::DoubleArray(
                    List<double>(8, "double array", [&] { return std::bit_cast<double>(U64("double")); }));
            case 16:
                // Two bytes is the least an element can take, namely the length field of an empty
                // string. ShortString checks the real length of each one.
                return typed::Value::UtfStringArray(
                    List<std::string>(2, "utf string array", [&] { return ShortString("utf string array element"); }));
            case 17: {
                if (depth >= typed::kMaxNesting) throw WireError("nesting deeper than " + std::to_string(typed::kMaxNesting));
                const std::uint16_t raw = U16("array count");
                // The count is a signed short on the wire, so 0x8000 would mean -32768.
                if (raw > 0x7FFF) throw WireError("array has a negative element count");
                // An element takes at least its type id, and a null takes nothing more, so one
                // byte per element is the lower bound. It has to hold before Reserve below.
                Need(raw, "array elements");
                Array a;
                a.Reserve(raw);
                for (std::size_t i = 0; i < raw; ++i) a.Add(ReadValue(depth + 1));
                return typed::Value::NestedArray(std::move(a));
            }
            case 18:
                // Checked before the recursion, so input made of nothing but nested containers
                // cannot use up the stack.
                if (depth >= typed::kMaxNesting) throw WireError("nesting deeper than " + std::to_string(typed::kMaxNesting));
                return typed::Value::NestedObject(ObjectBody(depth + 1));
            case 19: throw WireError("type 19 (serialized class) is not supported");
            case 20: {
                const std::size_t n = Count32("text");
                return typed::Value::Text(Utf8(n, "text"));
            }
            default: throw WireError("unknown type id " + std::to_string(id));
        }
    }

    void ExpectEnd() const {
        if (!AtEnd()) throw WireError(std::to_string(Remaining()) + " stray bytes after the value");
    }

private:
    std::span<const std::uint8_t> in_;
    std::size_t pos_ = 0;
};

// Widens the four integer types to 64 bits so the caller can do one range check. Bytes come out as
// 0 to 255. Any other type, even a float with a whole value, gives nullopt.
std::optional<std::int64_t> Integer(const typed::Value& v) {
    switch (v.type()) {
        case Type::Byte: return std::get<2>(v.storage());
        case Type::Short: return std::get<3>(v.storage());
        case Type::Int: return std::get<4>(v.storage());
        case Type::Long: return std::get<5>(v.storage());
        default: return std::nullopt;
    }
}

}  // namespace

// Adds to `out` without clearing it. If encoding throws, the bytes already added remain, so the
// caller must discard or cut back the vector.
void AppendValue(std::vector<std::uint8_t>& out, const typed::Value& value) { Writer(out).WriteValue(value, 0); }

std::vector<std::uint8_t> EncodeValue(const typed::Value& value) {
    std::vector<std::uint8_t> out;
    AppendValue(out, value);
    return out;
}

std::vector<std::uint8_t> EncodeObject(const Object& object) {
    std::vector<std::uint8_t> out;
    Writer w(out);
    w.U8(static_cast<std::uint8_t>(Type::Object));
    // Depth 1 because the object itself is the outermost level. The bytes equal those of
    // EncodeValue for the same object as a Value, without having to wrap it in one.
    w.ObjectBody(object, 1);
    return out;
}

std::vector<std::uint8_t> EncodeEnvelope(const Message& message) {
    std::vector<std::uint8_t> out;
    out.reserve(64);
    Writer w(out);
    // Written by hand, in the order c, a, p, so the parameters need no copy into an envelope object.
    static constexpr std::uint8_t head[] = {0x12, 0x00, 0x03, 0x00, 0x01, 'c', 0x02};
    // These bytes must match what WriteValue and ObjectBody would emit: the object type id, three
    // entries, then key c with the byte type id. Adding an entry means changing the count too.
    w.Bytes(head, sizeof head);
    w.U8(message.controller);
    static constexpr std::uint8_t keyA[] = {0x00, 0x01, 'a', 0x03};
    w.Bytes(keyA, sizeof keyA);
    w.I16(message.action);
    static constexpr std::uint8_t keyP[] = {0x00, 0x01, 'p', 0x12};
    w.Bytes(keyP, sizeof keyP);
    // The values in params lie inside two objects, the envelope and p, hence depth 2.
    // DecodeEnvelope uses the same number.
    w.ObjectBody(message.params, 2);
    return out;
}

typed::Value DecodeValue(std::span<const std::uint8_t> bytes) {
    Reader r(bytes);
    typed::Value v = r.ReadValue(0);
    r.ExpectEnd();
    return v;
}

Object DecodeObject(std::span<const std::uint8_t> bytes) {
    Reader r(bytes);
    // Object has no type id of its own once it leaves a Value, so it is checked here before
    // ObjectBody reads the rest.
    if (r.U8("type id") != static_cast<std::uint8_t>(Type::Object)) throw WireError("payload is not an object");
    Object o = r.ObjectBody(1);
    r.ExpectEnd();
    return o;
}

// Accepts the entries in any order and ignores unknown keys. If a key is repeated, the last one
// counts; a later c that is not an integer even undoes an earlier good one.
Message DecodeEnvelope(std::span<const std::uint8_t> bytes) {
    Reader r(bytes);
    if (r.U8("type id") != static_cast<std::uint8_t>(Type::Object)) throw WireError("payload is not an object");
    const std::size_t n = r.U16("envelope entry count");
    r.Need(n * 3, "envelope entries");
    std::optional<std::int64_t> c, a;
    bool haveParams = false;
    Message m;
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint16_t keyLength = r.U16("key length");
        if (keyLength > typed::kMaxKeyBytes) throw WireError("key longer than 255 bytes");
        const std::string key = r.Utf8(keyLength, "key");
        if (key == "p") {
            if (r.U8("type id") != static_cast<std::uint8_t>(Type::Object)) throw WireError("envelope p is not an object");
            // Read straight into the message instead of through ReadValue, which saves unwrapping
            // a Value. The `continue` is needed because the entry is now fully consumed.
            m.params = r.ObjectBody(2);
            haveParams = true;
            continue;
        }
        // Unknown entries have to be decoded as well, since that is the only way to find where the
        // next key starts.
        const typed::Value v = r.ReadValue(1);
        if (key == "c") c = Integer(v);
        if (key == "a") a = Integer(v);
    }
    r.ExpectEnd();
    // Also reached when c is there but has another type, as Integer then returned nullopt.
    if (!c) throw WireError("envelope has no integer c");
    if (!a) throw WireError("envelope has no integer a");
    if (!haveParams) throw WireError("envelope has no p");
    // Compared at 64 bits, before narrowing: 256 is refused here, whereas a cast to a byte would
    // have turned it into 0.
    if (*c != controller::kSystem && *c != controller::kExtension)
        throw WireError("unknown controller " + std::to_string(*c));
    // The same precaution for the action: 65537 cast to a short would pass as 1.
    if (*a < std::numeric_limits<std::int16_t>::min() || *a > std::numeric_limits<std::int16_t>::max())
        throw WireError("action " + std::to_string(*a) + " does not fit a short");
    m.controller = static_cast<std::uint8_t>(*c);
    m.action = static_cast<std::int16_t>(*a);
    return m;
}

}  // namespace platform::wire
