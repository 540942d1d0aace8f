/*
 * Keeps the scene names as constants in one place, so code that names a scene shares one spelling.
 */
#pragma once
#include <string>

namespace finshot::GlobalData {

inline const std::string sceneStart = "Start";
inline const std::string sceneMenu = "Menu";
inline const std::string sceneArena = "Arena";
inline const std::string scenePlayCoin = "PlayCoin";
inline const std::string scenePlayGem = "PlayGem";

}  // namespace finshot::GlobalData
