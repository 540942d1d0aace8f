#pragma once
// Reminders on the device while the game is away: one teaser, picked at random from four,
// is scheduled when the app is paused or quits and everything pending is cancelled when it
// comes back. NotificationControl is the older scheduler of three daily reminders. Both
// are kept across scenes; only the device's notification service is told, no server.
#include "engine/object/Component.h"

#include <cstdint>
#include <functional>
#include <string>

namespace finshot {

struct Teaser {
    std::string title, message;
    std::int32_t seconds = 0;
};

class PushNotification : public engine::Component {
public:
    static inline PushNotification* instance = nullptr;

    std::int32_t timeNoti1 = 86400;
    std::int32_t timeNoti2 = 21600;
    std::int32_t timeNoti3 = 43200;
    std::int32_t timeNoti4 = 14400;
    // Uniform in [0, 1]; tests fix it.
    std::function<float()> random;

    void Awake() override;
    void OnDestroy() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

    void SetNoti();
    void SendNoti(const std::string& title, const std::string& message, std::int32_t seconds, const std::string& icon);
    void CancelNoti();
    void CancelDisplay();
    // The teaser for a draw r in [0, 1].
    Teaser Pick(float r) const;

private:
    bool kept_ = false;
    double sincePoll_ = 0;
};

class NotificationControl : public engine::Component {
public:
    static inline NotificationControl* instance = nullptr;

    static NotificationControl* GetInstance();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void AutoNoti();
    void SendNoti(const std::string& title, const std::string& message, std::int32_t seconds,
                  const std::string& callBackMessage, const std::string& icon);
    void ScheduleCustom(const std::string& title, const std::string& message, std::int32_t seconds,
                        const std::string& callBackMessage, const std::string& icon);
    void CancelNoti();
    void CancelDisplay();
};

}  // namespace finshot
