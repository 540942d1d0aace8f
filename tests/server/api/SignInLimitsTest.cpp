// Password guessing and guest farming: limited per name and per address, answered the way
// the client shows a refused sign-in; the counts forget after their window.
#include "ApiFixture.h"

#include "server/api/SignInLimits.h"

namespace {

using finshot::server::SignInLimitOptions;
using finshot::server::SignInLimits;
using Clock = std::chrono::steady_clock;

TEST(SignInLimits, CountsPerNameAndAddressAndForgetAfterTheWindow) {
    // The limiter reads this variable through the lambda below, so the test moves time by adding
    // to it and never sleeps. It is declared before the limiter because the lambda holds a
    // reference to it.
    Clock::time_point now{};
    SignInLimitOptions o;
    o.failuresPerName = 2;
    o.failuresPerAddress = 3;
    o.window = std::chrono::seconds(60);
    o.guestsPerAddress = 1;
    o.guestWindow = std::chrono::seconds(600);
    SignInLimits limits(o, [&] { return now; });

    limits.PasswordFailed("Marlin42", "10.0.0.1");
    // One failure out of two leaves the name open. The next one, in capitals and from another
    // address, still counts for the same name, so case and address make no difference to a name's
    // count.
    EXPECT_TRUE(limits.PasswordAllowed("marlin42", "10.0.0.1"));
    limits.PasswordFailed("MARLIN42", "10.0.0.2");
    EXPECT_FALSE(limits.PasswordAllowed("marlin42", "10.0.0.3")) << "the name is locked from every address";
    // The first address has one failure out of three so far, and this name has none.
    EXPECT_TRUE(limits.PasswordAllowed("other01", "10.0.0.1"));

    limits.PasswordFailed("other01", "10.0.0.1");
    limits.PasswordFailed("other02", "10.0.0.1");
    EXPECT_FALSE(limits.PasswordAllowed("other03", "10.0.0.1")) << "the address used up its tries";
    EXPECT_TRUE(limits.PasswordAllowed("other03", "10.0.0.9"));

    // Exactly one window later the failures no longer count: one that is 60 seconds old is already
    // outside a window of 60 seconds.
    now += std::chrono::seconds(60);
    EXPECT_TRUE(limits.PasswordAllowed("marlin42", "10.0.0.1"));

    // One failure before the success and one after. If the success did not clear the count, the
    // name would stand at two and be locked.
    limits.PasswordFailed("marlin42", "10.0.0.5");
    limits.PasswordSucceeded("marlin42");
    limits.PasswordFailed("marlin42", "10.0.0.6");
    EXPECT_TRUE(limits.PasswordAllowed("marlin42", "10.0.0.7")) << "the right password clears the name";

    // Asking does not use up the allowance; only GuestCreated counts, so a caller has to report
    // each guest it makes.
    EXPECT_TRUE(limits.GuestAllowed("10.0.0.1"));
    limits.GuestCreated("10.0.0.1");
    EXPECT_FALSE(limits.GuestAllowed("10.0.0.1"));
    EXPECT_TRUE(limits.GuestAllowed("10.0.0.2"));
    // Guests are counted over their own, longer window of 600 seconds.
    now += std::chrono::seconds(600);
    EXPECT_TRUE(limits.GuestAllowed("10.0.0.1"));
}

// Leaves the start to each test, since the limits are options that must be set before the server
// comes up.
class SignInLimitsApiTest : public ApiFixture {};

TEST_F(SignInLimitsApiTest, WrongPasswordsLockTheNameThenTheAddressWithTheRefusedSignInCode) {
    options.signInLimits.failuresPerName = 3;
    options.signInLimits.failuresPerAddress = 5;
    StartServer();
    RegisterAndLogin("marlin42", "reef-pass");
    RegisterAndLogin("grouper7", "deep-pass");
    auto login = [&](const std::string& name, const std::string& password) {
        return Post("Login", "login", {{"username", name}, {"password", password}});
    };
    // Three wrong guesses reach the limit for the name, and each is still answered as an ordinary
    // wrong password.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(login("marlin42", "guess-" + std::to_string(i))["code"], "lobby_failed_024");

    // The right password is refused too while the name is locked. The code is the same as for a
    // wrong password, so only the "Too many" text tells the two apart.
    const Json locked = login("marlin42", "reef-pass");
    EXPECT_EQ(locked["message_code"], 0);
    EXPECT_EQ(locked["code"], "lobby_failed_024");
    EXPECT_NE(locked["message"].get<std::string>().find("Too many"), std::string::npos) << locked.dump();

    EXPECT_EQ(login("grouper7", "deep-pass")["message_code"], 1) << "another name is not locked";
    // With the three guesses at marlin42, this failure and the next make five, the limit for the
    // address. By then grouper7 has only one failure of its own, so the refusal below can only
    // come from the address.
    login("grouper7", "wrong-one");
    login("nosuchname", "wrong-two");  // unknown names count for the address too
    const Json fromAddress = login("grouper7", "deep-pass");
    EXPECT_EQ(fromAddress["code"], "lobby_failed_024");
    EXPECT_NE(fromAddress["message"].get<std::string>().find("Too many"), std::string::npos);
}

TEST_F(SignInLimitsApiTest, NewGuestsPerAddressAreLimitedWhileKnownDevicesStillSignIn) {
    options.signInLimits.guestsPerAddress = 2;
    StartServer();
    QuickLogin("device-a");
    QuickLogin("device-b");
    // All requests come from the loopback address, so the third new device goes over the limit of
    // two guests.
    const Json refused = Post("Login", "quicklogin", {}, std::nullopt, "device-c");
    EXPECT_EQ(refused["message_code"], 0);
    EXPECT_NE(refused["message"].get<std::string>().find("guest"), std::string::npos) << refused.dump();
    // The refusal must come before anything is stored, or the device would count as known next
    // time and get in.
    EXPECT_FALSE(*storage_->HasDeviceAccount("device-c"));
    // A known device makes no new guest, so the used-up allowance does not touch it.
    EXPECT_EQ(QuickLogin("device-a").userName.empty(), false);
}

// Password hashing has a pool of its own with a bounded queue: past it another sign-in is
// answered at once, and cheap requests never wait behind them.
TEST_F(SignInLimitsApiTest, AFullSignInPoolRefusesAtOnceAndCheapRequestsGoOn) {
    // One thread and no queue: a single running sign-in fills the pool, and the next has nowhere
    // to wait.
    options.signInThreads = 1;
    options.signInQueue = 0;
    StartServer();
    RegisterAndLogin("marlin42", "reef-pass");
    // Set after the account is ready, so that it is the sign-in sent below that gets stuck in the
    // store.
    failing_->Hold("SignInPassword");
    const std::string login = R"({"method":"login","username":"marlin42","password":"reef-pass"})";
    auto running = client_.Post(Url("Login"), {{"data", Encipher(login)}});
    running->Send();
    // Waits up to 10 seconds, 2000 rounds of 5 ms, for the first sign-in to reach the store.
    // Without this the second one could take the only thread and the roles would be swapped. Poll
    // has to be called for the client to make progress.
    for (int i = 0; i < 2000 && failing_->Waiting() == 0; ++i) {
        client_.Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(failing_->Waiting(), 1);

    // The password is right, so the refusal is due to the full pool alone. It carries the refused
    // sign-in code because the client would take a reply without it for a success.
    const Json refused = Post("Login", "login", {{"username", "marlin42"}, {"password", "reef-pass"}});
    EXPECT_EQ(refused["code"], "lobby_failed_024");
    EXPECT_NE(refused["message"].get<std::string>().find("busy"), std::string::npos) << refused.dump();
    EXPECT_EQ(Post("CheckVersion", "checkversion")["message_code"], 1);
    // Device sign-in must go on as well, so it cannot depend on the pool that is now full.
    EXPECT_EQ(Post("Login", "quicklogin")["message_code"], 1);
    EXPECT_FALSE(running->IsDone());

    failing_->Release();
    while (!running->IsDone()) {
        client_.Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The held sign-in was only delayed: once released it finishes as a normal success.
    EXPECT_EQ(Decipher({running->Status(), running->Failed(), running->Text()})["message_code"], 1);
}

}  // namespace
