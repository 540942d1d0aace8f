#include "server/store/GroupCommit.h"

#include "platform/log/Log.h"
#include "platform/log/ThreadName.h"

#include <sqlite3.h>

namespace finshot::server::sqlite {

GroupCommit::GroupCommit(Connection& connection, std::chrono::microseconds window, BatchWriter batch)
    : connection_(connection), window_(window), batch_(std::move(batch)) {
    sqlite3_wal_hook(
        connection_.Handle(),
        [](void* self, sqlite3*, const char*, int frames) {
            static_cast<GroupCommit*>(self)->walFrames_ = frames;
            return SQLITE_OK;
        },
        this);
    thread_ = std::thread([this] {
        log::NameThisThread("ledger");
        Loop();
    });
}

GroupCommit::~GroupCommit() {
    {
        // Set under the lock; otherwise the writer could read the flag as false and then sleep
        // through the notification.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    // Loop returns only once pending_ is empty, so the join waits until the queued changes have
    // been run and answered.
    thread_.join();
}

void GroupCommit::Submit(Change change) {
    bool wake = false;
    {
        std::lock_guard lock(mutex_);
        pending_.push_back(std::move(change));
        // The writer waits only for the first change of a group, or for a full one.
        wake = pending_.size() == 1 || pending_.size() == kMaxGroup;
    }
    if (wake) wake_.notify_one();
}

CommitStats GroupCommit::Stats() const {
    std::lock_guard lock(mutex_);
    return stats_;
}

void GroupCommit::OnGroup(std::function<void(std::size_t, std::chrono::microseconds)> observer) {
    std::lock_guard lock(mutex_);
    observer_ = std::move(observer);
}

void GroupCommit::Loop() {
    std::vector<Change> group;
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return stopping_ || !pending_.empty(); });
            if (pending_.empty()) return;  // stopping with nothing left
            // The first group waits for no window: none began before the writer existed.
            if (window_.count() > 0 && lastStart_)
                wake_.wait_until(lock, *lastStart_ + window_,
                                 [&] { return stopping_ || pending_.size() >= kMaxGroup; });
            lastStart_ = std::chrono::steady_clock::now();
            if (pending_.size() <= kMaxGroup) {
                group.swap(pending_);
            } else {
                group.assign(std::make_move_iterator(pending_.begin()), std::make_move_iterator(pending_.begin() + kMaxGroup));
                pending_.erase(pending_.begin(), pending_.begin() + kMaxGroup);
            }
        }
        Write(group);
        group.clear();
        if (walFrames_ >= kCatchUpFrames) CatchUpCheckpoint();
    }
}

void GroupCommit::CatchUpCheckpoint() {
    // The checkpointer has copied most of the log already; what is left is copied here while
    // nothing is appended, so the next group starts the log over.
    int logFrames = 0, copied = 0;
    const int rc = sqlite3_wal_checkpoint_v2(connection_.Handle(), nullptr, SQLITE_CHECKPOINT_PASSIVE, &logFrames, &copied);
    // Busy: the checkpointer is at it; the next group tries again.
    if ((rc & 0xff) == SQLITE_BUSY) return;
    if (rc != SQLITE_OK) log::Warn("storage: checkpoint between groups failed: {}", sqlite3_errstr(rc));
    walFrames_ = 0;
}

void GroupCommit::WriteOne(Change& change) {
    bool kept = false;
    try {
        connection_.Prepare("SAVEPOINT grouped").Run();
        kept = change.run();
        if (InTransaction(connection_)) {
            if (!kept) connection_.Prepare("ROLLBACK TO grouped").Run();
            connection_.Prepare("RELEASE grouped").Run();
        }
    } catch (const SqliteError& e) {
        log::Error("storage: change in a group failed: {}", e.what());
        UndoSavepoint();
    }
}

void GroupCommit::UndoSavepoint() {
    // After a failure: drop what the savepoint holds; an error of the undo itself is ignored.
    if (!InTransaction(connection_)) return;
    try {
        connection_.Exec("ROLLBACK TO grouped; RELEASE grouped");
    } catch (const SqliteError&) {
    }
}

