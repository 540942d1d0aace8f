/*
 * Puts the session globals back to their starting values. Strings and containers are emptied in
 * place, but every observable gets a new holder, so one kept from before no longer follows the
 * session.
 */
#include "client/core/Session.h"

namespace finshot::Session {

void RestoreInitialValues() {
    UserName.clear();
    DisplayName.clear();
    AccessToken.clear();
    FirebaseID.clear();
    PhoneNumber.clear();
    Functions.clear();
    Gem = MakeObservable<int>(0);
    CurrentVIPGem = MakeObservable<int>(0);
    CurrentVIPLevel = MakeObservable<int>(0);
    TreasureKeys = MakeObservable<int>(0);
    OnlineMinutes = MakeObservable<std::int64_t>(0);
    Skills.clear();
    VIPLevels.clear();
}

}  // namespace finshot::Session
