/*
 * Builds the served avatar links from one list of kinds and checks a requested link against those
 * links and the built-in names. AvatarChoices and IsAvatarChoice both go through AvatarLink, so
 * what is offered and what is accepted stay the same.
 */
#include "model/profile/Avatars.h"

#include <algorithm>

namespace finshot::model {

const std::vector<std::string>& AvatarKinds() {
    static const std::vector<std::string> kinds{"camap", "cahe", "bachtuoc", "saobien", "cavoi", "casau"};
    return kinds;
}

std::string AvatarLink(std::string_view kind) { return "/pictures/avatars/" + std::string(kind) + ".png"; }

std::vector<std::string> AvatarChoices() {
    std::vector<std::string> links;
    for (const auto& kind : AvatarKinds()) links.push_back(AvatarLink(kind));
    return links;
}

const std::vector<std::string>& BuiltInAvatars() {
    static const std::vector<std::string> names{"caduoi", "denlong", "nemo", "rua", "sua"};
    return names;
}

bool IsBuiltInAvatar(std::string_view link) {
    const auto& builtIn = BuiltInAvatars();
    return std::find(builtIn.begin(), builtIn.end(), link) != builtIn.end();
}

// The match is exact: "nemo" and "/pictures/avatars/cahe.png" pass, a bare "cahe" does not.
bool IsAvatarChoice(std::string_view link) {
    if (IsBuiltInAvatar(link)) return true;
    for (const auto& kind : AvatarKinds())
        if (link == AvatarLink(kind)) return true;
    return false;
}

}  // namespace finshot::model
