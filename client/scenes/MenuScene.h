#pragma once
// The "Menu" scene: the lobby screen (UIMenu) with its sign-in panel (password, device and
// registration forms with their checked fields) and its menu panel (rooms, arena, missions,
// shop, rankings, settings, player info, display-name change, event pictures), laid out for
// a 1280 x 720 canvas. Buttons are named after the operation they run.
#include "client/core/Texts.h"

#include <string>

namespace engine {
class App;
}

namespace finshot::scenes {

// Screen settings of the sign-in forms.
struct SignInTexts {
    static std::string wrongPassword() { return Tr("Wrong user name or password."); }
    static std::string userNameLength() { return Tr("The user name needs 6 to 15 characters."); }
    static std::string passwordLength() { return Tr("The password needs 6 to 15 characters."); }
    static std::string passwordsDiffer() { return Tr("The two passwords differ."); }
    static std::string userNameTaken() { return Tr("This user name is taken."); }
    // Stored-settings key of the last user name typed on the sign-in form.
    static inline const std::string userNameKey = "username";
};

// The room entry values the lobby's room buttons carry.
inline constexpr int kCoinRoomValue = 100;
inline constexpr int kGemRoomValue = 1000;

// Builds the scene into the active scene (what the registered builder runs).
void BuildMenuScene();
// Registers "Menu" with the app's scene manager.
void RegisterMenuScene(engine::App& app);

}  // namespace finshot::scenes
