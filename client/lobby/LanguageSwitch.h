#pragma once
// The settings panel's language choice. Texts are looked up when a screen is built, so a new
// language rebuilds the lobby and opens the settings panel again where the player left it.
#include <string>

namespace finshot::lobby {

// The current language as its speakers write it ("English", "Tiếng Việt").
std::string LanguageName();
// Stores the next language of the list (after the last comes the first) and reloads the lobby.
void NextLanguage();
// True once after NextLanguage: the rebuilt lobby shows the settings panel again.
bool TakeReopenSettings();

}  // namespace finshot::lobby
