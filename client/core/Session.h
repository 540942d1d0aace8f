#pragma once
// What the server has told this run about the signed-in player. Process-wide.
#include "client/core/Observable.h"
#include "client/core/OrderedMap.h"
#include "client/core/Skill.h"
#include "client/core/VIPLevel.h"

#include <cstdint>
#include <string>
#include <vector>

namespace finshot::Session {

inline std::string UserName;
inline std::string DisplayName;
inline std::string AccessToken;
inline std::string FirebaseID;
inline std::string PhoneNumber;
inline std::vector<std::string> Functions;  // features the server enables for this client
inline ObservablePtr<int> Gem = MakeObservable<int>(0);
inline ObservablePtr<int> CurrentVIPGem = MakeObservable<int>(0);
// Replaced, not assigned, when the server sends a new level: labels bound to the old
// holder keep showing the old level.
inline ObservablePtr<int> CurrentVIPLevel = MakeObservable<int>(0);
inline ObservablePtr<int> TreasureKeys = MakeObservable<int>(0);
inline ObservablePtr<std::int64_t> OnlineMinutes = MakeObservable<std::int64_t>(0);
inline OrderedMap<std::string, SkillPtr> Skills;  // skill id -> skill, in the order listed
inline std::vector<VIPLevel> VIPLevels;             // ordered by level

// Back to the values of a fresh run, with new holders (tests).
void RestoreInitialValues();

}  // namespace finshot::Session
