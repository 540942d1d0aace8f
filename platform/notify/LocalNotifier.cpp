/*
 * Holds the pending notifications in memory and mirrors them to a JSON file after each change. The
 * constructor loads that file, scheduling and cancelling edit the list and save it, and polling
 * moves due entries from the list to the delivery object. File trouble is logged and does not
 * reach the caller: a failed save leaves the list in memory as it is. Time comes from the injected
 * clock when there is one, otherwise from the system clock.
 */
#include "platform/notify/LocalNotifier.h"

#include "platform/config/DataDir.h"
#include "platform/log/Log.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace platform::notify {

namespace {

using Json = nlohmann::json;

Json ToJson(const ScheduledNotification& n) {
    const auto& r = n.request;
    return {{"id", n.id},         {"fireAt", n.fireAt},       {"title", r.title}, {"text", r.text},
            {"delay", r.delaySeconds}, {"smallIcon", r.smallIcon}, {"largeIcon", r.largeIcon}, {"data", r.data}};
}

// An entry must have an id and a fire time, since at() throws without them; the other fields fall
// back to empty or zero when absent.
ScheduledNotification FromJson(const Json& j) {
    ScheduledNotification n;
    n.id = j.at("id").get<std::int32_t>();
    n.fireAt = j.at("fireAt").get<std::int64_t>();
    n.request.title = j.value("title", "");
    n.request.text = j.value("text", "");
    n.request.delaySeconds = j.value("delay", std::int64_t{0});
    n.request.smallIcon = j.value("smallIcon", "");
    n.request.largeIcon = j.value("largeIcon", "");
    n.request.data = j.value("data", "");
    return n;
}

}  // namespace

std::filesystem::path DefaultSchedulePath() {
    return platform::config::UserDataDir() / "notifications.json";
}

LocalNotifier::LocalNotifier(std::filesystem::path schedule, std::unique_ptr<Delivery> delivery,
                             std::function<std::int64_t()> clock)
    : path_(std::move(schedule)), delivery_(std::move(delivery)), clock_(std::move(clock)) {
    Load();
}

std::int64_t LocalNotifier::Now() const {
    if (clock_) return clock_();
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

void LocalNotifier::Load() {
    std::ifstream in(path_);
    if (!in) return;
    std::stringstream text;
    text << in.rdbuf();
    // With exceptions turned off, a syntax error yields a discarded value, which the is_object()
    // test below rejects.
    const Json doc = Json::parse(text.str(), nullptr, false);
    // A damaged schedule loses its reminders, never the game.
    if (!doc.is_object() || !doc.contains("pending") || !doc["pending"].is_array()) {
        finshot::log::Warn("notifications: {} is not a schedule; starting empty", path_.string());
        return;
    }
    try {
        nextId_ = std::max(1, doc.value("nextId", 1));
        for (const auto& j : doc["pending"]) pending_.push_back(FromJson(j));
    } catch (const Json::exception& e) {
        finshot::log::Warn("notifications: {} has a bad entry ({}); starting empty", path_.string(), e.what());
        // Drops the entries read before the bad one too. A nextId_ already taken from the file
        // stays, so numbering carries on from there.
        pending_.clear();
    }
    // Keeps new ids clear of loaded ones: a stored nextId of 3 beside a pending id 7 gives 8.
    for (const auto& n : pending_) nextId_ = std::max(nextId_, n.id + 1);
}

void LocalNotifier::Save() const {
    Json pending = Json::array();
    for (const auto& n : pending_) pending.push_back(ToJson(n));
    const Json doc{{"nextId", nextId_}, {"pending", pending}};
    std::error_code ec;
    // The error code is not checked here; if the folder is missing, the write below fails and is
    // logged.
    if (path_.has_parent_path()) std::filesystem::create_directories(path_.parent_path(), ec);
    const auto temp = path_.string() + ".tmp";
    {
        // The inner scope closes the stream before the rename, so the old schedule is replaced by
        // a finished file.
        std::ofstream out(temp, std::ios::trunc);
        out << doc.dump(1);
        if (!out.flush()) {
            finshot::log::Warn("notifications: cannot write {}", temp);
            return;
        }
    }
    std::filesystem::rename(temp, path_, ec);
    if (ec) finshot::log::Warn("notifications: cannot replace {}: {}", path_.string(), ec.message());
}

std::int32_t LocalNotifier::Schedule(const NotificationRequest& request) {
    // A negative delay counts as zero, which makes the notification due at the next poll.
    ScheduledNotification n{nextId_++, request, Now() + std::max<std::int64_t>(0, request.delaySeconds)};
    pending_.push_back(n);
    Save();
    finshot::log::Debug("notifications: #{} \"{}\" in {} s", n.id, request.title, request.delaySeconds);
    return n.id;
}

void LocalNotifier::Cancel(std::int32_t id) {
    const auto before = pending_.size();
    std::erase_if(pending_, [id](const auto& n) { return n.id == id; });
    // An unknown id changes nothing, so the file is not rewritten.
    if (pending_.size() != before) Save();
}

void LocalNotifier::CancelAll() {
    if (pending_.empty()) return;
    pending_.clear();
    Save();
}

void LocalNotifier::ClearDelivered() {
    if (delivery_) delivery_->ClearShown();
}

std::size_t LocalNotifier::Poll() {
    // The clock is read once, so the entries copied and the entries erased are the same set.
    const std::int64_t now = Now();
    std::vector<ScheduledNotification> due;
    for (const auto& n : pending_)
        if (n.fireAt <= now) due.push_back(n);
    if (due.empty()) return 0;
    std::erase_if(pending_, [now](const auto& n) { return n.fireAt <= now; });
    // Off the schedule first: a crash while showing never shows it twice.
    Save();
    for (const auto& n : due)
        if (delivery_) delivery_->Show(n);
    // Counts what was due, including entries the delivery could not show or that had no delivery
    // object.
    return due.size();
}

}  // namespace platform::notify
