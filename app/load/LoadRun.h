#pragma once
// A load generator: thousands of light protocol clients on one event loop. Each signs a
// guest in over the HTTP API, joins the game server, sits in a coin room (the server seats
// them four to a room) and fires at a steady rate; the run ends with a JSON summary of what
// was sent, what came back and how long the echoes of its own shots took.
#include <cstdint>
#include <string>

namespace finshot::load {

struct LoadOptions {
    std::string host = "127.0.0.1";
    int httpPort = 8082;
    int gamePort = 9933;
    int players = 100;
    double rate = 4.0;          // shots per second per player
    double seconds = 10.0;      // of firing, after everyone who could sit has sat
    int roomValue = 100;        // coin room entry value
    std::string bullet = "bullet100";
    std::string devicePrefix;   // device ids are <prefix>-<n>; empty: one per run
    int signInConcurrency = 64; // HTTP sign-ins in flight at once
    double setupSeconds = 120;  // longest wait for everyone to sit
    std::string acksFile;       // set: "user balance" of each player's last echoed shot, at the end
};

// Runs to the end; the summary as one line of JSON.
std::string RunLoad(const LoadOptions& options);

}  // namespace finshot::load
