#pragma once
// Pictures of the room's skills and chat, made in code: a button icon per skill
// ("Skills/<id>", "Skills/default" for one the layout does not know) and the chat's emoji
// ("Fonts & Materials/staremo/<name>", also under the bare name for inline text).
#include <string>
#include <vector>

namespace engine {
class Resources;
}

namespace finshot::art {

// Skills the icons know.
const std::vector<std::string>& SkillIconNames();
const std::vector<std::string>& EmojiNames();
void RegisterSkillArt(engine::Resources& resources);

}  // namespace finshot::art
