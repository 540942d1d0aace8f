/*
 * Creates, stores and loads the Ed25519 keys used for receipts, passing them around as PEM text.
 * Loading a private key first creates the file if it is missing, then reads it back and checks it.
 * Loading a public key accepts a file with either half and derives the public one when needed.
 * File and generation errors throw, while PublicKeyPem() answers with an empty optional, which
 * lets LoadPublicKey() use it as a test.
 */
#include "platform/store/StoreKeys.h"

#include "platform/config/DataDir.h"
#include "platform/store/Ed25519Key.h"

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

namespace platform::store {

namespace {

// BIO_get_mem_data only lends a pointer into the BIO's own buffer, so the text is copied out
// before the caller's BIO is freed.
std::string Drain(BIO* bio) {
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    return size > 0 ? std::string(data, static_cast<std::size_t>(size)) : std::string();
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read the store key " + path.string());
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

std::string GeneratePrivateKeyPem() {
    Key key(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"));
    if (!key) throw std::runtime_error("cannot generate a store key");
    Bio bio(BIO_new(BIO_s_mem()));
    // No cipher and no passphrase are given, so the PEM text holds the key unencrypted.
    if (!bio || PEM_write_bio_PrivateKey(bio.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) != 1)
        throw std::runtime_error("cannot write a store key");
    return Drain(bio.get());
}

// The private key object contains the public half too, so writing it with PEM_write_bio_PUBKEY is
// enough to extract that half.
std::optional<std::string> PublicKeyPem(std::string_view privateKeyPem) {
    Key key = ReadEd25519(privateKeyPem, KeyPart::Private);
    if (!key) return std::nullopt;
    Bio bio(BIO_new(BIO_s_mem()));
    if (!bio || PEM_write_bio_PUBKEY(bio.get(), key.get()) != 1) return std::nullopt;
    return Drain(bio.get());
}

std::filesystem::path DevelopmentKeyPath() {
    return platform::config::UserDataDir() / "store-key.pem";
}

std::string LoadOrCreatePrivateKey(const std::filesystem::path& path) {
    if (!std::filesystem::exists(path)) {
        // A bare file name has an empty parent path, for which there is no directory to create.
        if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
        const std::string pem = GeneratePrivateKeyPem();
        // O_EXCL: when two programs start at once, one pair wins and both read it.
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        if (fd >= 0) {
            // A short write counts as a failure just like an error result.
            const bool written = ::write(fd, pem.data(), pem.size()) == static_cast<ssize_t>(pem.size());
            ::close(fd);
            if (!written) {
                // Without the removal the next start would find the file, skip creation and stop
                // at an incomplete key.
                std::filesystem::remove(path);
                throw std::runtime_error("cannot write the store key " + path.string());
            }
        } else if (errno != EEXIST) {
            // EEXIST is the one error let through: another program created the file after the
            // exists() check, and its key is read below.
            throw std::runtime_error("cannot create the store key " + path.string());
        }
    }
    // The key is read from the file even when it was just generated, so the result is what the
    // file holds, whichever program created it.
    std::string pem = ReadFile(path);
    if (!ReadEd25519(pem, KeyPart::Private)) throw std::runtime_error(path.string() + " is not an Ed25519 private key");
    return pem;
}

std::string LoadPublicKey(const std::filesystem::path& path) {
    const std::string pem = ReadFile(path);
    // The private half is tried first; if the file holds one, only the derived public half leaves
    // this function. Otherwise the text must itself be a public key and is returned unchanged.
    if (auto fromPrivate = PublicKeyPem(pem)) return *fromPrivate;
    if (!ReadEd25519(pem, KeyPart::Public))
        throw std::runtime_error(path.string() + " holds no Ed25519 key");
    return pem;
}

}  // namespace platform::store
