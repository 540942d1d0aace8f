#pragma once
// The server's answer to the version check.
#include "platform/typed/Object.h"

#include <cstdint>
#include <string>

namespace finshot {

enum class MessageBoxCallBack : int;  // the message box's button

class Version {
public:
    Version() = default;
    explicit Version(const platform::typed::Object& obj);

    std::string function;      // enabled features, joined with ","
    std::string exchangerate;
    std::string reason;
    std::int32_t versionCode = 0;
    std::int32_t state = 0;
    std::int32_t versionFish = 0;
    std::int32_t versionBullet = 0;
    std::int32_t versionCheckin = 0;
    std::int32_t versionQuest = 0;
    std::int32_t versionCard = 0;
    std::int32_t versionSms = 0;
    std::int32_t gem_reward = 0;
    std::int32_t enableReward = 0;

    // "A newer version exists": OK opens the product homepage.
    static void CheckVerMessBoxCallBack(MessageBoxCallBack button);
    // "The server is under maintenance": OK quits.
    static void BaoTriServer(MessageBoxCallBack button);
};

}  // namespace finshot
