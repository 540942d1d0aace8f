// Bodies that are not a proper API call: each gets an enciphered refusal, and the server
// keeps answering.
#include "ApiFixture.h"

#include "platform/crypto/CipherSettings.h"

namespace {

// Percent-encodes everything but letters, digits and - _ . ~ so that Base64 text survives form
// decoding, where a bare '+' would turn into a space. '+' is 0x2B: the high half gives '2', the
// low half 11 gives 'B', and the result is "%2B".
std::string FormEscape(const std::string& text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // As unsigned char, bytes above 127 stay positive, which both isalnum() and the index into hex
    // need.
    for (const unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

class MalformedRequestTest : public ApiFixture {
protected:
    MalformedRequestTest() { StartServer(); }
    // Enciphers and escapes correctly, so that the fault under test lies in the text inside and
    // not in its wrapping.
    std::string Data(const std::string& json) const { return "data=" + FormEscape(Encipher(json)); }
};

TEST_F(MalformedRequestTest, EveryFaultGetsAnEncipheredRefusal) {
    platform::crypto::Iv otherIv{};
    const platform::crypto::Cipher otherKey("AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA", otherIv);
    struct Case {
        const char* name;
        std::string endpoint;
        std::string body;
    };
    // The cases run from the outside in: first form bodies and data that cannot be deciphered,
    // then properly enciphered text that is not a usable JSON object, then calls with a wrong
    // method, endpoint or value type. The nested case opens 20000 arrays, which would strain a
    // parser that recurses once per level.
    const std::vector<Case> cases = {
        {"empty body", "Login", ""},
        {"no data field", "Login", "other=1&more=2"},
        {"empty data", "Login", "data="},
        {"data not Base64", "Login", "data=***not*base64***"},
        {"broken percent escape", "Login", "data=%zz"},
        {"cut percent escape", "Login", "data=abc%4"},
        {"Base64 but not cipher blocks", "Login", "data=QUJD"},
        {"other key", "Login", "data=" + FormEscape(otherKey.Encrypt(R"({"method":"quicklogin"})"))},
        {"not JSON", "Login", Data("hello fish")},
        {"cut JSON", "Login", Data(R"({"method":"login","username":)")},
        {"JSON array", "Login", Data(R"(["method","login"])")},
        {"JSON string", "Login", Data(R"("login")")},
        {"not UTF-8", "Login", Data("\xff\xfe{}")},
        {"no method", "Login", Data(R"({"username":"marlin42"})")},
        {"method not text", "Login", Data(R"({"method":7})")},
        {"unknown method", "Login", Data(R"({"method":"dropall"})")},
        {"method of another endpoint", "Coin", Data(R"({"method":"login"})")},
        {"unknown endpoint", "Admin", Data(R"({"method":"quicklogin","deviceid":"x1"})")},
        {"endpoint with a slash", "Login/extra", Data(R"({"method":"quicklogin","deviceid":"x1"})")},
        {"endpoint in other case", "login", Data(R"({"method":"quicklogin","deviceid":"x1"})")},
        {"deeply nested", "Login", Data(std::string(20000, '[') + std::string(20000, ']'))},
        {"text where a name goes", "Login", Data(R"({"method":"login","username":{"$ne":1},"password":[1]})")},
    };
    for (const auto& c : cases) {
        // Sent raw, because the web client would escape the body and so repair the broken escapes.
        const HttpResult result = PostRaw(c.endpoint, c.body);
        // A refusal still has HTTP status 200; it shows in message_code 0. The fallback of -1
        // below makes a reply without that key fail too.
        EXPECT_EQ(result.status, 200) << c.name;
        const Json reply = Decipher(result);
        EXPECT_EQ(reply.value("message_code", -1), 0) << c.name << ": " << reply.dump();
        EXPECT_FALSE(reply.value("message", "").empty()) << c.name;
        EXPECT_FALSE(reply.contains("access_token")) << c.name;
    }
    // A proper login after all the bad bodies shows that the server still answers.
    EXPECT_EQ(Post("Login", "quicklogin")["message_code"], 1);
}

// A GET to a known endpoint gets 405 and a path outside the API prefix gets 404. Only the status
// is checked, as these replies are not expected to be enciphered.
TEST_F(MalformedRequestTest, RequestsThatAreNoApiCallGetPlainHttpErrors) {
    EXPECT_EQ(GetRaw("Login").status, 405);
    // Built by hand because Url() would add the API prefix that this request has to lack.
    auto outside = client_.Post("http://127.0.0.1:" + std::to_string(server_->Port()) + "/elsewhere/Login", {});
    outside->Send();
    // Finish() is private to ApiFixture, so the request is polled here directly.
    while (!outside->IsDone()) {
        client_.Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(outside->Status(), 404);
    EXPECT_EQ(Post("Login", "quicklogin")["message_code"], 1);
}

}  // namespace
