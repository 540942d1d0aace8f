// "Login": password sign-in, device sign-in, registration and the user-name check.
#include "ApiFixture.h"

#include "platform/log/Log.h"

namespace {

// Starts the server with the fixture's options before each test body, so the tests here differ
// only in their requests and in the store failures they set up.
class SignInTest : public ApiFixture {
protected:
    SignInTest() { StartServer(); }
};

TEST_F(SignInTest, QuickLoginCreatesOneGuestPerDeviceAndAnswersTheProfileKeys) {
    const Json first = Post("Login", "quicklogin", {}, std::nullopt, "device-A");
    EXPECT_EQ(first["message_code"], 1);
    for (const char* key : {"message", "deviceid", "displayname", "faceid", "username", "access_token", "khobau_key"})
        EXPECT_TRUE(first.contains(key)) << key << " missing in " << first.dump();
    EXPECT_EQ(first["deviceid"], "device-A");
    EXPECT_EQ(first["faceid"], "none");
    EXPECT_TRUE(first["khobau_key"].is_number_integer());
    EXPECT_FALSE(first["access_token"].get<std::string>().empty());

    // The same device gets the same guest but a fresh token: the account belongs to the device and
    // the token to the single sign-in.
    const Json again = Post("Login", "quicklogin", {}, std::nullopt, "device-A");
    EXPECT_EQ(again["username"], first["username"]);
    EXPECT_NE(again["access_token"], first["access_token"]);
    const Json other = Post("Login", "quicklogin", {}, std::nullopt, "device-B");
    EXPECT_NE(other["username"], first["username"]);
}

TEST_F(SignInTest, QuickLoginWithoutDeviceIdIsRefused) {
    // Guests are told apart by device id. If an empty one were accepted, every client that sent
    // none would share a single account.
    const Json reply = Post("Login", "quicklogin", {}, std::nullopt, "");
    EXPECT_EQ(reply["message_code"], 0);
    EXPECT_FALSE(reply["message"].get<std::string>().empty());
    EXPECT_FALSE(reply.contains("access_token"));
}

TEST_F(SignInTest, RegisterThenPasswordSignIn) {
    // Here message_code 1 means the name is free and 0 that it is taken.
    EXPECT_EQ(Post("Login", "checkusername", {{"username", "marlin42"}})["message_code"], 1);

    // Registration sends the password as "pass", while sign-in sends it as "password".
    const Json registered = Post("Login", "register", {{"username", "marlin42"}, {"pass", "reef-pass"}});
    EXPECT_EQ(registered["code"], "lobby_ok_113");
    EXPECT_EQ(Post("Login", "checkusername", {{"username", "marlin42"}})["message_code"], 0);
    // Names are compared without regard to case, so the capitals count as taken too.
    EXPECT_EQ(Post("Login", "checkusername", {{"username", "MARLIN42"}})["message_code"], 0);

    const Json login = Post("Login", "login", {{"username", "marlin42"}, {"password", "reef-pass"}});
    // A successful sign-in has no code at all, unlike a successful registration, which answers
    // with one.
    EXPECT_FALSE(login.contains("code")) << login.dump();
    EXPECT_EQ(login["message_code"], 1);
    EXPECT_EQ(login["username"], "marlin42");
    EXPECT_TRUE(login["displayname"].is_string());
    EXPECT_TRUE(login["khobau_key"].is_number_integer());
    const std::string token = login["access_token"];
    // Uses the token on a signed-in method, which shows that it really works and is not just
    // present.
    EXPECT_EQ(Post("Coin", "getcoin", {}, token)["message_code"], 1);
}

TEST_F(SignInTest, RefusedSignInsAlwaysCarryTheWrongPasswordCode) {
    Post("Login", "register", {{"username", "marlin42"}, {"pass", "reef-pass"}});
    // A wrong password, an unknown name, a missing password, no fields at all, and SQL fragments
    // in both fields. All get the same code, so the code does not reveal whether a name exists.
    // The SQL text must be treated as a plain name that matches nobody.
    const Pairs cases[] = {
        {{"username", "marlin42"}, {"password", "wrong-pass"}},
        {{"username", "nobody99"}, {"password", "reef-pass"}},
        {{"username", "marlin42"}},
        {},
        {{"username", "x' OR '1'='1"}, {"password", "' OR ''='"}},
    };
    for (const auto& pairs : cases) {
        const Json reply = Post("Login", "login", pairs);
        EXPECT_EQ(reply["code"], "lobby_failed_024") << reply.dump();
        EXPECT_EQ(reply["message_code"], 0);
        EXPECT_FALSE(reply.contains("access_token"));
    }
}

TEST_F(SignInTest, RegistrationRefusalsNameTheirCode) {
    Post("Login", "register", {{"username", "marlin42"}, {"pass", "reef-pass"}});
    struct Case {
        Pairs pairs;
        const char* code;
    };
    // In order: a name that is taken, also in another case; a name that is too short or has
    // characters that are not allowed; a password that is too short or missing. goodname1 can be
    // used twice because both attempts are refused and leave it free.
    const Case cases[] = {
        {{{"username", "marlin42"}, {"pass", "other-pass"}}, "lobby_failed_025"},
        {{{"username", "Marlin42"}, {"pass", "other-pass"}}, "lobby_failed_025"},
        {{{"username", "ab"}, {"pass", "other-pass"}}, "lobby_failed_026"},
        {{{"username", "bad name!"}, {"pass", "other-pass"}}, "lobby_failed_026"},
        {{{"username", "goodname1"}, {"pass", "123"}}, "lobby_failed_027"},
        {{{"username", "goodname1"}}, "lobby_failed_027"},
    };
    for (const auto& c : cases) {
        const Json reply = Post("Login", "register", c.pairs);
        EXPECT_EQ(reply["code"], c.code) << reply.dump();
        EXPECT_EQ(reply["message_code"], 0);
        // The client looks the code up in the response-code catalogue.
        EXPECT_NE(catalogues_->FindResponseCode(c.code), nullptr) << c.code;
    }
    // These codes come up in other replies: a refused sign-in, a finished registration and an
    // expired session. The client needs an entry for each of them as well.
    EXPECT_NE(catalogues_->FindResponseCode("lobby_failed_024"), nullptr);
    EXPECT_NE(catalogues_->FindResponseCode("lobby_ok_113"), nullptr);
    EXPECT_NE(catalogues_->FindResponseCode("lobby_failed_029"), nullptr);
}

TEST_F(SignInTest, OneLogLinePerRequestWithoutSecrets) {
    Post("Login", "register", {{"username", "marlin42"}, {"pass", "Secret-Reef1"}});
    // Starts after the registration, so the log holds just the two requests that follow and the
    // count of two below is exact.
    finshot::log::Capture capture;
    const Json login = Post("Login", "login", {{"username", "marlin42"}, {"password", "Secret-Reef1"}});
    const std::string token = login["access_token"];
    // The device id must stay out of the log as well, because it is all a guest needs to sign in.
    Post("Coin", "getcoin", {}, token, "device-secret-77");
    const auto lines = capture.Lines();
    int requestLines = 0;
    for (const auto& line : lines) {
        EXPECT_EQ(line.find("Secret-Reef1"), std::string::npos) << line;
        EXPECT_EQ(line.find(token), std::string::npos) << line;
        EXPECT_EQ(line.find("device-secret-77"), std::string::npos) << line;
        // Counts only the per-request lines; other log lines are allowed, but they too must be
        // free of the password, the token and the device id.
        if (line.find("api 127.0.0.1") != std::string::npos) ++requestLines;
    }
    EXPECT_EQ(requestLines, 2);
    EXPECT_TRUE(capture.Contains("Login/login"));
    EXPECT_TRUE(capture.Contains("Coin/getcoin"));
}

}  // namespace

