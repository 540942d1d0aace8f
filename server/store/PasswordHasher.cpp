#include "server/store/PasswordHasher.h"

#include "platform/crypto/Random.h"
#include "platform/log/Log.h"
#include "server/store/Secrets.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <charconv>
#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <vector>

namespace finshot::server::password {

namespace {

constexpr std::string_view kScheme = "pbkdf2-sha256";
constexpr std::size_t kSaltBytes = 16;
constexpr std::size_t kHashBytes = 32;
// A record asking for more than this is treated as damaged rather than run.
constexpr std::int32_t kMaxIterations = 10'000'000;

// Gives nullopt for an odd length or any pair that is not two hex digits; empty text gives an
// empty vector, which Parse refuses.
std::optional<std::vector<unsigned char>> FromHex(std::string_view hex) {
    if (hex.size() % 2 != 0) return std::nullopt;
    std::vector<unsigned char> out(hex.size() / 2);
    for (std::size_t i = 0; i < out.size(); ++i) {
        unsigned value = 0;
        const auto [end, ec] = std::from_chars(hex.data() + 2 * i, hex.data() + 2 * i + 2, value, 16);
        // The end has to be tested as well: for 1g, from_chars reads the 1, reports success and
        // stops at the g.
        if (ec != std::errc{} || end != hex.data() + 2 * i + 2) return std::nullopt;
        out[i] = static_cast<unsigned char>(value);
    }
    return out;
}

std::vector<unsigned char> Derive(std::string_view password, const std::vector<unsigned char>& salt,
                                  std::int32_t iterations, std::size_t size) {
    std::vector<unsigned char> out(size);
    if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt.data(),
                          static_cast<int>(salt.size()), iterations, EVP_sha256(), static_cast<int>(out.size()),
                          out.data()) != 1) {
        throw std::runtime_error("PBKDF2 failed");
    }
    return out;
}

struct Record {
    std::int32_t iterations = 0;
    std::vector<unsigned char> salt;
    std::vector<unsigned char> hash;
};

// Cuts at the first three dollar signs and takes the rest as the hash, so a fourth sign ends up in
// the hash text and fails in FromHex.
std::optional<Record> Parse(std::string_view record) {
    std::string_view parts[4];
    for (int i = 0; i < 3; ++i) {
        const auto cut = record.find('$');
        if (cut == std::string_view::npos) return std::nullopt;
        parts[i] = record.substr(0, cut);
        record.remove_prefix(cut + 1);
    }
    parts[3] = record;
    if (parts[0] != kScheme) return std::nullopt;
    Record out;
    const auto [end, ec] = std::from_chars(parts[1].data(), parts[1].data() + parts[1].size(), out.iterations);
    if (ec != std::errc{} || end != parts[1].data() + parts[1].size()) return std::nullopt;
    // Also catches a negative count, which from_chars accepts. The upper bound keeps a broken
    // record from blocking a thread for a very long time.
    if (out.iterations < 1 || out.iterations > kMaxIterations) return std::nullopt;
    auto salt = FromHex(parts[2]);
    auto hash = FromHex(parts[3]);
    if (!salt || !hash || salt->empty() || hash->empty()) return std::nullopt;
    out.salt = std::move(*salt);
    out.hash = std::move(*hash);
    return out;
}

}  // namespace

std::string Hash(std::string_view password, std::int32_t iterations) {
    if (iterations < 1 || iterations > kMaxIterations) throw std::invalid_argument("password iterations");
    const std::string saltHex = platform::crypto::RandomHex(kSaltBytes);
    const auto salt = *FromHex(saltHex);
    const auto hash = Derive(password, salt, iterations, kHashBytes);
    std::string hashHex;
    static constexpr char kDigits[] = "0123456789abcdef";
    for (unsigned char byte : hash) {
        hashHex.push_back(kDigits[byte >> 4]);
        hashHex.push_back(kDigits[byte & 0xf]);
    }
    return std::string(kScheme) + "$" + std::to_string(iterations) + "$" + saltHex + "$" + hashHex;
}

bool Verify(std::string_view password, std::string_view record) {
    const auto parsed = Parse(record);
    if (!parsed) return false;
    // Uses the cost, salt and length stored in the record, so records made under other settings
    // still verify, and both buffers of the comparison have the same size.
    const auto derived = Derive(password, parsed->salt, parsed->iterations, parsed->hash.size());
    // Takes the same time wherever the first difference lies, unlike memcmp.
    return CRYPTO_memcmp(derived.data(), parsed->hash.data(), derived.size()) == 0;
}

const std::string& Decoy(std::int32_t iterations) {
    static std::mutex mutex;
    static std::map<std::int32_t, std::string> made;
    std::lock_guard lock(mutex);
    auto it = made.find(iterations);
    if (it == made.end()) it = made.emplace(iterations, Hash(platform::crypto::RandomHex(32), iterations)).first;
    return it->second;
}

std::int32_t Iterations(std::string_view record) {
    const auto parsed = Parse(record);
    return parsed ? parsed->iterations : 0;
}

SignInCheck CheckSignIn(std::string_view password, const std::string* record, std::int32_t iterations) {
    SignInCheck check;
    try {
        if (!record) {
            (void)Verify(password, Decoy(iterations));
            return check;
        }
        // A malformed record counts as a mismatch; only an exception gives Failed.
        if (!Verify(password, *record)) return check;
    } catch (const std::exception& e) {
        finshot::log::Error("storage: password check failed: {}", e.what());
        check.verdict = Verdict::Failed;
        return check;
    }
    check.verdict = Verdict::Match;
    // Records made with fewer iterations than configured now are upgraded at sign-in.
    if (Iterations(*record) < iterations) {
        try {
            check.upgraded = Hash(password, iterations);
        } catch (const std::exception&) {
            // The password did match, so a failed upgrade only means that the old record stays.
            check.upgraded.clear();
        }
    }
    return check;
}

}  // namespace finshot::server::password
