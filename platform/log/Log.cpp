/*
 * Keeps one process-wide logger that writes to stderr and lets a capture object attach an
 * in-memory sink to it for a while. The level comes from FINSHOT_LOG at first use and can be
 * replaced later. A capture sets the level to debug while it lives and puts the earlier one back
 * when destroyed.
 */
#include "platform/log/Log.h"

#include <spdlog/sinks/ringbuffer_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>

#include <cstdlib>

namespace finshot::log {

spdlog::logger& Get() {
    static std::shared_ptr<spdlog::logger> logger = [] {
        auto l = std::make_shared<spdlog::logger>("finshot", std::make_shared<spdlog::sinks::stderr_color_sink_mt>());
        l->set_pattern("[%H:%M:%S.%e] [%^%l%$] %v");
        const char* level = std::getenv("FINSHOT_LOG");
        // An unrecognised name makes from_str return off, which silences the logger.
        l->set_level(level ? spdlog::level::from_str(level) : spdlog::level::warn);
        return l;
    }();
    return *logger;
}

void SetLevel(const std::string& level) { Get().set_level(spdlog::level::from_str(level)); }

Capture::Capture() : sink_(std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(256)) {
    sink_->set_pattern("%l %v");
    previous_ = Get().level();
    Get().set_level(spdlog::level::debug);
    Get().sinks().push_back(sink_);
}

Capture::~Capture() {
    auto& sinks = Get().sinks();
    // The comparison is by pointer, so only the sink this capture added goes.
    std::erase(sinks, sink_);
    Get().set_level(previous_);
}

std::vector<std::string> Capture::Lines() const {
    return static_cast<spdlog::sinks::ringbuffer_sink_mt&>(*sink_).last_formatted();
}

bool Capture::Contains(const std::string& text) const {
    for (const auto& line : Lines())
        if (line.find(text) != std::string::npos) return true;
    return false;
}

}  // namespace finshot::log
