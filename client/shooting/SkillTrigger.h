#pragma once
// One start or end of a skill use as the room's events carry it. The room's fish speed from
// the announced tick on comes with it when the server sends one (SpeedTick >= 0).
#include "client/core/Skill.h"

#include <cstdint>
#include <string>

namespace finshot {

class SkillTrigger {
public:
    SkillPtr Skill;
    std::string TriggeringUser;
    float Duration = 0.0f;  // seconds; 0 in end events
    std::int64_t SpeedTick = -1;
    float Speed = 1.0f;

    const std::string& SkillID() const;
};

// The session's skill of that id, made (with no uses known) when the server names one it
// has not listed, so reactions bound to the id still hear it.
SkillPtr SessionSkill(const std::string& skillID);

}  // namespace finshot
