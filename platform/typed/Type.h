#pragma once
// Type ids of the game-server protocol's typed values (protocol.md section 3).
#include <cstdint>
#include <string_view>

namespace platform::typed {

enum class Type : std::uint8_t {
    Null = 0,
    Bool = 1,
    Byte = 2,
    Short = 3,
    Int = 4,
    Long = 5,
    Float = 6,
    Double = 7,
    UtfString = 8,
    BoolArray = 9,
    ByteArray = 10,
    ShortArray = 11,
    IntArray = 12,
    LongArray = 13,
    FloatArray = 14,
    DoubleArray = 15,
    UtfStringArray = 16,
    Array = 17,
    Object = 18,
    // 19 (serialized class) is not supported by the protocol's clients.
    Text = 20,
};

// "int", "utf string", ...: for log lines and error messages.
std::string_view TypeName(Type type);

// Longest utf string body (its count is read back as a signed 16-bit value).
inline constexpr std::size_t kMaxUtfStringBytes = 32767;
// Longest object key.
inline constexpr std::size_t kMaxKeyBytes = 255;
// Deepest nesting of objects and arrays accepted from outside (JSON text or the wire).
inline constexpr int kMaxNesting = 64;

}  // namespace platform::typed
