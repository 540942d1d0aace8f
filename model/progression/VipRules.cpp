/*
 * Turns a gem count and a table of rows into a level, a progress share and a gem shortfall, and a
 * level into usable guns. The table functions scan the span without assuming an order. Returned
 * row pointers point into the caller's table, so its storage must outlive them.
 */
#include "model/progression/VipRules.h"

#include <algorithm>

namespace finshot::model {

std::optional<std::int32_t> VipLevelFor(std::int64_t gems, std::span<const VipRow> rows) {
    std::optional<std::int32_t> best;
    for (const VipRow& row : rows)
        if (row.requirement <= gems && (!best || row.level > *best)) best = row.level;
    return best;
}

const VipRow* VipRowOf(std::int32_t level, std::span<const VipRow> rows) {
    for (const VipRow& row : rows)
        if (row.level == level) return &row;
    return nullptr;
}

const VipRow* NextVipRow(std::int32_t level, std::span<const VipRow> rows) {
    if (const VipRow* next = VipRowOf(level + 1, rows)) return next;
    const VipRow* last = nullptr;
    for (const VipRow& row : rows)
        if (!last || row.level > last->level) last = &row;
    return last;
}

std::optional<float> VipProgress(std::int64_t gems, std::int32_t level, std::span<const VipRow> rows) {
    const VipRow* current = VipRowOf(level, rows);
    if (!current) return std::nullopt;
    const VipRow* next = NextVipRow(level, rows);
    // next cannot be null: the current row exists, so NextVipRow has at least that row to fall
    // back on. With requirements 100 and 300, 150 gems give 50 / 200 = 0.25.
    const double span = static_cast<double>(next->requirement - current->requirement);
    // The top level (or a table whose next step costs nothing) shows a full bar.
    if (span <= 0) return 1.0f;
    const double x = static_cast<double>(gems - current->requirement) / span;
    return static_cast<float>(std::clamp(x, 0.0, 1.0));
}

std::optional<std::int64_t> VipGemsMissing(std::int64_t gems, std::int32_t level, std::span<const VipRow> rows) {
    const VipRow* above = nullptr;
    // Picks the nearest higher level, so gaps are fine: with rows 2 and 4, level 2 is measured to
    // 4.
    for (const VipRow& row : rows)
        if (row.level > level && (!above || row.level < above->level)) above = &row;
    if (!above) return std::nullopt;
    return above->requirement - gems;
}

// With the default 4 guns, levels 2, 3, 4, 5 and 6 unlock 1, 2, 3, 3 and 4.
std::int32_t VipGunsUnlocked(std::int32_t vipLevel, std::int32_t guns) {
    guns = std::max(guns, 0);
    if (vipLevel > 5) return guns;
    if (vipLevel > 3) return std::max(guns - 1, 0);
    if (vipLevel > 2) return std::max(guns - 2, 0);
    if (vipLevel > 1) return std::min(guns, 1);
    return 0;
}

bool VipGunAllowed(std::int32_t vipLevel, std::int32_t gunType) {
    return gunType == 0 || (gunType >= 1 && gunType <= VipGunsUnlocked(vipLevel));
}

}  // namespace finshot::model
