/*
 * Runs the load test and prints its summary, then takes the exit status from that same text; the
 * summary is out even when the status is 1.
 */
#include "app/LoadCommand.h"

#include <exception>
#include <iostream>

#include <nlohmann/json.hpp>

namespace finshot::app {

int Load(const load::LoadOptions& options) {
    try {
        const std::string summary = load::RunLoad(options);
        std::cout << summary << std::endl;
        // A run where nobody could play measured nothing.
        const auto parsed = nlohmann::json::parse(summary, nullptr, false);
        // A missing "seated" counts as 0 and fails the run. Text that is not JSON gives a
        // discarded value instead of an exception and passes.
        if (!parsed.is_discarded() && parsed.value("seated", 0) == 0) {
            std::cerr << "finshot load: no player could sit in a room (" << parsed.value("sign_in_failed", 0)
                      << " sign-ins failed); see the server's log\n";
            return 1;
        }
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "finshot load: " << e.what() << "\n";
        return 1;
    }
}

}  // namespace finshot::app
