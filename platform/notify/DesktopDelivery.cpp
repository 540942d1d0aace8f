/*
 * Puts notifications on the desktop through libnotify and logs each one first, so a line remains
 * even when the desktop refuses it. Handles of shown notifications are kept in a list that owns
 * one reference to each. That list is what lets them be closed later, on request or at
 * destruction.
 */
#include "platform/log/Log.h"
#include "platform/notify/LocalNotifier.h"

#include <libnotify/notify.h>

#include <vector>

namespace platform::notify {

namespace {

// Freedesktop icon names for the game's symbolic icons.
const char* IconName(const std::string& icon) {
    if (icon == "heart") return "emblem-favorite";
    if (icon == "message") return "mail-unread";
    return "dialog-information";
}

class LibnotifyDelivery final : public Delivery {
public:
    explicit LibnotifyDelivery(const std::string& appName) { ready_ = notify_init(appName.c_str()); }
    ~LibnotifyDelivery() override {
        // Closing the notifications still needs libnotify, so this comes before notify_uninit.
        ClearShown();
        if (ready_) notify_uninit();
    }

    bool Show(const ScheduledNotification& n) override {
        finshot::log::Info("notification #{}: {}: {}", n.id, n.request.title, n.request.text);
        if (!ready_) return false;
        NotifyNotification* shown =
            notify_notification_new(n.request.title.c_str(), n.request.text.c_str(), IconName(n.request.smallIcon));
        GError* error = nullptr;
        if (!notify_notification_show(shown, &error)) {
            // Headless machines have no notification service: the log line above is all.
            finshot::log::Debug("notification #{} not shown on the desktop: {}", n.id, error ? error->message : "?");
            if (error) g_error_free(error);
            // A notification that was not shown never enters the list, so its reference is dropped
            // here.
            g_object_unref(shown);
            return false;
        }
        shown_.push_back(shown);
        return true;
    }

    void ClearShown() override {
        for (NotifyNotification* n : shown_) {
            // The null error pointer means a failed close is ignored; the reference is released
            // either way.
            notify_notification_close(n, nullptr);
            g_object_unref(n);
        }
        shown_.clear();
    }

private:
    bool ready_ = false;
    std::vector<NotifyNotification*> shown_;
};

}  // namespace

std::unique_ptr<Delivery> DesktopDelivery(const std::string& appName) {
    return std::make_unique<LibnotifyDelivery>(appName);
}

}  // namespace platform::notify
