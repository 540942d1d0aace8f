/*
 * Runs the server in the foreground until SIGINT or SIGTERM, and builds the help text on its
 * settings. Serve layers the command line over the settings file, blocks the stop signals, starts
 * the server and then waits for a signal. The order matters: the settings must be complete and the
 * signals blocked before the server is built.
 */
#include "app/ServeCommand.h"

#include "platform/config/Settings.h"
#include "server/host/ReferenceServer.h"

#include <csignal>
#include <iostream>
#include <sstream>
#include <pthread.h>

namespace finshot::app {

// Loads no settings file: the list shows the declared defaults, not the values in force.
std::string SettingsList() {
    platform::config::Settings settings;
    server::DeclareServerSettings(settings);
    std::ostringstream out;
    out << "Server settings (a settings file given with --config holds NAME = VALUE lines; the variable, when set, wins "
           "over the file; the command line's options win over both):\n";
    for (const platform::config::Key& key : settings.Declarations()) {
        out << "  " << key.name;
        if (!key.environment.empty()) out << "  (" << key.environment << ")";
        // A built-in secret is still not for the screen: the operator is to set one.
        const std::string shown = key.secret && !key.defaultValue.empty() ? "built in, secret" : key.defaultValue;
        // A secret without a built-in value shows as "empty", which tells the operator that it is
        // not set.
        out << "  default: " << (shown.empty() ? "empty" : shown) << "\n      " << key.description << "\n";
    }
    return out.str();
}

int Serve(const ServeOptions& options) {
    platform::config::Settings settings;
    server::DeclareServerSettings(settings);
    if (!options.config.empty() && !settings.LoadFile(options.config)) {
        std::cerr << "finshot serve: cannot read the settings file " << options.config << "\n";
        return 2;
    }
    // One address serves both listeners, replacing whatever the file gave for either.
    if (!options.bind.empty()) {
        settings.Set("api.bind", options.bind);
        settings.Set("game.bind", options.bind);
    }
    // A negative port means the option was not given, so the setting stays; 0 is passed on as a
    // real value.
    if (options.httpPort >= 0) settings.Set("api.port", std::to_string(options.httpPort));
    if (options.gamePort >= 0) settings.Set("game.port", std::to_string(options.gamePort));
    if (options.wsPort >= 0) settings.Set("game.ws_port", std::to_string(options.wsPort));
    if (!options.db.empty()) settings.Set("server.db", options.db);
    if (!options.data.empty()) settings.Set("server.data", options.data);

    // The server's threads inherit this mask, so the signals reach only sigwait below.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    try {
        auto serverOptions = server::OptionsFromSettings(settings);
        server::ReferenceServer server(serverOptions, settings);
        for (const auto& line : server.Listeners()) std::cout << "listening: " << line << "\n";
        for (const auto& line : server.DataLocations()) std::cout << line << "\n";
        std::cout << "play in a browser: " << server.PlayAddress()
                  << (server.HasWebBuild() ? "" : " (once the browser build is made: scripts/web)") << "\n";
        // The flush also pushes out the lines above, so a program reading the output through a
        // pipe sees them now.
        std::cout << "ready (Ctrl-C stops)" << std::endl;
        int signal = 0;
        // A stop signal that came during startup stayed pending because it is blocked, and is
        // taken here at once.
        sigwait(&stopSignals, &signal);
        std::cout << "stopping on " << (signal == SIGINT ? "SIGINT" : "SIGTERM") << std::endl;
        server.Stop();
    } catch (const std::exception& e) {
        std::cerr << "finshot serve: " << e.what() << "\n";
        return 1;
    }
    // Printed after the server object is destroyed, not just stopped.
    std::cout << "stopped" << std::endl;
    return 0;
}

}  // namespace finshot::app
