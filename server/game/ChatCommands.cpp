// Room chat: a line to everyone in the sender's coin or gem room (a room command).
#include "server/game/RoomContext.h"
#include "server/game/ServerCore.h"

#include "server/rules/ChatRules.h"

#include "platform/log/Log.h"

#include <chrono>

namespace finshot::server::game {

using platform::typed::Object;

namespace {

constexpr const char* kTooFast = "chat_failed_911";

double SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// "public_chat" {"content", "displayname" = "true" for an emoji line}: the room hears
// "res_public_chat" {"uname", "content", "displayname"}. The sender is the session's user
// whatever "uname" says; the text is cleaned and cut, lines beyond the rate are dropped (the
// first of a flood tells the sender), an emoji line must be one inline picture.
void PublicChat(RoomContext& room, Session& s, const Command& c) {
    Seat* seat = room.SeatOf(s);
    const RoomOptions& o = room.core().options().rooms;
    if (!s.chat.Take(SteadySeconds(), o.chatBurst, o.chatSecondsPerLine)) {
        if (!s.chatCut) {
            log::Info("game: {}: chat lines cut at the rate limit", s.Who());
            Object p;
            p.PutText("code", kTooFast).PutInt("message_code", 0);
            room.Send(s, "private_popup", p);
        }
        s.chatCut = true;
        return;
    }
    s.chatCut = false;
    const bool emoji = c.params.GetUtfString("displayname") == "true";
    const std::string& content = c.params.GetUtfString("content");
    const auto text = emoji ? (rules::IsEmojiLine(content) ? std::optional<std::string>(content) : std::nullopt)
                            : rules::CleanChatLine(content, o.chatMaxChars);
    if (!text) {
        log::Info("game: {}: empty or malformed chat line dropped", s.Who());
        return;
    }
    Object p;
    p.PutInt("message_code", 1)
        .PutUtfString("uname", seat->userName)
        .PutUtfString("content", *text)
        .PutUtfString("displayname", emoji ? "true" : "false");
    room.ToRoom("res_public_chat", p);
}

}  // namespace

void AddChatCommands(CommandTable& table) { table["public_chat"] = RoomHandler(PublicChat); }

}  // namespace finshot::server::game
