/*
 * Tests base64 coding, UTF-8 checking, the cipher and the building of a cipher from settings.
 * Encrypt turns text into base64 and Decrypt turns it back, or returns a CryptoError. The expected
 * results come from fixed vectors, from the openssl program run as a child process, and from a
 * second Cipher built directly from known key bytes. The same list of sample texts feeds the round
 * trip and the openssl comparison.
 */
#include "platform/crypto/Base64.h"
#include "platform/crypto/Cipher.h"
#include "platform/crypto/CipherSettings.h"
#include "platform/crypto/Utf8.h"

#include "platform/config/ConfigError.h"
#include "platform/config/Settings.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

extern char** environ;

namespace crypto = platform::crypto;
using crypto::CryptoError;
using platform::config::Settings;

namespace {

// These 32 base64 characters carry no padding, so they decode to 24 bytes, which makes this a
// 192-bit key.
const std::string kDefaultKey = "Hq7vRt2LmW9xKc4NpB6sJd8FgT3yZa5E";
const std::string kDefaultIvHex = "6f1c2a9e4b7d3058a1e6c9f2d4b8e073";

crypto::Iv DefaultIv() { return *crypto::ParseIv(kDefaultIvHex); }

// Runs openssl with its standard input and output on files: no shell, no command line
// built from text.
class OpensslRunner {
public:
    // The process id keeps test processes that run at the same time apart. Two runners alive in
    // one process would share the directory, and the first one destroyed would delete it for both.
    OpensslRunner()
        : dir_(std::filesystem::temp_directory_path() / ("finshot-crypto-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(dir_);
    }
    ~OpensslRunner() { std::filesystem::remove_all(dir_); }

    // Returns openssl's output, or nothing when it exits with an error.
    std::optional<std::string> Run(std::vector<std::string> args, const std::string& input) {
        const auto in = dir_ / "in";
        const auto out = dir_ / "out";
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before the child opens it.
        std::ofstream(in, std::ios::binary) << input;
        std::filesystem::remove(out);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // These opens happen in the child and replace descriptors 0 and 1. Descriptor 2 is left
        // alone, so openssl's error messages appear in the test output.
        posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // By convention the first argument is the program name. It has to go in before the
        // pointers below are taken, because inserting moves the strings.
        args.insert(args.begin(), "openssl");
        std::vector<char*> argv;
        // The pointers refer to the strings in args, which is this function's own copy and
        // outlives the spawn call. The array must end with a null pointer.
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_t pid = 0;
        const int spawned = posix_spawnp(&pid, "openssl", &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        // A non-zero result means that no child was started, so there is nothing to wait for.
        if (spawned != 0) return std::nullopt;
        int status = 0;
        ::waitpid(pid, &status, 0);
        // The exit status has a meaning only after a normal exit, so a child ended by a signal is
        // also reported as a failure.
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
        std::ifstream result(out, std::ios::binary);
        std::ostringstream text;
        text << result.rdbuf();
        return text.str();
    }

    // Lets openssl decode the key instead of Base64Decode, so a mistake in our decoder can't hide
    // by appearing on both sides of the comparison.
    std::string KeyHex(const std::string& keyBase64) {
        auto bytes = Run({"base64", "-d", "-A"}, keyBase64);
        EXPECT_TRUE(bytes);
        return Hex(bytes.value_or(""));
    }

    // Writes the high half of each byte first, so 0x6f becomes "6f". The unsigned loop variable
    // keeps bytes above 0x7f from giving a negative index.
    static std::string Hex(std::string_view bytes) {
        static const char digits[] = "0123456789abcdef";
        std::string out;
        for (unsigned char c : bytes) {
            out.push_back(digits[c >> 4]);
            out.push_back(digits[c & 15]);
        }
        return out;
    }

private:
    std::filesystem::path dir_;
};

// The lengths matter: nothing, one byte, exactly one 16-byte block, and 10000 bytes, which is 625
// full blocks. Full blocks gain a whole extra block of padding.
const std::vector<std::string> kTexts = {
    "",
    "a",
    "exactly sixteen!",
    R"({"method":"quicklogin","deviceid":"abc","token":null,"date":3})",
    "Xin chào thế giới, cá mập vàng",
    "鱼 · рыба · 🐟🐠",
    std::string(10000, 'z'),
};

}  // namespace

TEST(Base64, StandardVectorsAndStrictDecoding) {
    // The last vector needs the explicit length because its first byte is zero. The bytes 00 ff fe
    // split into the 6-bit values 0, 15, 63 and 62, which reach both '/' and '+'.
    const std::pair<std::string, std::string> vectors[] = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
        {std::string("\0\xff\xfe", 3), "AP/+"},
    };
    for (const auto& [plain, encoded] : vectors) {
        EXPECT_EQ(crypto::Base64Encode(plain), encoded);
        auto decoded = crypto::Base64Decode(encoded);
        ASSERT_TRUE(decoded) << encoded;
        EXPECT_EQ(std::string(decoded->begin(), decoded->end()), plain);
    }
    // Line breaks inside and after the text are skipped, though the list below shows that spaces
    // and tabs are refused.
    auto wrapped = crypto::Base64Decode("Zm9v\r\nYmFy\n");
    ASSERT_TRUE(wrapped);
    EXPECT_EQ(std::string(wrapped->begin(), wrapped->end()), "foobar");

