#pragma once
// Where the coins of a kill spring out, by the fish's multiplier: the client's kill animation
// draws the coin flight from it. The server has no use for it.
#include <cstddef>
#include <vector>

namespace finshot::model {

// Coin rooms fly gold coins; the gem room flies gems laid out wider.
enum class CoinFlightKind { Coin, Gem };

struct CoinSlot {
    float x = 0;  // offset from the fish
    float y = 0;
    bool operator==(const CoinSlot&) const = default;
};

struct CoinLayout {
    // Offsets of row 1 and (empty for a one-row flight) row 2, left to right.
    std::vector<CoinSlot> row1;
    std::vector<CoinSlot> row2;

    std::size_t Rows() const { return row1.empty() ? 0 : (row2.empty() ? 1 : 2); }
    std::size_t Count() const { return row1.size() + row2.size(); }
};

// The layout for a multiplier; no coins for a multiplier without one.
CoinLayout CoinFlightLayout(int multiplier, CoinFlightKind kind = CoinFlightKind::Coin);

}  // namespace finshot::model
