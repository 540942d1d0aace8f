#pragma once
// A skill the server lists for the player. Updated in place, never replaced, so labels bound
// to its observables stay valid; compared by identity.
#include "client/core/EquatableReference.h"
#include "client/core/Observable.h"

#include <string>

namespace finshot {

class Skill : public EquatableReference<Skill> {
public:
    std::string ID;
    ObservablePtr<std::string> Name = MakeObservable<std::string>("");
    ObservablePtr<int> Charges = MakeObservable<int>(-1);
    ObservablePtr<std::string> Description = MakeObservable<std::string>("");
    ObservablePtr<float> Duration = MakeObservable<float>(0.0f);
};

using SkillPtr = std::shared_ptr<Skill>;

}  // namespace finshot
