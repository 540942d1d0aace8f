#pragma once
// The object that drives the game from a script, as `finshot play --script` and the browser
// page's script= both attach it: the runner pressing and typing as a player would, and the
// observer writing each event as a line to standard output.
#include "client/bot/BotScript.h"

namespace finshot::bot {

class BotRunner;
class LayoutProbe;

// Also keeps interstitial ads away: one over the room a script enters would stop it.
// `layout`, when given, judges the screen after every step.
BotRunner* AttachScriptDriver(BotScript script, LayoutProbe* layout);

}  // namespace finshot::bot
