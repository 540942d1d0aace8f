/*
 * Finds the bullets inside a fish's box by a counting sort over a fixed grid. Reset copies the
 * bullets, frees them and builds the cell index; Take then gathers free bullets from the cells the
 * box overlaps, tests them in table order and marks those it strikes. The marks last until the
 * next Reset, so the order of Take calls decides which fish gets a bullet.
 */
#include "model/motion/BulletField.h"

#include "model/motion/HitBox.h"

#include <algorithm>
#include <cmath>

namespace finshot::model {

namespace {
// One-unit cells over the bullets' field (|x| <= 10, |y| <= 6) and a margin; anything beyond
// falls into the edge cells, which keeps the bucketing monotone and so the search exact.
constexpr float kMinX = -11.0f, kMinY = -7.0f;
constexpr int kCellsX = 22, kCellsY = 14;
constexpr float kCell = 1.0f;
}  // namespace

int BulletField::CellX(float x) const {
    const float c = std::floor((x - kMinX) / kCell);
    // Clamped while still a float, because casting a value outside int's range is undefined. x = 0
    // gives cell 11 and x = 50 ends in cell 21.
    if (!(c > 0.0f)) return 0;  // also NaN
    return c >= kCellsX - 1 ? kCellsX - 1 : static_cast<int>(c);
}

int BulletField::CellY(float y) const {
    const float c = std::floor((y - kMinY) / kCell);
    if (!(c > 0.0f)) return 0;
    return c >= kCellsY - 1 ? kCellsY - 1 : static_cast<int>(c);
}

void BulletField::Reset(std::span<const FieldBullet> bullets) {
    bullets_.assign(bullets.begin(), bullets.end());
    taken_.assign(bullets_.size(), 0);
    cellStart_.assign(kCellsX * kCellsY + 1, 0);
    cellOf_.resize(bullets_.size());
    for (std::uint32_t i = 0; i < bullets_.size(); ++i) {
        cellOf_[i] = static_cast<std::uint32_t>(CellY(bullets_[i].y) * kCellsX + CellX(bullets_[i].x));
        // Counted one slot late so the running sum below turns counts into starts: counts 2, 0, 1
        // become 0, 2, 2, 3.
        ++cellStart_[cellOf_[i] + 1];
    }
    for (std::size_t c = 1; c < cellStart_.size(); ++c) cellStart_[c] += cellStart_[c - 1];
    order_.resize(bullets_.size());
    // Write positions advance in this copy, since Take needs cellStart_ intact.
    fill_.assign(cellStart_.begin(), cellStart_.end() - 1);
    for (std::uint32_t i = 0; i < bullets_.size(); ++i) order_[fill_[cellOf_[i]]++] = i;  // stable: ascending per cell
}

void BulletField::Take(float fx, float fy, float r, std::vector<std::uint32_t>& struck,
                       const std::function<bool(std::uint32_t)>& allowed) {
    struck.clear();
    if (bullets_.empty() || !(r > 0.0f)) return;
    const int x0 = CellX(fx - r), x1 = CellX(fx + r), y0 = CellY(fy - r), y1 = CellY(fy + r);
    candidates_.clear();
    for (int cy = y0; cy <= y1; ++cy)
        for (int cx = x0; cx <= x1; ++cx) {
            const std::size_t cell = static_cast<std::size_t>(cy * kCellsX + cx);
            for (std::uint32_t k = cellStart_[cell]; k < cellStart_[cell + 1]; ++k)
                if (!taken_[order_[k]]) candidates_.push_back(order_[k]);
        }
    // Cells are read row by row, which mixes the indices; sorting restores table order.
    std::sort(candidates_.begin(), candidates_.end());
    for (std::uint32_t i : candidates_) {
        const FieldBullet& b = bullets_[i];
        if (!BulletHitsFish(fx, fy, r, b.x, b.y, b.gunPos)) continue;
        if (allowed && !allowed(i)) continue;
        taken_[i] = 1;
        struck.push_back(i);
    }
}

}  // namespace finshot::model
