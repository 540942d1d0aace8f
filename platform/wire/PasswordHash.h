#pragma once
#include <string>

namespace platform::wire {

// The login "pw" field: empty for an empty password, else the lowercase hex MD5 of the
// session token followed by the password (what the protocol's peers expect).
std::string LoginPasswordField(const std::string& sessionToken, const std::string& password);

}  // namespace platform::wire
