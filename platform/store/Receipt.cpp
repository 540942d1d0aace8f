/*
 * Makes and checks signed purchase receipts. Signing serialises the data to JSON, signs those
 * bytes and joins both parts as Base64 with a dot. Verifying goes the other way and parses the
 * JSON only after the signature has matched. Both directions report these failures as an empty
 * optional and take their key through ReadEd25519().
 */
#include "platform/store/Receipt.h"

#include "platform/crypto/Base64.h"
#include "platform/store/Ed25519Key.h"

#include <nlohmann/json.hpp>
#include <openssl/evp.h>

#include <memory>
#include <vector>

namespace platform::store {

namespace {

struct MdFree {
    void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};

std::string ToText(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

}  // namespace

std::optional<std::string> SignReceipt(const ReceiptData& data, std::string_view privateKeyPem) {
    Key key = ReadEd25519(privateKeyPem, KeyPart::Private);
    if (!key) return std::nullopt;
    // The signature covers exactly these bytes. The receipt carries them along, so the verifier
    // checks the decoded bytes and never has to rebuild the same JSON text.
    const std::string payload = nlohmann::ordered_json{{"store", data.store},
                                                       {"order", data.order},
                                                       {"product", data.product},
                                                       {"price", data.price},
                                                       {"time", data.time}}
                                    .dump();
    std::unique_ptr<EVP_MD_CTX, MdFree> ctx(EVP_MD_CTX_new());
    // An Ed25519 signature is 64 bytes. The variable goes in as the buffer's capacity and comes
    // back as the length written.
    std::size_t size = 64;
    std::vector<std::uint8_t> signature(size);
    // The digest argument is null because Ed25519 does its own hashing; OpenSSL accepts it only
    // through the one-shot EVP_DigestSign, not through update calls.
    if (!ctx || EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1 ||
        EVP_DigestSign(ctx.get(), signature.data(), &size, reinterpret_cast<const unsigned char*>(payload.data()),
                       payload.size()) != 1)
        return std::nullopt;
    signature.resize(size);
    return crypto::Base64Encode(payload) + "." + crypto::Base64Encode(signature);
}

std::optional<ReceiptData> VerifyReceipt(std::string_view receipt, std::string_view publicKeyPem) {
    const auto dot = receipt.find('.');
    // The size limit is applied before decoding, so oversized input costs no decoding or signature
    // work. The dot is not a Base64 character, so the first one is the separator.
    if (dot == std::string_view::npos || receipt.size() > 8192) return std::nullopt;
    const auto payload = crypto::Base64Decode(receipt.substr(0, dot));
    const auto signature = crypto::Base64Decode(receipt.substr(dot + 1));
    if (!payload || !signature) return std::nullopt;
    Key key = ReadEd25519(publicKeyPem, KeyPart::Public);
    if (!key) return std::nullopt;
    std::unique_ptr<EVP_MD_CTX, MdFree> ctx(EVP_MD_CTX_new());
    // OpenSSL returns 1 only for a match; 0 and negative values both mean no, so the test must
    // compare with 1 and not just with zero.
    if (!ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1 ||
        EVP_DigestVerify(ctx.get(), signature->data(), signature->size(), payload->data(), payload->size()) != 1)
        return std::nullopt;
    // With exceptions switched off, bad JSON gives a discarded value, which is not an object and
    // so fails the next test.
    const auto json = nlohmann::json::parse(ToText(*payload), nullptr, false);
    if (!json.is_object()) return std::nullopt;
    ReceiptData data;
    // at() throws for a missing field and get() for one of the wrong type; either way the whole
    // receipt is refused, never returned half filled.
    try {
        data.store = json.at("store").get<std::string>();
        data.order = json.at("order").get<std::string>();
        data.product = json.at("product").get<std::string>();
        data.price = json.at("price").get<std::string>();
        data.time = json.at("time").get<std::int64_t>();
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    }
    return data;
}

}  // namespace platform::store
