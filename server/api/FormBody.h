#pragma once
// application/x-www-form-urlencoded bodies: "a=1&b=x%2By", "+" for a blank.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace finshot::server {

struct FormPair {
    std::string name;
    std::string value;
};

// Nothing when a percent escape is broken ("%4", "%zz"); empty parts are skipped.
std::optional<std::vector<FormPair>> ParseForm(std::string_view body);

// The first field of that name, or nothing.
std::optional<std::string> FindField(const std::vector<FormPair>& form, std::string_view name);

}  // namespace finshot::server
