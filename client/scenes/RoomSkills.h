#pragma once
// The skill and chat parts of a coin or gem room: skill buttons built from the listed
// skills, each skill's reactions (cool-down, target picking, bolts, tints, fish speed), the
// seats' bolts, and the chat box with its phrases, emoji and the lines over the seats.
#include "engine/core/Math.h"

#include <array>

namespace engine {
class GameObject;
}

namespace finshot {
class PlayRoomManager;
class ShootingScene;
}  // namespace finshot

namespace finshot::scenes {

// Skill ids the layout gives reactions beyond the cool-down and the speed: the one that
// locks on a target.
inline constexpr const char* kTargetSkillID = "lightning";

// Needs the scene's guns and events to exist.
void BuildRoomSkills(ShootingScene& scene, engine::GameObject* canvas);
// The chat box the room's chat button opens; bubbleAt: where each seat's line shows on the
// canvas, towards the field from its gun.
void BuildRoomChat(engine::GameObject* canvas, PlayRoomManager& room, const std::array<engine::Vec2, 4>& bubbleAt);

}  // namespace finshot::scenes
