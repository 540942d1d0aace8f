#pragma once
#include "client/core/OnlineTimeMilestone.h"
#include "engine/core/Event.h"

namespace finshot {

using OnlineTimeEvent = engine::Event<const OnlineTimeMilestone&>;

}  // namespace finshot
