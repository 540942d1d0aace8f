#pragma once
#include <string>

namespace platform::config {

// One declared setting: its dotted name, the environment variable that overrides it
// (empty: none), its built-in default, and whether its value must stay out of the log.
struct Key {
    std::string name;
    std::string environment;
    std::string defaultValue;
    bool secret = false;
};

}  // namespace platform::config
