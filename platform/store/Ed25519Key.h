#pragma once
// The store's Ed25519 keys as OpenSSL objects that free themselves.
#include <openssl/bio.h>
#include <openssl/evp.h>

#include <memory>
#include <string_view>

namespace platform::store {

struct KeyFree {
    void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct BioFree {
    void operator()(BIO* b) const { BIO_free(b); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyFree>;
using Bio = std::unique_ptr<BIO, BioFree>;

enum class KeyPart { Private, Public };
// The key of that part in PEM text; empty when the text holds none or another kind of key.
Key ReadEd25519(std::string_view pem, KeyPart part);

}  // namespace platform::store
