#pragma once
// `finshot serve`: the reference server alone, until SIGINT or SIGTERM.
#include <string>

namespace finshot::app {

struct ServeOptions {
    std::string config;  // settings file; empty: none
    std::string bind;    // empty: from the settings
    int httpPort = -1;   // -1: from the settings
    int gamePort = -1;
    int wsPort = -1;
    std::string db;
    std::string data;
};

int Serve(const ServeOptions& options);

// Every server setting: name, environment variable, default and what it does.
std::string SettingsList();

}  // namespace finshot::app
