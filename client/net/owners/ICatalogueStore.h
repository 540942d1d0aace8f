#pragma once
// What the network layer asks of the catalogue store (SaveLoadData), and the two fixed
// texts it shows on the room-entry and gem-exchange paths.
#include "client/core/Texts.h"
#include "client/net/owners/LiveInstance.h"
#include "platform/typed/Object.h"

#include <string>
#include <unordered_map>

namespace finshot {

class ICatalogueStore {
public:
    virtual ~ICatalogueStore() = default;

    // Loaders of the five catalogues; each takes the JSON text the server sent.
    virtual void Bullet(const std::string& bullet) = 0;
    virtual void Fish(const std::string& fish) = 0;
    virtual void Path(const std::string& path) = 0;
    virtual void Quest(const std::string& quest) = 0;
    virtual void Responsecode(const std::string& responsecode) = 0;

    virtual void SetGemNumber(const platform::typed::Object& obj) = 0;
    virtual void SetGoldNumber(const platform::typed::Object& obj) = 0;
    virtual void DropUser(const platform::typed::Object& obj) = 0;
    // Uploads unsaved mission progress over HTTP.
    virtual void SendUpdateMission() = 0;
    // Keeps what the lobby needs of a successful version check and fetches the daily rewards.
    // _funtion: the enabled features as the reply lists them, joined with ",".
    virtual void SaveCheckVersion(const std::string& /*_funtion*/, const platform::typed::Object& /*_data*/) {}

    platform::typed::Object objArena;  // last "all_user_arena" payload
    bool isKick = false;               // the game-server connection was lost
    int betArena = 0;                  // stake of the arena tab the player picked
    std::string reasonKick = Tr("Disconnected. Please try again!");  // shown once after a kick
    int jackpotNumberGold = 0;         // coin-room jackpot as last shown
    int jackpotNumberGem = 0;          // gem-room jackpot as last shown
    int gem_reward = 2000;             // gems of the rewarded-video offer
    int enableReward = 0;              // rewarded-video switch from the version check

    // Response code -> every key of its row as text ("message", placeholder marks, "type").
    // Exists before any store does.
    using ResponseCodeRow = std::unordered_map<std::string, std::string>;
    static inline std::unordered_map<std::string, ResponseCodeRow> listResponseCode;

    static inline LiveInstance<ICatalogueStore> Instance;
};

struct ConstData {
    static std::string downloadData() { return Tr("Loading room data..."); }
    static std::string notDiamond() {
        return Tr("You don't have enough gems. Get more gems or receive daily gifts to continue playing the game!");
    }
};

}  // namespace finshot
