// In a browser the page shows nothing outside itself: reminders go to the log (the console).
#include "platform/log/Log.h"
#include "platform/notify/LocalNotifier.h"

namespace platform::notify {

namespace {

class LogDelivery final : public Delivery {
public:
    bool Show(const ScheduledNotification& n) override {
        finshot::log::Info("notification #{}: {}: {}", n.id, n.request.title, n.request.text);
        return false;
    }
    void ClearShown() override {}
};

}  // namespace

std::unique_ptr<Delivery> DesktopDelivery(const std::string&) { return std::make_unique<LogDelivery>(); }

}  // namespace platform::notify
