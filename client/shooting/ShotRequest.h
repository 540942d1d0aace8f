#pragma once
// What pointer fire and automatic fire share: the gem check before each shot and the
// "user_shoot" request. Neither draws anything; the server's echo does.
#include "client/core/Texts.h"

#include <optional>
#include <string>

namespace finshot {

class ShootingScene;

namespace ShotRequest {

inline std::string NoGemsTitle() { return Tr("MESSAGE"); }
inline std::string NoGemsText() {
    return Tr("You don't have enough gems. Get more gems or receive daily gifts to continue playing the game!");
}

// True when the session's gems cover the local player's bullet. Otherwise the go-to-shop
// dialog is asked for (refused while another box shows) and the answer is false. A player
// who is not seated cannot shoot: false, no dialog.
bool GemCheck(const ShootingScene& scene);
// While the session is in the lobby no shot is sent.
bool InLobby();
// A message box (or the quiz) waits for the player: fire holds until it closes.
bool ModalOpen();
// The cooldown has run out. Frame times summed in floating point land a hair off the
// interval, so "out" allows that much; else a wait of exactly the interval would miss.
bool CooldownOver(const ShootingScene& scene);
// "user_shoot" with the angle and the local player's bullet name.
void Send(const ShootingScene& scene, float angle);

// Automatic fire that would spend the player's gems sooner than this is asked about first:
// a new player's balance at a dear bet lasts seconds.
inline constexpr float kAutoFireAskBelowSeconds = 15;
// Seconds the session's gems last under automatic fire at the local player's bullet and the
// shot interval; none while not seated or the bullet is free.
std::optional<float> AutoFireSeconds(const ShootingScene& scene);
// The question, with the amounts already written as the screen writes them.
inline std::string AutoFireQuestion(int shotsPerSecond, const std::string& bet, const std::string& gems, int seconds) {
    return Tr("Automatic fire shoots {} times a second at {} gems a shot: your {} gems last about {} seconds. "
              "Switch it on?",
              shotsPerSecond, bet, gems, seconds);
}

}  // namespace ShotRequest
}  // namespace finshot
