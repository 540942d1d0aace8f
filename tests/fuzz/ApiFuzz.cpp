// The API dispatcher behind HTTP: raw bodies, and JSON requests enciphered the way the
// client sends them so that the methods themselves see fuzzed fields. "@token" in the JSON
// stands for a valid access token. Every request is answered with enciphered JSON or an
// HTTP error, never a fault.
#include "FuzzTarget.h"

#include "platform/crypto/Cipher.h"
#include "platform/crypto/Utf8.h"
#include "server/api/ApiDispatcher.h"
#include "server/data/CatalogueSet.h"
#include "server/store/SqliteStorage.h"

#include <cctype>
#include <memory>

using namespace finshot::server;

namespace {

// What the target needs, built once. Member order matters: the dispatcher is constructed from
// storage, catalogues, cipher and options, so it must be declared after them, and the constructor
// body needs working storage to register the account and issue the token.
struct World {
    World()
        : storage(Options()),
          catalogues(CatalogueSet::Load(CatalogueSet::DefaultDir())),
          cipher(Key(), Iv()),
          dispatcher(storage, *catalogues, cipher, options) {
        const auto account = storage.Register("fuzzuser1", "fuzzpass1");
        token = storage.IssueToken(account->id)->token;
    }

    static SqliteOptions Options() {
        SqliteOptions o;
        o.path = ":memory:";
        // A single iteration keeps password hashing cheap, as it may run on many inputs.
        o.passwordIterations = 1;
        return o;
    }
    static std::array<std::uint8_t, 16> Key() { return {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}; }
    static platform::crypto::Iv Iv() { return {16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1}; }

    SqliteStorage storage;
    std::shared_ptr<const CatalogueSet> catalogues;
    platform::crypto::Cipher cipher;
    ApiOptions options;
    ApiDispatcher dispatcher;
    std::string token;
};

constexpr std::string_view kEndpoints[] = {"Login", "BehindLogin", "CheckVersion", "Coin", "top", "Nowhere"};

// Escapes everything but letters and digits, so '+', which a form parser would read as a space,
// travels as %2B. The loop uses unsigned char because isalnum and the shift need a non-negative
// value.
std::string FormEscape(std::string_view text) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    for (const unsigned char c : text) {
        if (std::isalnum(c)) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kDigits[c >> 4];
            out += kDigits[c & 0xf];
        }
    }
    return out;
}

void Expect(const World& world, const HttpAnswer& answer) {
    // Other statuses are HTTP errors and are accepted as they are; a 200 body must decipher with
    // the same key and IV.
    if (answer.status != 200) return;
    const auto plain = world.cipher.Decrypt(answer.body);
    finshot::fuzz::Check(plain.ok(), "answer does not decipher");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    finshot::fuzz::QuietLog();
    // Shared by all inputs in the process, so changes one request makes to storage are still there
    // for the next.
    static World world;
    if (size < 2) return 0;
    // The second byte picks the endpoint by remainder: 7 % 6 = 1 gives "BehindLogin".
    const std::string endpoint = std::string(kApiBasePath) + std::string(kEndpoints[data[1] % std::size(kEndpoints)]);
    const std::string_view rest = finshot::fuzz::Text(data + 2, size - 2);
    std::string body;
    // An even first byte sends the rest as a raw body; an odd one treats it as JSON to encipher.
    if (data[0] % 2 == 0) {
        body = std::string(rest);
    } else {
        std::string json(rest);
        // The search resumes where the token was inserted, so it ends only if the token does not
        // itself contain "@token".
        for (std::size_t at = json.find("@token"); at != std::string::npos; at = json.find("@token", at))
            json.replace(at, 6, world.token);
        if (!platform::crypto::IsValidUtf8(json)) return 0;
        body = "data=" + FormEscape(world.cipher.Encrypt(json));
    }
    const HttpAsk ask{"POST", endpoint, body, "127.0.0.1:1", "127.0.0.1"};
    Expect(world, world.dispatcher.Handle(ask));
    return 0;
}
