#pragma once
// Applies the server's balance updates inside a room ("res_update_coin_room_ca"): the
// local player's to the session, anyone else's to their seat.
#include "client/net/SFSManager.h"
#include "engine/object/Component.h"

namespace finshot {

class UpdateUserCoinInRoomGem : public engine::Component {
public:
    void OnEnable() override;
    void OnDisable() override;
    void OnCommand(const std::string& cmd, const platform::typed::Object& obj);

private:
    SFSManager::CommandHandler handler_;
};

}  // namespace finshot
