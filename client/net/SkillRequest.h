#pragma once
// The skill group's requests to start and to cancel one of the player's skills.
#include <string>

namespace finshot {

class SkillRequest {
public:
    static void RequestSkill(const std::string& skillID);
    static void RequestCancelSkill(const std::string& skillID);
};

}  // namespace finshot
