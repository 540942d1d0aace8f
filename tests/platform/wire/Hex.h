/*
 * Converts between hex text and bytes for packet fixtures. FromHex accepts whitespace of any
 * width, and ToHex writes lowercase pairs with single spaces, so passing text through both gives
 * one comparable form.
 */
#pragma once
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

// "80 00 14 ..." to bytes and back, for readable packet fixtures.
inline std::vector<std::uint8_t> FromHex(const std::string& text) {
    std::vector<std::uint8_t> out;
    std::istringstream in(text);
    std::string byte;
    while (in >> byte) out.push_back(static_cast<std::uint8_t>(std::stoul(byte, nullptr, 16)));
    return out;
}

inline std::string ToHex(const std::vector<std::uint8_t>& bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i) out += ' ';
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 15];
    }
    return out;
}
