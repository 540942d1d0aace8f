#pragma once
// The VIP ladder: which level a count of VIP gems holds, how far it is to the next one, and
// the VIP guns a level unlocks. The client's VIP panel and gun buttons and the server's
// level and gun check all follow these, so they never disagree.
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

// The VIP guns, numbered 1-4 in the order the level unlocks them.
inline constexpr std::int32_t kVipGuns = 4;
// How many of the first `guns` VIP guns a level may use: above 5 all of them; above 3 all but
// the last; above 2 all but the last two; above 1 the first only; else none.
std::int32_t VipGunsUnlocked(std::int32_t vipLevel, std::int32_t guns = kVipGuns);
// Gun 0 (no VIP gun) is always allowed; 1-4 when unlocked; anything else never.
bool VipGunAllowed(std::int32_t vipLevel, std::int32_t gunType);

}  // namespace finshot::model
