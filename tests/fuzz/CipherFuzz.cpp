// Base64 and the cipher: outside text either decodes or fails cleanly; what we encode
// always decodes back to itself.
#include "FuzzTarget.h"

#include "platform/crypto/Base64.h"
#include "platform/crypto/Cipher.h"
#include "platform/crypto/Utf8.h"

using namespace platform::crypto;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const Cipher cipher = [] {
        std::array<std::uint8_t, 32> key{};
        for (std::size_t i = 0; i < key.size(); ++i) key[i] = static_cast<std::uint8_t>(i * 7 + 1);
        Iv iv{};
        for (std::size_t i = 0; i < iv.size(); ++i) iv[i] = static_cast<std::uint8_t>(i * 13 + 5);
        return Cipher(std::span<const std::uint8_t>(key), iv);
    }();
    const std::string_view text = finshot::fuzz::Text(data, size);

    if (auto bytes = Base64Decode(text)) {
        // Canonical text aside, a decoded value encodes to text that decodes to it again.
        finshot::fuzz::Check(Base64Decode(Base64Encode(*bytes)) == bytes, "Base64 round trip");
    }
    const auto encoded = Base64Encode(std::span<const std::uint8_t>(data, size));
    finshot::fuzz::Check(Base64Decode(encoded) == std::vector<std::uint8_t>(data, data + size), "Base64 of bytes");

    (void)cipher.Decrypt(text);
    if (IsValidUtf8(text)) {
        const auto back = cipher.Decrypt(cipher.Encrypt(text));
        finshot::fuzz::Check(back && *back == text, "cipher round trip");
    }
    return 0;
}
