/*
 * Schedules local reminders through the one notifier that PlatformServices hands out.
 * PushNotification follows the app's life cycle: pause and quit go through SetNoti, which picks
 * and schedules a teaser, and resume cancels it. NotificationControl queues its reminders once,
 * from Start. Because both use the same notifier, a cancel in either class reaches the other's
 * pending requests too.
 */
#include "client/lobby/PushNotification.h"

#include "client/core/Texts.h"
#include "client/lobby/PlatformServices.h"
#include "engine/app/Time.h"
#include "engine/object/GameObject.h"
#include "platform/notify/LocalNotifier.h"

#include <random>

namespace finshot {

namespace {

constexpr const char* kMessageIcon = "message";
constexpr const char* kHeartIcon = "heart";

float UniformDraw() {
    // Static, so the generator is seeded once and later draws continue one sequence.
    static std::mt19937 engine{std::random_device{}()};
    return std::uniform_real_distribution<float>(0.0f, 1.0f)(engine);
}

}  // namespace

void PushNotification::Awake() {
    // A second copy, for instance from a scene loaded again, removes itself before kept_ is set,
    // so its OnDestroy leaves the live instance alone.
    if (instance && instance != this) {
        engine::Destroy(&gameObject());
        return;
    }
    instance = this;
    kept_ = true;
    engine::DontDestroyOnLoad(&gameObject());
    CancelDisplay();
}

void PushNotification::OnDestroy() {
    if (kept_) instance = nullptr;
}

void PushNotification::Update() {
    // The desktop service shows what is due while the game runs; once a second is plenty.
    sincePoll_ += engine::Time::unscaledDeltaTime();
    if (sincePoll_ < 1) return;
    sincePoll_ = 0;
    // Only a LocalNotifier is polled; another kind put in through SetNotifier is skipped.
    if (auto* local = dynamic_cast<platform::notify::LocalNotifier*>(&PlatformServices::Notifier())) local->Poll();
}

void PushNotification::OnApplicationPause(bool paused) {
    if (paused)
        SetNoti();
    else
        CancelNoti();
}

void PushNotification::OnApplicationQuit() { SetNoti(); }

// The thresholds are cumulative, giving shares of 30, 20, 30 and 20 percent. A draw of 0.6 fails
// the first two tests and passes r < 0.8, so it yields the free GEM teaser after timeNoti3
// seconds; 1.0 falls through to the gift box.
Teaser PushNotification::Pick(float r) const {
    if (r < 0.3f) return {Tr("BOSS Mermaids"), Tr("BOSS The Mermaid has been released!"), timeNoti1};
    if (r < 0.5f) return {Tr("Ocean Yellow Crab"), Tr("The Ocean Yellow Crab has been released!"), timeNoti2};
    if (r < 0.8f) return {Tr("Get free GEM"), Tr("Go to GIFTCODE to get free GEM"), timeNoti3};
    return {Tr("Mystery Gift Box"), Tr("The mystery gift box has appeared"), timeNoti4};
}

void PushNotification::SetNoti() {
    // Cancelling first keeps a pause followed by a quit from leaving two teasers pending.
    CancelNoti();
    const Teaser t = Pick(random ? random() : UniformDraw());
    SendNoti(t.title, t.message, t.seconds, kMessageIcon);
}

void PushNotification::SendNoti(const std::string& title, const std::string& message, std::int32_t seconds,
                                const std::string& icon) {
    platform::notify::NotificationRequest r;
    r.title = title;
    r.text = message;
    r.delaySeconds = seconds;
    r.smallIcon = icon;
    r.largeIcon = "app_icon";
    PlatformServices::Notifier().Schedule(r);
}

void PushNotification::CancelNoti() { PlatformServices::Notifier().CancelAll(); }
void PushNotification::CancelDisplay() { PlatformServices::Notifier().ClearDelivered(); }

// ---------------------------------------------------------------- NotificationControl

NotificationControl* NotificationControl::GetInstance() {
    // Relies on Awake running during AddComponent, since that is what sets the instance returned
    // below.
    if (!instance) engine::GameObject::Create("NotificationControl")->AddComponent<NotificationControl>();
    return instance;
}

void NotificationControl::Awake() {
    instance = this;
    engine::DontDestroyOnLoad(&gameObject());
    CancelDisplay();
}

void NotificationControl::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void NotificationControl::Start() { AutoNoti(); }

void NotificationControl::AutoNoti() {
    // Delays are counted from now: 86400, 172800 and 259200 seconds for days 1, 2 and 3.
    for (std::int32_t days = 1; days <= 3; ++days)
        SendNoti(Tr("Skybloom"), Tr("Please comeback and help the baby birds."), days * 86400, "", kHeartIcon);
}

void NotificationControl::SendNoti(const std::string& title, const std::string& message, std::int32_t seconds,
                                   const std::string& callBackMessage, const std::string& icon) {
    ScheduleCustom(title, message, seconds, callBackMessage, icon);
}

void NotificationControl::ScheduleCustom(const std::string& title, const std::string& message, std::int32_t seconds,
                                         const std::string& callBackMessage, const std::string& icon) {
    platform::notify::NotificationRequest r;
    r.title = title;
    r.text = message;
    r.delaySeconds = seconds;
    r.smallIcon = icon;
    r.largeIcon = "app_icon";
    r.data = callBackMessage;
    PlatformServices::Notifier().Schedule(r);
}

void NotificationControl::CancelNoti() { PlatformServices::Notifier().CancelAll(); }
void NotificationControl::CancelDisplay() { PlatformServices::Notifier().ClearDelivered(); }

}  // namespace finshot