    // Covers missing or short padding, padding without data, data after padding, and the '-' and
    // '_' of the URL alphabet.
    for (const char* bad : {"Zg", "Zg=", "Z===", "====", "Zg==Zg==", "Zm9 v", "Zm9-", "Zm9_", "Zm9v\t"})
        EXPECT_FALSE(crypto::Base64Decode(bad)) << bad;
}

TEST(Utf8, AcceptsWellFormedTextOnly) {
    // The two escaped strings are U+FFFF and U+10FFFF, the highest code points of the three-byte
    // and four-byte forms.
    for (const char* good : {"", "ascii", "chào", "鱼", "🐟", "\xEF\xBF\xBF", "\xF4\x8F\xBF\xBF"})
        EXPECT_TRUE(crypto::IsValidUtf8(good)) << good;
    // In order: two overlong forms of '/', a surrogate, a value above U+10FFFF, a sequence cut
    // short, a lone continuation byte, a byte that UTF-8 never uses, and a five-byte form.
    for (const char* bad : {"\xC0\xAF", "\xE0\x80\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xE2\x82", "\x80",
                            "a\xFF", "\xF8\x88\x80\x80\x80"})
        EXPECT_FALSE(crypto::IsValidUtf8(bad)) << testing::PrintToString(std::string(bad));
}

TEST(Cipher, RoundTrip) {
    const crypto::Cipher cipher(kDefaultKey, DefaultIv());
    EXPECT_EQ(cipher.KeyBits(), 192u);
    for (const auto& text : kTexts) {
        const std::string sealed = cipher.Encrypt(text);
        // The output is padded base64. One 16-byte block takes six groups of four, hence the 24
        // characters expected below for empty text, which leaves no room for an IV in the output.
        EXPECT_EQ(sealed.size() % 4, 0u);
        auto opened = cipher.Decrypt(sealed);
        ASSERT_TRUE(opened) << opened.errorText();
        EXPECT_EQ(*opened, text);
    }
    // Empty text still carries one block of padding.
    EXPECT_EQ(cipher.Encrypt("").size(), 24u);
}

TEST(Cipher, AgreesWithOpensslInBothDirections) {
    OpensslRunner openssl;
    // Key size follows the key bytes; the 24-byte key is the shared default.
    const std::pair<std::string, std::string> keys[] = {
        {kDefaultKey, "-aes-192-cbc"},
        {"AAECAwQFBgcICQoLDA0ODw==", "-aes-128-cbc"},
        {"AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8=", "-aes-256-cbc"},
    };
    for (const auto& [key, mode] : keys) {
        const crypto::Cipher cipher(key, DefaultIv());
        const std::string keyHex = openssl.KeyHex(key);
        for (const auto& text : kTexts) {
            // Our output goes to openssl here and openssl's output comes to us below. A deviation
            // that cancels out in our own round trip would show in one of the two.
            auto deciphered = openssl.Run({"enc", "-d", mode, "-base64", "-A", "-K", keyHex, "-iv", kDefaultIvHex},
                                          cipher.Encrypt(text));
            ASSERT_TRUE(deciphered) << mode << " " << text;
            EXPECT_EQ(*deciphered, text) << mode;

            auto enciphered =
                openssl.Run({"enc", "-e", mode, "-base64", "-A", "-K", keyHex, "-iv", kDefaultIvHex}, text);
            ASSERT_TRUE(enciphered) << mode << " " << text;
            auto opened = cipher.Decrypt(*enciphered);
            ASSERT_TRUE(opened) << mode << " " << opened.errorText();
            EXPECT_EQ(*opened, text) << mode;
        }
    }
}

TEST(Cipher, BadInputGivesAnErrorNotACrash) {
    const crypto::Cipher cipher(kDefaultKey, DefaultIv());
    // Also 24 bytes long, so it differs from the default in the key only and not in the key size.
    const crypto::Cipher other("AAECAwQFBgcICQoLDA0ODxAREhMUFRYX", DefaultIv());

    std::string tampered = cipher.Encrypt("{\"message_code\":1}");
    // Changes a character in the last base64 group, so the text still decodes but the final cipher
    // block, which holds the padding, is damaged. Key and IV are fixed, so the outcome is the same
    // on every run.
    tampered[tampered.size() - 3] = tampered[tampered.size() - 3] == 'A' ? 'B' : 'A';

    // Each row gets one stage further: decoding, whole blocks (15 bytes are not one), padding,
    // then UTF-8. Empty input is refused because even empty text encrypts to one block.
    const std::pair<std::string, CryptoError> cases[] = {
        {"not base64!", CryptoError::NotBase64},
        {"<html>502 Bad Gateway</html>", CryptoError::NotBase64},
        {"", CryptoError::NotCipherText},
        {crypto::Base64Encode("fifteen bytes!!"), CryptoError::NotCipherText},
        {other.Encrypt("sealed with another key"), CryptoError::BadPadding},
        {tampered, CryptoError::BadPadding},
        {cipher.Encrypt("\xFF\xFE not text"), CryptoError::NotUtf8},
    };
    for (const auto& [text, expected] : cases) {
        auto result = cipher.Decrypt(text);
        ASSERT_FALSE(result) << text;
        EXPECT_EQ(result.error(), expected) << text;
        EXPECT_FALSE(result.errorText().empty());
        EXPECT_THROW((void)result.value(), std::logic_error);
    }
}

TEST(CipherSettings, DefaultsEnvironmentAndMalformedSettings) {
    std::map<std::string, std::string> env;
    // The lambda reads env by reference at each lookup, so changes to the map below take effect
    // without building new settings.
    Settings settings([&env](const std::string& name) -> std::optional<std::string> {
        auto it = env.find(name);
        return it == env.end() ? std::nullopt : std::optional(it->second);
    });
    // The cipher keys have to be declared first; reading them earlier is a programming error, not
    // a ConfigError.
    EXPECT_THROW(crypto::CipherFromSettings(settings), std::logic_error);
    settings.Declare(crypto::CipherKeys());
    EXPECT_TRUE(settings.IsSecret("cipher.key"));
    EXPECT_TRUE(settings.IsSecret("cipher.iv"));

    const crypto::Cipher reference(kDefaultKey, DefaultIv());
    // With nothing set, the declared defaults apply. Equal key and IV give equal output, so
    // comparing cipher text compares the settings.
    EXPECT_EQ(crypto::CipherFromSettings(settings).Encrypt("same"), reference.Encrypt("same"));

    const std::string key128 = "AAECAwQFBgcICQoLDA0ODw==";
    env["FINSHOT_CIPHER_KEY"] = key128;
    env["FINSHOT_CIPHER_IV"] = "000102030405060708090A0B0C0D0E0F";
    crypto::Iv iv{};
    // Builds the bytes 0 to 15, the same value as the upper-case hex above.
    for (std::uint8_t i = 0; i < 16; ++i) iv[i] = i;
    EXPECT_EQ(crypto::CipherFromSettings(settings).Encrypt("same"), crypto::Cipher(key128, iv).Encrypt("same"));

    struct Bad {
        const char* variable;
        const char* value;
        const char* named;
    };
    // The short IV has 30 digits, which is 15 bytes; the other has the right length but ends in
    // characters that are not hex.
    const Bad bad[] = {
        {"FINSHOT_CIPHER_KEY", "not*base64*text", "cipher.key"},
        {"FINSHOT_CIPHER_KEY", "c2hvcnRrZXk=", "cipher.key"},  // decodes to 8 bytes
        {"FINSHOT_CIPHER_IV", "6f1c2a9e4b7d3058a1e6c9f2d4b8e0", "cipher.iv"},
        {"FINSHOT_CIPHER_IV", "6f1c2a9e4b7d3058a1e6c9f2d4b8e0zz", "cipher.iv"},
    };
    for (const auto& b : bad) {
        // Each row spoils one variable on top of valid values, and restoring the map keeps the
        // rows independent.
        auto saved = env;
        env[b.variable] = b.value;
        try {
            (void)crypto::CipherFromSettings(settings);
            ADD_FAILURE() << b.value;
        } catch (const platform::config::ConfigError& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find(b.named), std::string::npos) << message;
            EXPECT_NE(message.find(b.variable), std::string::npos) << message;
            // Key and IV are secret settings, so the message names the setting and the variable
            // but must not repeat the value.
            EXPECT_EQ(message.find(b.value), std::string::npos) << message;
        }
        env = saved;
    }
}
