#pragma once
// One writer thread for one SQLite connection. Every change submitted while the previous group
// was being written goes into the next group: one transaction, each change a savepoint of it,
// one commit (one flush) for all, then every change is answered. A change is answered only
// after its group is on disk, so nothing acknowledged can be lost.
#include "server/store/Sqlite.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <thread>
#include <vector>

namespace finshot::server::sqlite {

struct CommitStats {
    std::uint64_t groups = 0;
    std::uint64_t changes = 0;
    std::uint64_t failedGroups = 0;
    std::chrono::microseconds lastCommit{0};  // the last group's time from BEGIN to COMMIT
    std::size_t lastSize = 0;
};

// A change the batch writer can write together with the changes next to it.
class Batchable {
public:
    virtual ~Batchable() = default;
};

// Writes a run of batchable changes, in their order, each answered through its own object
// (a refused one changes nothing). Throws when it cannot: the run is undone and its
// changes run one by one instead.
using BatchWriter = std::function<void(std::span<Batchable* const>)>;

class GroupCommit {
public:
    struct Change {
        // Runs on the writer thread inside the group; false undoes it (the change refused).
        std::function<bool()> run;
        // After the group: committed, or false when the group was lost and the change with it.
        std::function<void(bool committed)> finish;
        // Set: written by the batch writer with its neighbours; `run` only if that fails.
        Batchable* batchable = nullptr;
    };

    // Changes per group at most, so that one group's latency stays bounded.
    static constexpr std::size_t kMaxGroup = 4096;
    // Write-ahead log frames after which the writer finishes the checkpoint between two
    // groups. A checkpoint running beside a steady stream of commits never catches up, and
    // SQLite starts the log over only after one has: without this it grows without bound.
    static constexpr int kCatchUpFrames = 8192;

    // `window`: a group is started no sooner than this after the previous one began, so that
    // under load one flush carries many changes (each change waits at most this long more).
    explicit GroupCommit(Connection& connection, std::chrono::microseconds window = {}, BatchWriter batch = {});
    ~GroupCommit();  // writes what is pending, then stops
    GroupCommit(const GroupCommit&) = delete;
    GroupCommit& operator=(const GroupCommit&) = delete;

    void Submit(Change change);
    bool OnWriterThread() const { return std::this_thread::get_id() == thread_.get_id(); }
    CommitStats Stats() const;
    // Called with every group's size and commit time, on the writer thread (metrics).
    void OnGroup(std::function<void(std::size_t, std::chrono::microseconds)> observer);

private:
    void Loop();
    void Write(std::vector<Change>& group);
    // One change in a savepoint of its own.
    void WriteOne(Change& change);
    // Changes [begin, end) through the batch writer; false when that failed.
    bool WriteBatch(std::vector<Change>& group, std::size_t begin, std::size_t end);
    void CatchUpCheckpoint();
    void UndoSavepoint();

    Connection& connection_;
    const std::chrono::microseconds window_;
    const BatchWriter batch_;
    std::vector<Batchable*> run_;  // the batch being written (writer thread)
    std::optional<std::chrono::steady_clock::time_point> lastStart_;  // none before the first group
    int walFrames_ = 0;  // the log's length after the last commit (writer thread)
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<Change> pending_;
    bool stopping_ = false;
    CommitStats stats_;
    std::function<void(std::size_t, std::chrono::microseconds)> observer_;
    std::thread thread_;
};

// Copies the write-ahead log into the database file from a connection of its own, so that
// the writer never stops for it (SQLite's own checkpoint runs inside a commit).
class Checkpointer {
public:
    Checkpointer(const std::string& path, int busyTimeoutMs, std::chrono::milliseconds every);
    ~Checkpointer();
    Checkpointer(const Checkpointer&) = delete;
    Checkpointer& operator=(const Checkpointer&) = delete;

private:
    Connection connection_;
    std::chrono::milliseconds every_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace finshot::server::sqlite
