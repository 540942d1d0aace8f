/*
 * Forwards lobby events to the bot's observer as named records and closes two panels that would
 * cover the lobby. Awake subscribes to the lobby's events and the server's commands, and OnDestroy
 * undoes those subscriptions. Apart from these, Update asks each frame whether the script names a
 * panel's words and, if it does not, has KeepClosed press that panel's close button through
 * UiActions.
 */
#include "client/bot/LobbyObserver.h"

#include "client/bot/BotObserver.h"
#include "client/bot/BotRunner.h"
#include "client/bot/UiActions.h"
#include "client/lobby/ChangeAvatar.h"
#include "client/lobby/EventShower.h"
#include "client/lobby/Inbox.h"
#include "client/lobby/RankManager.h"
#include "client/net/SFSManager.h"
#include "engine/app/App.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Text.h"

namespace finshot::bot {

// The handlers capture this, so none may outlive the component. They test observer at each event
// rather than here, so it may be set after Awake.
void LobbyObserver::Awake() {
    news_ = EventShower::onListed.Add([this](int entries) {
        if (observer) observer->Emit("news", {{"entries", entries}});
    });
    mail_ = Inbox::onChanged.Add([this](int count, int unread) {
        if (observer) observer->Emit("mail", {{"count", count}, {"unread", unread}});
    });
    rank_ = RankManager::onDrawn.Add([this](const std::string& table, int rows) {
        if (!observer) return;
        // The first rows as drawn: name and the amount column's text.
        nlohmann::ordered_json top = nlohmann::ordered_json::array();
        engine::GameObject* list = RankManager::Instance ? RankManager::Instance->topContainer : nullptr;
        // Rows being destroyed, or with too few children for the reads at 1 and 2, are passed over
        // without using up one of the five places. The reported row count comes from the event, so
        // it can exceed the length of top.
        for (std::size_t i = 0; list && i < list->childCount() && top.size() < 5; ++i) {
            engine::GameObject* row = list->child(i);
            if (row->IsDestroying() || row->childCount() < 3) continue;
            auto text = [row](std::size_t c) {
                auto* label = row->child(c)->GetComponent<engine::ui::Text>();
                return label ? label->text() : std::string();
            };
            top.push_back({text(1), text(2)});
        }
        observer->Emit("rank", {{"table", table}, {"rows", rows}, {"top", top}});
    });
    names_ = SFSManager::AddCommandListener([this](const std::string& cmd, const platform::typed::Object& params) {
        if (!observer) return;
        if (cmd == "res_set_displayname" && params.HasKey("displayname"))
            observer->Emit("profile", {{"what", "displayname"}, {"value", params.GetText("displayname")}});
        if (cmd == "add_user_room_gem" || cmd == "add_user_room_gold")
            observer->Emit("player", {{"name", params.GetText("displayname")}, {"avatar", params.GetUtfString("avatar")}});
    });
    profile_ = ChangeAvatar::onChanged.Add([this](const std::string& what, const std::string& value) {
        if (observer) observer->Emit("profile", {{"what", what}, {"value", value}});
    });
}

bool LobbyObserver::ScriptHandlesNews() {
    // The answer is kept as 0 or 1 after the first scan, so a script changed later is not read
    // again. A missing runner returns before anything is stored, so the next frame looks again.
    if (handlesNews_ < 0) {
        const auto* runner = gameObject().GetComponent<BotRunner>();
        if (!runner) return true;  // no script: nothing to keep clear
        handlesNews_ = 0;
        for (const BotStep& step : runner->script.steps)
            for (const std::string* word : {&step.target, &step.text})
                if (*word == "news" || *word == "CloseEvent" || *word == "EventPanel" || *word == "OpenEvent") handlesNews_ = 1;
    }
    return handlesNews_ == 1;
}

bool LobbyObserver::ScriptHandlesGifts() {
    if (handlesGifts_ < 0) {
        const auto* runner = gameObject().GetComponent<BotRunner>();
        if (!runner) return true;
        handlesGifts_ = 0;
        for (const BotStep& step : runner->script.steps)
            for (const std::string* word : {&step.target, &step.text})
                if (*word == "GIFTS_CLOSE" || *word == "GIFTS_OPEN" || *word == "giftPanel" || *word == "CheckInButton" ||
                    *word == "checkin_state")
                    handlesGifts_ = 1;
    }
    return handlesGifts_ == 1;
}

void LobbyObserver::Update() {
    if (!ScriptHandlesNews()) KeepClosed("EventPanel", "CloseEvent", newsPressedAt_);
    if (!ScriptHandlesGifts()) KeepClosed("giftPanel", "GIFTS_CLOSE", giftsPressedAt_);
}

// Each panel passes its own pressedAt, so the two wait independently. Pressed at 10.0 and still
// shown, a panel is left alone until 11.0, then pressed again. Once hidden, its time returns to
// -1, so a reopened panel is pressed without waiting.
void LobbyObserver::KeepClosed(const char* panel, const char* close, double& pressedAt) {
    // Longer than a panel's closing animation: a press that did not close it is tried again.
    constexpr double kRetrySeconds = 1;
    auto& app = engine::App::Current();
    UiActions ui(app);
    if (!ui.IsShown(panel)) {
        pressedAt = -1;
        return;
    }
    const double now = app.time().time;
    if (pressedAt >= 0 && now - pressedAt < kRetrySeconds) return;
    // Returning here leaves pressedAt alone, so a covered or disabled button is tried again on the
    // next frame.
    if (!ui.IsReady(close)) return;
    ui.Press(close);
    pressedAt = now;
}

// A handler left behind would be called with a pointer to a destroyed component.
void LobbyObserver::OnDestroy() {
    EventShower::onListed.Remove(news_);
    Inbox::onChanged.Remove(mail_);
    RankManager::onDrawn.Remove(rank_);
    ChangeAvatar::onChanged.Remove(profile_);
    SFSManager::RemoveCommandListener(names_);
}

}  // namespace finshot::bot
