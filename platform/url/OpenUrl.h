#pragma once
// Opens a web address or a store link with the desktop's handler. Only addresses with a
// scheme the desktop should open are passed on; anything else is refused and logged.
#include <string>

namespace platform::url {

// True when the address was handed to the desktop.
bool Open(const std::string& address);
// http(s) and mailto are opened as they are; store and app links ("market://", "fb://")
// have no desktop handler and are refused.
bool IsOpenable(const std::string& address);

}  // namespace platform::url
