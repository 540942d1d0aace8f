#pragma once
// Where this user's files of the game and its server live when no setting names a place:
// $XDG_DATA_HOME/finshot, else ~/.local/share/finshot, else finshot in the temp directory.
#include <filesystem>

namespace platform::config {

std::filesystem::path UserDataDir();

}  // namespace platform::config
