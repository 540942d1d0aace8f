#pragma once
// The game-server client's events as recording lines and back: the line type ("login",
// "join", ...) and its fields. Extension responses are "in" lines (VisitRecorder).
#include "client/record/TypedJson.h"
#include "platform/gameclient/Event.h"

#include <optional>
#include <string>

namespace finshot::client::record {

struct EventLine {
    std::string type;
    Json fields = Json::object();
};

EventLine EventToLine(const platform::gameclient::Event& event);
// The event of a line of one of the types EventToLine writes; empty for any other type.
// Throws RecordFormatError when the fields are not what the type needs.
std::optional<platform::gameclient::Event> EventFromLine(const std::string& type, const Json& line);

Json RoomToJson(const platform::gameclient::Room& room);

}  // namespace finshot::client::record
