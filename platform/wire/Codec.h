#pragma once
// The binary codec of typed values (protocol.md sections 3 and 4), without packet framing.
#include "platform/typed/Value.h"
#include "platform/wire/Message.h"

#include <cstdint>
#include <span>
#include <vector>

namespace platform::wire {

// Encoders throw WireError for what the protocol cannot carry: utf strings over 32 767 bytes,
// keys over 255 bytes, counts beyond their field, nesting deeper than typed::kMaxNesting.
void AppendValue(std::vector<std::uint8_t>& out, const typed::Value& value);
std::vector<std::uint8_t> EncodeValue(const typed::Value& value);
std::vector<std::uint8_t> EncodeObject(const typed::Object& object);
// The envelope {c: byte, a: short, p: object} as a whole object value.
std::vector<std::uint8_t> EncodeEnvelope(const Message& message);

// Decoders read exactly one value spanning all of `bytes` and throw WireError for anything
// else. No count is trusted beyond the bytes that are actually there.
typed::Value DecodeValue(std::span<const std::uint8_t> bytes);
typed::Object DecodeObject(std::span<const std::uint8_t> bytes);
// Requires c (0 or 1) and a as integers of any width and p as an object.
Message DecodeEnvelope(std::span<const std::uint8_t> bytes);

}  // namespace platform::wire