bool GroupCommit::WriteBatch(std::vector<Change>& group, std::size_t begin, std::size_t end) {
    run_.clear();
    for (std::size_t i = begin; i < end; ++i) run_.push_back(group[i].batchable);
    try {
        connection_.Prepare("SAVEPOINT grouped").Run();
        batch_(run_);
        connection_.Prepare("RELEASE grouped").Run();
        return true;
    } catch (const std::exception& e) {
        log::Warn("storage: a batch of {} changes failed, writing them one by one: {}", run_.size(), e.what());
        UndoSavepoint();
        return false;
    }
}

void GroupCommit::Write(std::vector<Change>& group) {
    const auto start = std::chrono::steady_clock::now();
    // Changes that ran inside the open transaction; they stand or fall with its commit.
    std::size_t first = 0;
    bool failedAny = false;
    // Answered once the stats are in; a change stays false unless its transaction commits.
    std::vector<bool> committed(group.size(), false);
    auto begin = [&] {
        try {
            connection_.Exec("BEGIN IMMEDIATE");
            return true;
        } catch (const SqliteError& e) {
            log::Error("storage: group commit cannot begin: {}", e.what());
            return false;
        }
    };
    bool open = begin();
    // A batch that failed is written again one change at a time, up to here.
    std::size_t singlyBefore = 0;
    for (std::size_t i = 0; i < group.size();) {
        if (!open) {
            failedAny = true;
            break;
        }
        std::size_t end = i + 1;
        if (batch_ && group[i].batchable && i >= singlyBefore) {
            while (end < group.size() && group[end].batchable) ++end;
            if (!WriteBatch(group, i, end) && InTransaction(connection_)) {
                singlyBefore = end;
                continue;
            }
        } else {
            WriteOne(group[i]);
        }
        if (!InTransaction(connection_)) {
            // SQLite gave the whole transaction up: what ran in it is lost, these changes too.
            log::Error("storage: group transaction rolled back by the database; {} changes lost", end - first);
            failedAny = true;
            first = end;
            open = begin();
        }
        i = end;
    }
    if (open) {
        try {
            connection_.Exec("COMMIT");
            for (std::size_t i = first; i < group.size(); ++i) committed[i] = true;
        } catch (const SqliteError& e) {
            log::Error("storage: group commit failed: {}", e.what());
            try {
                if (InTransaction(connection_)) connection_.Exec("ROLLBACK");
            } catch (const SqliteError&) {
            }
            failedAny = true;
        }
    }
    const auto took = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
    std::function<void(std::size_t, std::chrono::microseconds)> observer;
    {
        std::lock_guard lock(mutex_);
        stats_.groups += 1;
        stats_.changes += group.size();
        if (failedAny) stats_.failedGroups += 1;
        stats_.lastCommit = took;
        stats_.lastSize = group.size();
        observer = observer_;
    }
    if (observer) observer(group.size(), took);
    for (std::size_t i = 0; i < group.size(); ++i) group[i].finish(committed[i]);
}

// thread_ is the last member declared, so the connection, the mutex and the flag exist before the
// thread uses them.
Checkpointer::Checkpointer(const std::string& path, int busyTimeoutMs, std::chrono::milliseconds every)
    : connection_(path, busyTimeoutMs), every_(every), thread_([this] {
          log::NameThisThread("checkpoint");
          std::unique_lock lock(mutex_);
          // wait_for gives false when the interval passed without a stop, which starts a
          // checkpoint, and true once stopping_ is set. The lock is released during the
          // checkpoint, so the destructor can set the flag meanwhile.
          while (!wake_.wait_for(lock, every_, [this] { return stopping_; })) {
              lock.unlock();
              try {
                  connection_.Exec("PRAGMA wal_checkpoint(PASSIVE)");
              } catch (const SqliteError& e) {
                  log::Warn("storage: checkpoint failed: {}", e.what());
              }
              lock.lock();
          }
      }) {}

Checkpointer::~Checkpointer() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

}  // namespace finshot::server::sqlite
