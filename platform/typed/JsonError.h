#pragma once
#include <stdexcept>
#include <string>

namespace platform::typed {

// Thrown by Object::FromJson and Array::FromJson for text that is not valid JSON, whose top
// level has the wrong kind, or that nests deeper than kMaxNesting.
class JsonError : public std::runtime_error {
public:
    explicit JsonError(const std::string& what) : std::runtime_error(what) {}
};

}  // namespace platform::typed
