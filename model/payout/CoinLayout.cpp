/*
 * Turns a kill's multiplier into coin offsets by table lookup. CoinFlightLayout picks the table by
 * kind, and each table builds its rows through OneRow or TwoRows. The first row lies at y 1; the
 * second row's y is set per table. Nothing is kept between calls.
 */
#include "model/payout/CoinLayout.h"

#include <initializer_list>

namespace finshot::model {

namespace {

using Offsets = std::initializer_list<float>;

// Pairs each x with the same y and keeps the order given, so the tables must list offsets from
// left to right.
std::vector<CoinSlot> Row(Offsets xs, float y) {
    std::vector<CoinSlot> row;
    row.reserve(xs.size());
    for (float x : xs) row.push_back({x, y});
    return row;
}

// The empty second row is what makes CoinLayout::Rows() answer 1.
CoinLayout OneRow(Offsets xs) { return {Row(xs, 1.0f), {}}; }
CoinLayout TwoRows(Offsets first, Offsets second, float secondY) { return {Row(first, 1.0f), Row(second, secondY)}; }

// Matches exact multipliers only: 7 falls to the default and gets no coins, not the layout of 6 or
// 8. The number of coins is not the multiplier: 5 flies three coins and 40 flies two rows of
// eight.
CoinLayout CoinRoom(int multiplier) {
    constexpr float y2 = 1.75f;
    switch (multiplier) {
        case 5: return OneRow({-0.5f, 0, 0.5f});
        case 6: return OneRow({-0.75f, -0.25f, 0.25f, 0.75f});
        case 8: return OneRow({-1, -0.5f, 0, 0.5f, 1});
        // 10 and 12 share one row of six coins, 0.5 apart and centred on the fish.
        case 10:
        case 12: return OneRow({-1.25f, -0.75f, -0.25f, 0.25f, 0.75f, 1.25f});
        case 15: return OneRow({-1.75f, -1, -0.5f, 0, 0.5f, 1, 1.75f});
        case 18: return TwoRows({-0.75f, -0.25f, 0.25f, 0.75f}, {-0.75f, -0.25f, 0.25f, 0.75f}, y2);
        case 20: return TwoRows({-1, -0.5f, 0, 0.5f, 1}, {-1, -0.5f, 0, 0.5f, 1}, y2);
        case 25:
            return TwoRows({-1.25f, -0.75f, -0.25f, 0.25f, 0.75f, 1.25f},
                           {-1.25f, -0.75f, -0.25f, 0.25f, 0.75f, 1.25f}, y2);
        case 30:
        case 35: return TwoRows({-1.5f, -1, -0.5f, 0, 0.5f, 1, 1.5f}, {-1.5f, -1, -0.5f, 0, 0.5f, 1, 1.5f}, y2);
        case 40:
            return TwoRows({-1.75f, -1.25f, -0.75f, -0.25f, 0.25f, 0.75f, 1.25f, 1.75f},
                           {-1.75f, -1.25f, -0.75f, -0.25f, 0.25f, 0.75f, 1.25f, 1.75f}, y2);
        default: return {};
    }
}

// Handles the same multipliers as CoinRoom, with gems 0.8 apart in the rows for 5 to 12 where
// coins stand 0.5 apart. A multiplier added to one table has to be added to the other, or that
// kind shows nothing for it.
CoinLayout GemRoom(int multiplier) {
    constexpr float y2 = 1.7f;
    switch (multiplier) {
        case 5: return OneRow({-0.8f, 0, 0.8f});
        case 6: return OneRow({-1.2f, -0.4f, 0.4f, 1.2f});
        case 8: return OneRow({-1.6f, -0.8f, 0, 0.8f, 1.6f});
        case 10:
        case 12: return OneRow({-2, -1.2f, -0.4f, 0.4f, 1.2f, 2});
        case 15: return OneRow({-2.2f, -1.6f, -0.8f, 0, 0.8f, 1.6f, 2.2f});
        case 18: return TwoRows({-1.2f, -0.4f, 0.4f, 1.2f}, {-1.2f, -0.4f, 0.4f, 1.2f}, y2);
        case 20: return TwoRows({-1.6f, -0.8f, 0, 0.8f, 1.6f}, {-1.6f, -0.8f, 0, 0.8f, 1.6f}, y2);
        case 25: return TwoRows({-2, -1.2f, -0.4f, 0.4f, 1.2f, 2}, {-2, -1.2f, -0.4f, 0.4f, 1.2f, 2}, y2);
        case 30:
        case 35:
            return TwoRows({-2.2f, -1.6f, -0.8f, 0, 0.8f, 1.6f, 2.2f}, {-2.2f, -1.6f, -0.8f, 0, 0.8f, 1.6f, 2.2f},
                           y2);
        case 40:
            return TwoRows({-2.2f, -1.4f, -1.2f, -0.4f, 0.4f, 1.2f, 1.4f, 2.2f},
                           {-2.8f, -2, -1.2f, -0.4f, 0.4f, 1.2f, 2, 2.8f}, y2);
        default: return {};
    }
}

}  // namespace

CoinLayout CoinFlightLayout(int multiplier, CoinFlightKind kind) {
    return kind == CoinFlightKind::Gem ? GemRoom(multiplier) : CoinRoom(multiplier);
}

}  // namespace finshot::model
