/*
 * Replaces the last character of a price with USD; an empty price gives USD alone.
 */
#include "model/shop/PurchaseCost.h"

namespace finshot::model {

std::string PurchaseCost(const std::string& priceText) {
    if (priceText.empty()) return "USD";
    // Steps back over UTF-8 continuation bytes to the character's first byte.
    std::size_t last = priceText.size() - 1;
    while (last > 0 && (static_cast<unsigned char>(priceText[last]) & 0xC0) == 0x80) --last;
    return priceText.substr(0, last) + "USD";
}

}  // namespace finshot::model
