#pragma once
// The cost a purchase is reported with: the product's price text without its last character
// (the currency sign, whatever it is) followed by "USD". Client and server compute it alike,
// so the server can hold the report to its own catalogue.
#include <string>

namespace finshot::model {

// "0.99$" -> "0.99USD", "10000đ" -> "10000USD" (a multi-byte last character goes whole).
std::string PurchaseCost(const std::string& priceText);

}  // namespace finshot::model
