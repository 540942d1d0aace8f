#pragma once
// Salted, slow password hashes: PBKDF2-HMAC-SHA256 with a per-account random salt, kept as
// "pbkdf2-sha256$<iterations>$<salt hex>$<hash hex>" so the count can grow later.
#include <cstdint>
#include <string>
#include <string_view>

namespace finshot::server::password {

std::string Hash(std::string_view password, std::int32_t iterations);
// False for a wrong password and for a record that is not in the format above.
bool Verify(std::string_view password, std::string_view record);
// A record of the given cost that matches no password a client can send, for checks that
// must take as long as a real one. Made once per cost.
const std::string& Decoy(std::int32_t iterations);
// Iterations of a record, 0 when it is not in the format above.
std::int32_t Iterations(std::string_view record);

enum class Verdict { Match, Mismatch, Failed };  // Failed: the check itself broke (logged)
struct SignInCheck {
    Verdict verdict = Verdict::Mismatch;
    std::string upgraded;  // on a match: the record to keep instead (made with more iterations)
};
// A sign-in's password against its account's record. A null record (an unknown name) is
// checked against a decoy of the same cost, so that timing tells no names.
SignInCheck CheckSignIn(std::string_view password, const std::string* record, std::int32_t iterations);

}  // namespace finshot::server::password
