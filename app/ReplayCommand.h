#pragma once
// `finshot play --replay FILE`: a recorded visit played back in the window or headless,
// with no connection to any server (docs/recordings.md).
#include "app/PlayCommand.h"

namespace finshot::app {

// options.replay names the recording; headless, frames, screenshot and speed apply.
int Replay(const PlayOptions& options);

}  // namespace finshot::app
