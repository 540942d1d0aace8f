#pragma once
#include <string>

namespace platform::config {

// One declared setting: its dotted name, the environment variable that overrides it
// (empty: none), its built-in default, whether its value must stay out of the log, and what
// it does in a line (for --list-settings and the operator's guide).
struct Key {
    std::string name;
    std::string environment;
    std::string defaultValue;
    bool secret = false;
    std::string description;
};

}  // namespace platform::config
