/*
 * Works out the user's data directory from the environment; it only names the path and does not
 * create it.
 */
#include "platform/config/DataDir.h"

#include <cstdlib>

namespace platform::config {

std::filesystem::path UserDataDir() {
    std::filesystem::path base;
    // A variable set to an empty string counts as unset.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        base = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home)
        base = std::filesystem::path(home) / ".local" / "share";
    else
        base = std::filesystem::temp_directory_path();
    return base / "finshot";
}

}  // namespace platform::config
