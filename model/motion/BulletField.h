#pragma once
// The bullets of one tick, bucketed once on a coarse grid so that each fish tests only the
// bullets near its box instead of all of them. The strike rule stays exact: fish in table
// order, each one taking every bullet still free inside its box, in bullet table order; a
// bullet therefore strikes at most one fish, the earliest in the table.
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace finshot::model {

struct FieldBullet {
    float x = 0.0f;
    float y = 0.0f;
    std::int32_t gunPos = 0;  // the shooter's seat (its corner zone is not struck)
};

class BulletField {
public:
    // Bullets at their positions of this tick; every one of them free.
    void Reset(std::span<const FieldBullet> bullets);

    // The free bullets that strike a fish at (fx, fy) with box half-width r, in ascending
    // index order, now taken. `allowed(i)` may refuse a bullet (a target lock elsewhere);
    // a refused bullet stays free.
    void Take(float fx, float fy, float r, std::vector<std::uint32_t>& struck,
              const std::function<bool(std::uint32_t)>& allowed = {});

    bool Taken(std::uint32_t index) const { return taken_[index] != 0; }
    std::size_t size() const { return bullets_.size(); }

private:
    int CellX(float x) const;
    int CellY(float y) const;

    std::vector<FieldBullet> bullets_;
    std::vector<std::uint8_t> taken_;
    std::vector<std::uint32_t> cellStart_;  // per cell, into order_; one past the end last
    std::vector<std::uint32_t> order_;      // bullet indices by cell, ascending within a cell
    std::vector<std::uint32_t> candidates_;
    // Scratch of Reset, kept so that a tick allocates nothing once the room has run a while.
    std::vector<std::uint32_t> cellOf_;
    std::vector<std::uint32_t> fill_;
};

}  // namespace finshot::model
