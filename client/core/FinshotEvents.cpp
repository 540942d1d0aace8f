/*
 * Registers the component on creation; a later instance replaces an earlier one.
 */
#include "client/core/FinshotEvents.h"

#include "client/core/Game.h"

namespace finshot {

void FinshotEvents::Awake() { Game::Events = this; }

}  // namespace finshot
