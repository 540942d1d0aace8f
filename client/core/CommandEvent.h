#pragma once
#include "engine/core/Event.h"
#include "platform/typed/Object.h"

namespace finshot {

using CommandEvent = engine::Event<const platform::typed::Object&>;

}  // namespace finshot
