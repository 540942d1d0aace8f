/*
 * Starts a program with fork and execv and reads its standard output through a pipe. ReadLine cuts
 * the bytes into lines with buffer_, and ReadAll repeats it under one deadline. Wait reaps the
 * child and keeps the result in exitCode_, which tells Signal and the destructor that pid_ is no
 * longer theirs. Wait does not read the pipe, so a child with much output needs ReadAll first or
 * it can block on a full pipe.
 */
#include "tests/e2e/Process.h"

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace finshot::e2e {

using Clock = std::chrono::steady_clock;

Process::Process(const std::string& program, const std::vector<std::string>& args, const std::string& stderrFile) {
    int pipeFds[2];
    // Without a pipe, pid_ and out_ stay -1: ReadLine then gives nothing and Wait gives -1.
    if (::pipe(pipeFds) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
        ::dup2(pipeFds[1], STDOUT_FILENO);
        const int err = ::open(stderrFile.empty() ? "/dev/null" : stderrFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (err >= 0) ::dup2(err, STDERR_FILENO);
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(program.c_str()));
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        // execv finds the end of the arguments by this null pointer. It returns only on failure,
        // and the child then exits with 127.
        argv.push_back(nullptr);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    // The parent's write end must be closed by now, or read would never report the end of output.
    out_ = pipeFds[0];
}

Process::~Process() {
    // The pid_ check matters because kill with -1 signals every process it may reach. A reaped
    // child is skipped, as its number can be in use again.
    if (pid_ > 0 && !exitCode_) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0) ::close(out_);
}

std::optional<std::string> Process::ReadLine(std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        // Buffered lines come first, so they are delivered even when the timeout is zero or
        // negative.
        if (auto nl = buffer_.find('\n'); nl != std::string::npos) {
            std::string line = buffer_.substr(0, nl);
            buffer_.erase(0, nl + 1);
            return line;
        }
        if (closed_ || out_ < 0) return std::nullopt;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) return std::nullopt;
        pollfd p{out_, POLLIN, 0};
        // A timeout or an interrupted poll goes round again, and the deadline check above ends the
        // loop.
        if (::poll(&p, 1, static_cast<int>(left)) <= 0) continue;
        char chunk[4096];
        const ssize_t n = ::read(out_, chunk, sizeof chunk);
        if (n <= 0) {
            closed_ = true;
            // Last text without a newline still counts as a line, once.
            if (!buffer_.empty()) {
                std::string line = buffer_;
                buffer_.clear();
                return line;
            }
            return std::nullopt;
        }
        buffer_.append(chunk, static_cast<std::size_t>(n));
    }
}

std::vector<std::string> Process::ReadAll(std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    std::vector<std::string> lines;
    // The time left shrinks with each line, so the timeout covers the whole call.
    while (auto line = ReadLine(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now())))
        lines.push_back(*line);
    return lines;
}

void Process::Signal(int signal) {
    if (pid_ > 0 && !exitCode_) ::kill(pid_, signal);
}

int Process::Wait(std::chrono::milliseconds timeout) {
    // A child can be reaped only once, so later calls answer from the stored code.
    if (exitCode_) return *exitCode_;
    if (pid_ <= 0) return -1;
    const auto deadline = Clock::now() + timeout;
    int status = 0;
    while (::waitpid(pid_, &status, WNOHANG) == 0) {
        if (Clock::now() >= deadline) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, &status, 0);
            exitCode_ = -1;
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Death by a signal becomes 128 plus its number: SIGTERM, 15, gives 143.
    exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return *exitCode_;
}

}  // namespace finshot::e2e
