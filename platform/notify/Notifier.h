#pragma once
// Local notifications the game schedules for later: a delay, a title, a text and icons.
// Pending ones can be cancelled; shown ones can be cleared from the desktop.
#include <cstdint>
#include <string>
#include <vector>

namespace platform::notify {

struct NotificationRequest {
    std::string title;
    std::string text;
    std::int64_t delaySeconds = 0;
    std::string smallIcon;  // a symbolic icon name ("message", "heart")
    std::string largeIcon;
    std::string data;       // handed back to the game when the player opens it
};

struct ScheduledNotification {
    std::int32_t id = 0;
    NotificationRequest request;
    std::int64_t fireAt = 0;  // unix seconds
};

class Notifier {
public:
    virtual ~Notifier() = default;
    virtual std::int32_t Schedule(const NotificationRequest& request) = 0;
    virtual void Cancel(std::int32_t id) = 0;
    virtual void CancelAll() = 0;
    virtual void ClearDelivered() = 0;
    virtual std::vector<ScheduledNotification> Pending() const = 0;
};

}  // namespace platform::notify