namespace {

// The client takes a sign-in reply without the wrong-password code for a success, so a
// broken store must never answer one.
TEST_F(SignInTest, StorageFailuresAreRefusalsNeverSuccesses) {
    Post("Login", "register", {{"username", "marlin42"}, {"pass", "reef-pass"}});
    // The password check succeeds here and only the issuing of the token fails. The failure lasts
    // for more than one call, so the device sign-in below meets it too.
    failing_->Fail("IssueToken");
    const Json login = Post("Login", "login", {{"username", "marlin42"}, {"password", "reef-pass"}});
    EXPECT_EQ(login["code"], "lobby_failed_024");
    EXPECT_EQ(login["message_code"], 0);
    EXPECT_EQ(Post("Login", "quicklogin")["message_code"], 0);

    failing_->Fail("Register");
    // A store failure has its own code, apart from those for a bad name or password, so the player
    // is not told to change input that was fine.
    EXPECT_EQ(Post("Login", "register", {{"username", "marlin43"}, {"pass", "reef-pass"}})["code"], "lobby_failed_028");
    failing_->Fail("IsUserNameFree");
    // When the store cannot tell, the name is reported as not free.
    EXPECT_EQ(Post("Login", "checkusername", {{"username", "marlin44"}})["message_code"], 0);

    // This time the store throws instead of returning a failure. The exception must end in the
    // same coded refusal and not in a reply without the code.
    failing_->Throw("SignInPassword");
    const Json thrown = Post("Login", "login", {{"username", "marlin42"}, {"password", "reef-pass"}});
    EXPECT_EQ(thrown["code"], "lobby_failed_024");
    EXPECT_EQ(thrown["message_code"], 0);
}

}  // namespace
