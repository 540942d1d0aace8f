#pragma once
// Helpers for amounts and texts used across the screens.
#include "engine/object/Component.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace finshot {

class Global : public engine::Component {
public:
    // An amount as every screen writes it, grouped as the player's language does
    // (Config::MoneyFormat): "1,234,567" in English, "1.234.567" in Vietnamese.
    static std::string CoinToString(std::int64_t coin);
    static std::string XuToString(std::int64_t xu) { return CoinToString(xu); }
    // Undoes regular-expression escapes (\n, \t, \uXXXX, \xXX, octal, \cX, \<char>);
    // nothing for a malformed escape.
    static std::optional<std::string> unEscape(std::string_view str);
    // Opens the product homepage (Config::Homepage) in the browser.
    static void OpenStore();
};

}  // namespace finshot
