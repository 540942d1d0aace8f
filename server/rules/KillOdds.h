#pragma once
// The kill odds live with the shared rules (the client checks kills with them); the
// server's rules call them by these names.
#include "model/payout/KillOdds.h"

namespace finshot::server::rules {

using model::ClassOf;
using model::FishClass;
using model::JackpotFeed;
using model::KillChance;
using model::OddsSettings;
using model::ResolveStrike;
using model::StrikeInput;
using model::StrikeOutcome;

}  // namespace finshot::server::rules
