#pragma once
// The test store's Ed25519 key pair, kept as PEM text. The development pair lives in the
// user's data folder (readable by the owner only), never in the source tree.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform::store {

std::string GeneratePrivateKeyPem();
// The public half of a private key, or nothing when it is not one.
std::optional<std::string> PublicKeyPem(std::string_view privateKeyPem);

// "$XDG_DATA_HOME/finshot/store-key.pem" (or ~/.local/share/...).
std::filesystem::path DevelopmentKeyPath();

// Reads the private key at `path`, creating a new pair there (mode 0600) when the file is
// missing. Throws std::runtime_error when it cannot be read, written or is not a key.
std::string LoadOrCreatePrivateKey(const std::filesystem::path& path);

// A public key from a file holding either half (the server may be given the public key or,
// on a developer's machine, the development pair). Throws std::runtime_error.
std::string LoadPublicKey(const std::filesystem::path& path);

}  // namespace platform::store
