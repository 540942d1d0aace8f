#pragma once
// The object templates the coin and gem rooms take from their pool ("Prefabs/..."), built
// in code from the game's pictures: a fish for every kind, the room bullets, nets, death
// and prize effects, flying coins and gems, phone cards, banners and floating scores.
// Register after the art (art::RegisterAll): pictures and fish skeletons must exist, and
// the effects the art registered itself are kept.
#include <string>
#include <vector>

namespace engine {
class Resources;
}

namespace finshot::scenes {

// The canvas order of the win banners, over the room's own canvas and under its dialogs.
inline constexpr int kBannerOrder = 20;

// Every fish kind a room can be sent, in catalogue order.
std::vector<std::string> RoomFishKinds();
// Names of the pool holders besides the fish holders: each is also the last part of the
// template path the pool loads for it.
const std::vector<std::string>& RoomPoolHolders();
// The template path the pool loads for a holder name.
std::string TemplatePathOf(const std::string& holder);

void RegisterRoomTemplates(engine::Resources& resources);

}  // namespace finshot::scenes
