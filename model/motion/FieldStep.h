#pragma once
// One tick of a shooting field, in the one order the client's rooms and the server's room
// both keep: every bullet past the edge leaves and the others move; then each fish, in table
// order, leaves past the edge, or moves and takes every free bullet inside its box. A bullet
// therefore strikes at most one fish, the earliest in the table. A seat locked on a fish (a
// targeted skill) strikes only that fish: its bullets pass every other one until the locked
// fish has left the table.
#include "model/motion/BulletField.h"
#include "model/motion/PlayField.h"

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace finshot::model {

inline constexpr std::uint32_t kNoLock = ~std::uint32_t{0};
// Per seat 1-4 (at seat - 1): the table index of the fish its bullets are locked on, else kNoLock.
using SeatLocks = std::array<std::uint32_t, 4>;
inline constexpr SeatLocks kNoLocks{kNoLock, kNoLock, kNoLock, kNoLock};

// What a side's tables give Run. Bullets and fish go by index in table order, and the
// indexes stay those of the tick's start until Run returns, however the side keeps them:
//   std::size_t BulletCount();  Step2 BulletAt(i);  std::int32_t BulletSeat(i);
//   void MoveBullet(i);         void BulletLeaves(i);
//   std::size_t FishCount();    Step2 FishAt(j);    float FishRadius(j);
//   void MoveFish(j);           void FishLeaves(j);
//   void Strike(j, i);          bullet i is spent on fish j
class FieldStep {
public:
    // Every bullet against every fish instead of the grid search, to compare the two.
    bool allPairs = false;

    template <class Side>
    void Run(Side& side, const SeatLocks& locks = kNoLocks) {
        const std::size_t bullets = side.BulletCount();
        BeginBullets(bullets);
        for (std::size_t i = 0; i < bullets; ++i) {
            const Step2 p = side.BulletAt(i);
            if (BulletOutOfField(p.x, p.y)) {
                gone_[i] = 1;
                side.BulletLeaves(i);
                continue;
            }
            side.MoveBullet(i);
            const Step2 q = side.BulletAt(i);
            placed_.push_back({q.x, q.y, side.BulletSeat(i)});
            index_.push_back(static_cast<std::uint32_t>(i));
        }
        const std::size_t fish = side.FishCount();
        BeginFish(fish, locks);
        for (std::size_t j = 0; j < fish; ++j) {
            const Step2 p = side.FishAt(j);
            if (FishOutOfField(p.x, p.y)) {
                left_[j] = 1;
                side.FishLeaves(j);
                continue;
            }
            side.MoveFish(j);
            if (placed_.empty()) continue;
            const Step2 at = side.FishAt(j);
            current_ = j;
            if (allPairs)
                TakeAllPairs(at.x, at.y, side.FishRadius(j));
            else
                field_.Take(at.x, at.y, side.FishRadius(j), struck_, anyLock_ ? lockTest_ : noTest_);
            for (std::uint32_t b : struck_) {
                gone_[index_[b]] = 1;
                side.Strike(j, index_[b]);
            }
        }
    }

    // After Run: whether bullet i (by its index at the tick's start) left or was spent, and
    // whether fish j left the field.
    bool BulletGone(std::size_t i) const { return gone_[i] != 0; }
    bool FishLeft(std::size_t j) const { return left_[j] != 0; }

private:
    void BeginBullets(std::size_t count);
    void BeginFish(std::size_t count, const SeatLocks& locks);
    // Into struck_: the placed bullets the fish current_ takes, in index order.
    void TakeAllPairs(float fx, float fy, float r);
    bool LockAllows(std::uint32_t placed, std::size_t fish) const;

    BulletField field_;
    std::vector<FieldBullet> placed_;   // the bullets still in, where they moved to
    std::vector<std::uint32_t> index_;  // placed -> index at the tick's start
    std::vector<std::uint8_t> gone_;    // by index at the tick's start
    std::vector<std::uint8_t> left_;    // by fish index
    std::vector<std::uint8_t> pairTaken_;
    std::vector<std::uint32_t> struck_;  // placed indexes
    SeatLocks locks_ = kNoLocks;
    bool anyLock_ = false;
    std::size_t current_ = 0;  // the fish whose box is searched, for the lock test
    std::function<bool(std::uint32_t)> lockTest_;
    const std::function<bool(std::uint32_t)> noTest_;
};

}  // namespace finshot::model
