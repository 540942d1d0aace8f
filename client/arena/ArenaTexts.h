/*
 * Supplies the arena's wording to the lobby page and the match scene, together with the clock
 * format they share. Texts with a {} take their value as an argument.
 */
#pragma once
// Every text the arena shows the player, in one place, in the chosen language.
#include "client/core/Texts.h"

#include <string>

namespace finshot {

// Each text is a function, so Tr runs whenever the text is asked for and not once at start-up.
struct ArenaTexts {
    // The amount comes in already formatted as text, while RoomTitle takes the plain number.
    static std::string NeedGems(const std::string& bet) { return Tr("You need at least {} gems join.", bet); }
    static std::string RulesTitle() { return Tr("Rules"); }
    static std::string Rules() {
        // Each rule is passed to Tr on its own and the results are joined with line breaks, so a
        // changed rule touches one translation.
        return Tr("- At the start of a match each player has 200 bullets.") + "\n" +
               Tr("- Every fish you shoot down earns you its points.") + "\n" + Tr("- A match lasts 60 seconds.") + "\n" +
               Tr(" When time is up, the player with the most points wins the prize. Players tied on points share the prize equally.");
    }
    static std::string RoomTitle(int bet) { return Tr("ROOM {}", bet); }
    static std::string Searching() { return Tr("Searching for players..."); }
    static std::string NobodyFound(const std::string& stake) {
        return Tr("Nobody else joined in time. Your stake of {} gems is back.", stake);
    }
    static std::string LoadingMatch() { return Tr("Loading data...."); }
    static std::string ForfeitTitle() { return Tr("FORFEIT"); }
    static std::string ForfeitText() { return Tr("Afraid of losing to your rival? Come on, keep going!!!"); }
    static std::string QuitTitle() { return Tr("Quit"); }
    static std::string QuitText() { return Tr("Do you want to quit?"); }
    static std::string NoBulletTitle() { return Tr("No Bullet"); }
    static std::string NoBulletText() { return Tr("Out of bullets"); }
    // The first argument is the context of the word, not part of the text shown.
    static std::string Finished() { return TrC("arena clock", "Finished"); }
    static std::string Won() { return Tr("YOU WIN"); }
    static std::string Lost() { return Tr("YOU LOSE"); }
};

// "00:07", "00:10", "00:75": the arena's countdown as both screens write it.
inline std::string ArenaClock(int seconds) {
    // Only values below ten get the extra zero, and seconds are not carried into minutes: 60 gives
    // "00:60".
    return (seconds < 10 ? "00:0" : "00:") + std::to_string(seconds);
}

}  // namespace finshot
