#pragma once
// What the player is told when the servers cannot be reached: a message box that names the
// host that failed and why, with Retry (the lobby starts over and asks again) and Close.
// One box at a time: requests failing together raise it once.
#include "engine/core/Event.h"

#include <string>

namespace finshot::ConnectionTrouble {

// "host:port" of a URL ("http://h:8082/x" -> "h:8082"); the URL itself when it has no host.
std::string HostPortOf(const std::string& url);

// The last failure reported, for the scripted client's "error" event.
struct Failure {
    std::string server;  // "game server" or "HTTP API"
    std::string where;   // host:port
    std::string reason;  // the transport's own words
};
const Failure& Last();
// Raised after each report (Last() holds it).
inline engine::Event<> OnReport;

void Report(const std::string& server, const std::string& where, const std::string& reason);

}  // namespace finshot::ConnectionTrouble
