#pragma once
// The desktop notifier: the schedule is a JSON file in the user's data folder (written
// atomically), so a reminder survives the game being closed; Poll() shows what is due,
// through the desktop's notification service when there is one and to the log otherwise.
#include "platform/notify/Notifier.h"

#include <filesystem>
#include <functional>
#include <memory>

namespace platform::notify {

// Shows one notification; true when the desktop took it.
class Delivery {
public:
    virtual ~Delivery() = default;
    virtual bool Show(const ScheduledNotification& n) = 0;
    virtual void ClearShown() = 0;
};

// libnotify when a notification service answers; the log always gets a line.
std::unique_ptr<Delivery> DesktopDelivery(const std::string& appName);

// "$XDG_DATA_HOME/finshot/notifications.json" (or ~/.local/share/...).
std::filesystem::path DefaultSchedulePath();

class LocalNotifier final : public Notifier {
public:
    LocalNotifier(std::filesystem::path schedule, std::unique_ptr<Delivery> delivery,
                  std::function<std::int64_t()> clock = {});

    std::int32_t Schedule(const NotificationRequest& request) override;
    void Cancel(std::int32_t id) override;
    void CancelAll() override;
    void ClearDelivered() override;
    std::vector<ScheduledNotification> Pending() const override { return pending_; }

    // Shows every notification that is due; returns how many.
    std::size_t Poll();

private:
    std::int64_t Now() const;
    void Load();
    void Save() const;

    std::filesystem::path path_;
    std::unique_ptr<Delivery> delivery_;
    std::function<std::int64_t()> clock_;
    std::vector<ScheduledNotification> pending_;
    std::int32_t nextId_ = 1;
};

}  // namespace platform::notify
