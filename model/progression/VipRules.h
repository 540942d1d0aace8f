#pragma once
// The VIP ladder: which level a count of VIP gems holds, and how far it is to the next one.
// The client's VIP panel and the server's level both follow these, so they never disagree.
#include <cstdint>
#include <optional>
#include <span>

namespace finshot::model {

struct VipRow {
    std::int32_t level = 0;
    std::int64_t requirement = 0;  // VIP gems needed to hold the level
};

// The highest level whose requirement is at or below gems (equal counts as reached); rows in
// any order. Nothing when no row is reached.
std::optional<std::int32_t> VipLevelFor(std::int64_t gems, std::span<const VipRow> rows);

// The row of `level`, if any.
const VipRow* VipRowOf(std::int32_t level, std::span<const VipRow> rows);
// The row of level + 1, else the last row in level order (the top level is its own next).
const VipRow* NextVipRow(std::int32_t level, std::span<const VipRow> rows);

// Share of the way from the current level's requirement to the next one's, clamped to 0..1;
// 1 at the top level, where there is no next step. Nothing without a row for `level`.
std::optional<float> VipProgress(std::int64_t gems, std::int32_t level, std::span<const VipRow> rows);

// Gems still missing to the first level above `level`; nothing at the top.
std::optional<std::int64_t> VipGemsMissing(std::int64_t gems, std::int32_t level, std::span<const VipRow> rows);

}  // namespace finshot::model
