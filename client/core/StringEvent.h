#pragma once
#include "engine/core/Event.h"

#include <string>

namespace finshot {

using StringEvent = engine::Event<const std::string&>;

}  // namespace finshot
