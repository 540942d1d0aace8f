/*
 * Parses one half of a key pair from PEM text and returns it only if it is an Ed25519 key,
 * otherwise null.
 */
#include "platform/store/Ed25519Key.h"

#include <openssl/pem.h>

namespace platform::store {

Key ReadEd25519(std::string_view pem, KeyPart part) {
    // A read-only view of the caller's text, not a copy; the explicit length means pem needs no
    // terminating zero.
    Bio bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
    if (!bio) return nullptr;
    Key key(part == KeyPart::Private ? PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr)
                                     : PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr));
    if (key && EVP_PKEY_get_id(key.get()) != EVP_PKEY_ED25519) key.reset();
    return key;
}

}  // namespace platform::store
