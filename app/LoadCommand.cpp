/*
 * Runs the load test to its end, printing the summary on stdout or an exception's text on stderr.
 */
#include "app/LoadCommand.h"

#include <exception>
#include <iostream>

namespace finshot::app {

int Load(const load::LoadOptions& options) {
    try {
        std::cout << load::RunLoad(options) << std::endl;
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "finshot load: " << e.what() << "\n";
        return 1;
    }
}

}  // namespace finshot::app
