#include "model/motion/FieldStep.h"

#include "model/motion/HitBox.h"

#include <algorithm>

namespace finshot::model {

void FieldStep::BeginBullets(std::size_t count) {
    gone_.assign(count, 0);
    placed_.clear();
    index_.clear();
    placed_.reserve(count);
    index_.reserve(count);
}

void FieldStep::BeginFish(std::size_t count, const SeatLocks& locks) {
    left_.assign(count, 0);
    locks_ = locks;
    anyLock_ = std::any_of(locks.begin(), locks.end(), [count](std::uint32_t l) { return l < count; });
    // Made afresh: a copied step must not test against the one it was copied from.
    if (anyLock_) lockTest_ = [this](std::uint32_t b) { return LockAllows(b, current_); };
    if (placed_.empty()) return;
    if (allPairs)
        pairTaken_.assign(placed_.size(), 0);
    else
        field_.Reset(placed_);
}

bool FieldStep::LockAllows(std::uint32_t placed, std::size_t fish) const {
    const std::int32_t seat = placed_[placed].gunPos;
    if (seat < 1 || seat > static_cast<std::int32_t>(locks_.size())) return true;
    const std::uint32_t lock = locks_[static_cast<std::size_t>(seat - 1)];
    // A lock on a fish that is gone (or never was) no longer holds the bullet back.
    return lock >= left_.size() || lock == fish || left_[lock];
}

void FieldStep::TakeAllPairs(float fx, float fy, float r) {
    struck_.clear();
    for (std::uint32_t i = 0; i < placed_.size(); ++i) {
        if (pairTaken_[i]) continue;
        const FieldBullet& b = placed_[i];
        if (anyLock_ && !LockAllows(i, current_)) continue;
        if (!BulletHitsFish(fx, fy, r, b.x, b.y, b.gunPos)) continue;
        pairTaken_[i] = 1;
        struck_.push_back(i);
    }
}

}  // namespace finshot::model
