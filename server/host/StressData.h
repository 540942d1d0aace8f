#pragma once
// Data that stresses what the client draws, for the layout tour's test server only
// (setting game.test_stress_data): names as wide as the rule allows, a full mailbox of long
// titles, a ranking of 50 rows and progress on every mission.
#include "server/store/Storage.h"

#include <string>

namespace finshot::server {

class CatalogueSet;

// A display name of 24 wide letters (W and M), different for every number.
std::string StressName(std::int64_t number);

// 50 players with stress names who won gems and jackpots today; once per database.
void SeedStressRankings(Storage& storage);

// A new guest's stress name, 60 mails with long titles and every mission under way (a
// third of them complete, ready to claim).
void SeedStressGuest(Storage& storage, const CatalogueSet& catalogues, AccountId account);

}  // namespace finshot::server
