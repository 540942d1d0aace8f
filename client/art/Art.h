#pragma once
// The game's pictures and sounds, all made in code, registered in the app's resources at
// start-up (each picture is painted on its first lookup):
//
//   finshot::art::RegisterAll(app.resources());
//   image->sprite = finshot::art::Sprite("UI/button");            // any picture by name
//   finshot::art::DecorateFish(*fishTemplate, "rua");              // swims, thrashes, dies
//
// Picture names:
//   Fishes/<type>/<n>     swim frames 0..7 of every kind (Fishes/<type> is frame 0)
//   Fishes/<type>/<skin>/<n>  the skins rooms put on (rua "1"/"2", tienca, jackpot)
//   Guns/gun<N>           gun models 1..16, barrel up (9+ VIP)  Bullets/bulletGun<N>  bullets
//   Luoi/LuoibulletGun<N> nets                             Others/coin/<n>, Others/coin, Others/gem
//   Effects/<name>/<n>    burst frames of Effect1..8, EffectCaMap, EffectCaChep, EffectJackpot,
//                         KillJackpotGold (Effects/<name> is the middle frame)
//   Backgrounds/bg<N>     sea floors for maps 1..4; Backgrounds/night, Backgrounds/wave
//   avatar/<name>         the built-in avatars (caduoi, denlong, nemo, rua, sua)
//   UI/panel UI/button UI/buttonGreen UI/buttonRed UI/buttonBlue UI/buttonGrey UI/messageBox
//   UI/inputField UI/bar UI/topBar UI/bottomBar UI/cardGold UI/cardBlue UI/cardRed UI/avatarFrame
//   UI/disc               a white disc, the shade of round icons
//   Images/vip/equip      the unlocked VIP gun mark
// Sounds: "Sounds/<name>" for every sound-manager field, "Sounds/shootSounds/1..8",
// "Music/<name>", "Music/menu/1..2", "Music/inGame/1..2".
// Skeleton assets (timing only: "swim" and "special" for fish with their skins, "idle" and
// "shot" for guns) in the skeleton registry as "Fishes/<type>" and "Guns/gun".
// Templates that need no game logic are registered too: "Prefabs/Luoi/Luoi<bullet>" and
// "Prefabs/EffectFishDie/<effect>" (unless something registered them first).
#include "engine/core/Sprite.h"

#include <string>
#include <vector>

namespace engine {
class GameObject;
class Resources;
}  // namespace engine

namespace finshot::art {

void RegisterAll(engine::Resources& resources);
void RegisterPictures(engine::Resources& resources);
void RegisterVisualTemplates(engine::Resources& resources);
void RegisterSkeletons();

// Every picture name RegisterPictures makes.
std::vector<std::string> PictureNames();
// The death and special effects by name.
const std::vector<std::string>& EffectNames();

// The current app's picture at name, or null (with a log line).
engine::SpritePtr Sprite(const std::string& name);

// Visuals on an object (a template or a live one), added as drawing components. Sorting
// order: fish 10, bullets 20, nets 25, effects 30, coins 40.
// A fish without a skeleton gets one ("Fishes/<type>", playing "swim"), so the room's
// time scale, skins and hit tint reach the drawing.
void DecorateFish(engine::GameObject& go, const std::string& type);
// A gun model: the picture on the object, recoiling on "shot"; adds the gun skeleton when
// the object has none.
void DecorateGun(engine::GameObject& go, int model);
void DecorateBullet(engine::GameObject& go, int gunModel);
void DecorateNet(engine::GameObject& go, int gunModel);
void DecorateEffect(engine::GameObject& go, const std::string& effect, float seconds = 0.6f);
void DecorateCoin(engine::GameObject& go);
// A still picture by name in the world (guns, gems, anything registered).
void AddSprite(engine::GameObject& go, const std::string& name, int sortingOrder = 0);

// The gun model of a bullet template name ("bulletGun7" -> 7), 1 when there is none.
int GunModelOf(const std::string& bulletName);

}  // namespace finshot::art
