#pragma once
#include <stdexcept>
#include <string>

namespace platform::config {

// A setting is present but unusable. The message names the setting (and its environment
// variable), never its value, so it is safe to log and to show an operator.
class ConfigError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace platform::config
