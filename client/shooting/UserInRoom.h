#pragma once
// One seated player of a coin or gem room, as the server lists them.
#include "client/core/Observable.h"
#include "platform/typed/Object.h"

#include <cstdint>
#include <memory>
#include <string>

namespace finshot {

class UserInRoom {
public:
    std::string UserName;
    ObservablePtr<std::string> DisplayName = MakeObservable<std::string>("");
    ObservablePtr<std::int32_t> Coin = MakeObservable<std::int32_t>(0);
    std::int32_t Position = 0;    // seat 1-4
    std::int32_t BulletType = 0;  // index into the room's bullet list
    std::string AvatarLink;
    std::int32_t gunType = 0;        // gun model shown on the seat
    std::int32_t gunVipCurrent = 0;  // 0 = none, 1-4
    std::int32_t vip = 0;

    // The whole object goes to the debug log. "coin" is read whatever its wire type.
    static std::shared_ptr<UserInRoom> From(const platform::typed::Object& obj);
    // A whole number from any integer, real or numeric text value; 0 otherwise.
    static std::int32_t ReadNumber(const platform::typed::Object& obj, const char* key);
};

using UserInRoomPtr = std::shared_ptr<UserInRoom>;

}  // namespace finshot
