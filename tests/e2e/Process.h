#pragma once
// A child process of the CLI with its standard output read line by line.
#include <chrono>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace finshot::e2e {

class Process {
public:
    // Starts `program` with `args`; its standard error goes to `stderrFile` (empty: dropped).
    Process(const std::string& program, const std::vector<std::string>& args, const std::string& stderrFile = "");
    ~Process();  // kills the child if it still runs
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    // The next line of output, or nothing when the child closed it or the time ran out.
    std::optional<std::string> ReadLine(std::chrono::milliseconds timeout);
    // Every line until the output closes (or the time runs out).
    std::vector<std::string> ReadAll(std::chrono::milliseconds timeout);
    void Signal(int signal);
    // The exit code; -1 when the child did not end in time (it is then killed).
    int Wait(std::chrono::milliseconds timeout);

private:
    pid_t pid_ = -1;
    int out_ = -1;
    std::string buffer_;
    bool closed_ = false;
    std::optional<int> exitCode_;
};

}  // namespace finshot::e2e
