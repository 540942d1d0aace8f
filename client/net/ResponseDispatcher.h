#pragma once
// Routes every extension response the game server sends to the component that owns it:
// by command name and, for room commands, by the active scene. An owner that is not there
// does not get the command.
#include "platform/typed/Object.h"

#include <string>
#include <vector>

namespace finshot {

class ResponseDispatcher {
public:
    static void Dispatch(const std::string& cmd, const platform::typed::Object& params);
    // Shows the player the text of the response code that obj carries, for the commands
    // that show one; a code missing from the catalogue shows nothing.
    static void ResponseCode(const std::string& cmd, const platform::typed::Object& obj);
    // Every command the table routes (for tests that walk the whole table).
    static std::vector<std::string> RoutedCommands();
};

}  // namespace finshot
