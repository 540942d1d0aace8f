/*
 * Names the current text language and steps to the next one. NextLanguage stores the choice, then
 * raises a flag that outlives the menu scene's reload.
 */
#include "client/lobby/LanguageSwitch.h"

#include "client/core/GlobalData.h"
#include "client/core/Texts.h"
#include "engine/app/App.h"
#include "platform/log/Log.h"

namespace finshot::lobby {

namespace {
bool reopenSettings = false;
}

std::string LanguageName() {
    for (const texts::Language& l : texts::Languages())
        if (l.code == texts::Current()) return l.name;
    // A current code that is not in the list is shown as it is.
    return texts::Current();
}

void NextLanguage() {
    const auto& all = texts::Languages();
    std::size_t at = 0;
    while (at < all.size() && all[at].code != texts::Current()) ++at;
    // The remainder wraps the end: with three languages, index 2 gives 3 % 3 = 0.
    const texts::Language& next = all[(at + 1) % all.size()];
    texts::Choose(next.code);
    log::Info("language: {}", next.code);
    reopenSettings = true;
    engine::App::Current().scenes().LoadScene(GlobalData::sceneMenu);
}

// Reading the flag also lowers it, so a later lobby load finds it false.
bool TakeReopenSettings() { return std::exchange(reopenSettings, false); }

}  // namespace finshot::lobby
