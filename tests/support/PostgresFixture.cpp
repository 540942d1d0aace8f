// The ctest fixture around the tests that need PostgreSQL: `start STATE` starts one server
// for the whole run (stopping any left over by an interrupted run), `stop STATE` removes it.
#include "tests/support/PostgresServer.h"

#include <iostream>
#include <string>

int main(int argc, char** argv) {
    if (argc != 3 || (std::string(argv[1]) != "start" && std::string(argv[1]) != "stop")) {
        std::cerr << "usage: " << argv[0] << " start|stop STATE_FILE\n";
        return 2;
    }
    try {
        const std::filesystem::path state = argv[2];
        finshot::test::PostgresServer::Stop(state);
        if (std::string(argv[1]) == "start") {
            auto server = finshot::test::PostgresServer::Start();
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
