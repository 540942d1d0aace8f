#pragma once
#include <stdexcept>
#include <string>

namespace platform::wire {

// Thrown for bytes that do not follow the protocol (truncated, oversized, lying lengths, bad
// types, invalid UTF-8, corrupt compression) and for messages that cannot be encoded. The
// owner of a connection that sees one closes it.
class WireError : public std::runtime_error {
public:
    explicit WireError(const std::string& what) : std::runtime_error(what) {}
};

}  // namespace platform::wire
