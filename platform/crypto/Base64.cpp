/*
 * Converts between raw bytes and Base64 text with OpenSSL's one-shot block functions. Encoding
 * sizes its output up front; decoding strips line breaks, checks length, padding and alphabet
 * itself, and only then hands the text to OpenSSL and trims the filler bytes from the result.
 */
#include "platform/crypto/Base64.h"

#include <openssl/evp.h>

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace platform::crypto {
namespace {

bool IsAlphabet(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

// EVP counts lengths in int.
constexpr std::size_t kMaxText = std::numeric_limits<int>::max() / 2;

}  // namespace

std::string Base64Encode(std::span<const std::uint8_t> bytes) {
    if (bytes.size() > kMaxText) throw std::length_error("base64: input too long");
    std::string out(4 * ((bytes.size() + 2) / 3), '\0');
    if (bytes.empty()) return out;
    // EVP_EncodeBlock also writes a terminating NUL after the text, which lands on the string's
    // own terminator.
    const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), bytes.data(),
                                        static_cast<int>(bytes.size()));
    out.resize(static_cast<std::size_t>(written));
    return out;
}

std::string Base64Encode(std::string_view bytes) {
    return Base64Encode(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

std::optional<std::vector<std::uint8_t>> Base64Decode(std::string_view text) {
    std::string clean;
    clean.reserve(text.size());
    for (char c : text)
        if (c != '\r' && c != '\n') clean.push_back(c);

    // OpenSSL's block decoder is lenient (it skips blanks and reads "=" anywhere), so the
    // shape is checked here first.
    if (clean.size() % 4 != 0 || clean.size() > kMaxText) return std::nullopt;
    // At most two "=" count as padding; a third stays in the range checked below and fails as a
    // character outside the alphabet.
    std::size_t padding = 0;
    while (padding < 2 && padding < clean.size() && clean[clean.size() - 1 - padding] == '=') ++padding;
    if (!std::all_of(clean.begin(), clean.end() - static_cast<std::ptrdiff_t>(padding), IsAlphabet))
        return std::nullopt;

    std::vector<std::uint8_t> out(clean.size() / 4 * 3);
    if (clean.empty()) return out;
    const int written = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(clean.data()),
                                        static_cast<int>(clean.size()));
    if (written < 0 || static_cast<std::size_t>(written) != out.size()) return std::nullopt;
    // The decoder turns each "=" into a zero byte, so "TQ==" yields three bytes, and removing the
    // two filler bytes leaves the single byte 0x4D.
    out.resize(out.size() - padding);
    return out;
}

}  // namespace platform::crypto
