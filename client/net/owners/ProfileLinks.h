#pragma once
// The two profile operations that server replies trigger (UserManager's SET_DISPLAY_NAME and
// LoadVipBuyGem). They belong to the account layer, which sits above the network layer and
// fills these in when it starts; left empty, the replies change no profile.
#include <functional>
#include <string>

namespace finshot {

struct ProfileLinks {
    // The player's display name became this.
    static inline std::function<void(const std::string&)> SET_DISPLAY_NAME;
    // A purchase pop-up credited this many gems.
    static inline std::function<void(int)> LoadVipBuyGem;
};

}  // namespace finshot
