#include "client/net/ResponseDispatcher.h"

namespace finshot {

void ResponseDispatcher::Dispatch(const std::string&, const platform::typed::Object&) {}

void ResponseDispatcher::ResponseCode(const std::string&, const platform::typed::Object&) {}

}  // namespace finshot
