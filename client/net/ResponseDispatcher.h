#pragma once
// Routes every extension response the game server sends to the component that owns it.
#include "platform/typed/Object.h"

#include <string>

namespace finshot {

class ResponseDispatcher {
public:
    static void Dispatch(const std::string& cmd, const platform::typed::Object& params);
    // Shows the player the text of the response code that obj carries.
    static void ResponseCode(const std::string& cmd, const platform::typed::Object& obj);
};

}  // namespace finshot
