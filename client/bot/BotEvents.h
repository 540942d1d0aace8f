#pragma once
// Every event line the bot prints, with its fields: the one table behind `finshot bot --help`,
// the script guide and the check that no line goes out undescribed.
#include <string>
#include <string_view>
#include <vector>

namespace finshot::bot {

struct EventField {
    const char* name;
    const char* what;
};

struct EventDoc {
    const char* name;
    const char* what;
    std::vector<EventField> fields;  // besides "t" and "event", which every line has
};

const std::vector<EventDoc>& Events();
const EventDoc* FindEvent(std::string_view name);

// Empty when the event and each of the given fields are in the table; else what is missing.
std::string Undescribed(std::string_view event, const std::vector<std::string>& fields);
// The same for a printed JSON line.
std::string UndescribedLine(const std::string& line);

}  // namespace finshot::bot
