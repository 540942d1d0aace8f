// The ctest fixture around the tests that need PostgreSQL: `start STATE` starts one server
// for the whole run (stopping any left over by an interrupted run), `stop STATE` removes it.
// `start-durable STATE` starts one that flushes every commit, for load runs (bench/load).
#include "tests/support/PostgresServer.h"

#include <iostream>
#include <string>

int main(int argc, char** argv) {
    const std::string command = argc == 3 ? argv[1] : "";
    if (command != "start" && command != "start-durable" && command != "stop") {
        std::cerr << "usage: " << argv[0] << " start|start-durable|stop STATE_FILE\n";
        return 2;
    }
    try {
        const std::filesystem::path state = argv[2];
        finshot::test::PostgresServer::Stop(state);
        if (command != "stop") {
            auto server = finshot::test::PostgresServer::Start(command == "start-durable");
            server->WriteState(state);
            std::cout << "PostgreSQL for the tests on port " << server->port() << " in " << server->folder().string()
                      << "\n";
        }
        return 0;
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
}
