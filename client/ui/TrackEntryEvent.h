#pragma once
#include "engine/anim/TrackEntry.h"
#include "engine/core/Event.h"

namespace finshot {

// An event carrying the skeletal-animation track entry it is about.
using TrackEntryEvent = engine::Event<engine::anim::TrackEntryPtr>;

}  // namespace finshot
