#pragma once
// The project's logger. Library code logs through here, never with bare prints.
#include <spdlog/spdlog.h>

#include <string>
#include <vector>

namespace finshot::log {

spdlog::logger& Get();

// Level by name ("trace", "debug", "info", "warn", "error", "off").
void SetLevel(const std::string& level);

// Keeps the last lines in memory so tests can read what was logged.
class Capture {
public:
    Capture();
    ~Capture();
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;
    std::vector<std::string> Lines() const;
    bool Contains(const std::string& text) const;

private:
    std::shared_ptr<spdlog::sinks::sink> sink_;
    spdlog::level::level_enum previous_;
};

template <class... A> void Trace(spdlog::format_string_t<A...> f, A&&... a) { Get().trace(f, std::forward<A>(a)...); }
template <class... A> void Debug(spdlog::format_string_t<A...> f, A&&... a) { Get().debug(f, std::forward<A>(a)...); }
template <class... A> void Info(spdlog::format_string_t<A...> f, A&&... a) { Get().info(f, std::forward<A>(a)...); }
template <class... A> void Warn(spdlog::format_string_t<A...> f, A&&... a) { Get().warn(f, std::forward<A>(a)...); }
template <class... A> void Error(spdlog::format_string_t<A...> f, A&&... a) { Get().error(f, std::forward<A>(a)...); }

}  // namespace finshot::log
