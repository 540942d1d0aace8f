// Password guessing and account farming: wrong passwords slow the name at the guessing
// address and an address spraying names, never the owner elsewhere; new accounts are counted
// per address. Refusals are answered the way the client shows a refused sign-in.
#include "ApiFixture.h"

#include "server/api/SignInLimits.h"

namespace {

using finshot::server::SignInLimitOptions;
using finshot::server::SignInLimits;
using Clock = std::chrono::steady_clock;

TEST(SignInLimits, TheDelayDoublesPastTheFreeFailuresUpToTheLongest) {
    using std::chrono::seconds;
    const struct {
        std::size_t failures;
        long long delay;
    } cases[] = {{0, 0}, {5, 0}, {6, 2}, {7, 4}, {8, 8}, {12, 128}, {20, 900}, {1000, 900}};
    for (const auto& c : cases)
        EXPECT_EQ(finshot::server::FailureDelay(c.failures, 5, seconds(2), seconds(900)).count(), c.delay) << c.failures;
}

struct LimitsRig {
    Clock::time_point now{};
    SignInLimits limits;
    explicit LimitsRig(SignInLimitOptions o) : limits(o, [this] { return now; }) {}
    void Fail(const char* name, const char* address, int times) {
        for (int i = 0; i < times; ++i) limits.PasswordFailed(name, address);
    }
};

SignInLimitOptions Small() {
    SignInLimitOptions o;
    o.failuresPerName = 3;
    o.failuresPerAddress = 10;
    o.firstDelay = std::chrono::seconds(4);
    o.longestDelay = std::chrono::seconds(60);
    o.window = std::chrono::seconds(600);
    o.guestsPerAddress = 2;
    o.guestWindow = std::chrono::seconds(3600);
    o.trustedFor = std::chrono::seconds(7200);
    return o;
}

// Guesses for a name slow that name at the guessing address only: the owner, elsewhere, is
// never kept out, and a refused try does not renew the wait.
TEST(SignInLimits, GuessesSlowTheGuessersAddressAndNeverLockTheOwnerOut) {
    LimitsRig rig(Small());
    auto& limits = rig.limits;
    rig.Fail("Marlin42", "10.0.0.66", 3);
    EXPECT_EQ(limits.PasswordWait("marlin42", "10.0.0.66").count(), 0) << "the free failures";
    rig.Fail("MARLIN42", "10.0.0.66", 1);
    EXPECT_EQ(limits.PasswordWait("marlin42", "10.0.0.66").count(), 4);
    rig.now += std::chrono::seconds(3);
    EXPECT_EQ(limits.PasswordWait("marlin42", "10.0.0.66").count(), 1);
    rig.now += std::chrono::seconds(1);
    EXPECT_EQ(limits.PasswordWait("marlin42", "10.0.0.66").count(), 0) << "waited out";
    rig.Fail("marlin42", "10.0.0.66", 1);
    EXPECT_EQ(limits.PasswordWait("marlin42", "10.0.0.66").count(), 8) << "doubled";
    rig.Fail("marlin42", "10.0.0.66", 10);
    EXPECT_EQ(limits.PasswordWait("marlin42", "10.0.0.66").count(), 60) << "no longer than the longest";

    EXPECT_EQ(limits.PasswordWait("marlin42", "10.0.0.7").count(), 0) << "the owner's address has not failed";
    limits.PasswordSucceeded("marlin42", "10.0.0.7");
    EXPECT_EQ(limits.PasswordWait("marlin42", "10.0.0.66").count(), 60) << "the owner's sign-in clears nothing of the guesser's";

    rig.now += std::chrono::seconds(600);
    EXPECT_EQ(limits.PasswordWait("marlin42", "10.0.0.66").count(), 0) << "forgotten after the window";
}

// An address that fails for many names is slowed for names new to it; names that signed in
// from it before (players behind one shared address) go on at once.
TEST(SignInLimits, AnAddressSprayingNamesIsSlowedButItsKnownPlayersAreNot) {
    LimitsRig rig(Small());
    auto& limits = rig.limits;
    limits.PasswordSucceeded("grouper7", "10.0.0.1");
    for (int i = 0; i < 11; ++i) limits.PasswordFailed("spray" + std::to_string(i), "10.0.0.1");
    EXPECT_EQ(limits.PasswordWait("newname", "10.0.0.1").count(), 4);
    EXPECT_EQ(limits.PasswordWait("grouper7", "10.0.0.1").count(), 0);
    EXPECT_EQ(limits.PasswordWait("newname", "10.0.0.2").count(), 0);
    rig.now += std::chrono::seconds(7200);
    EXPECT_EQ(limits.PasswordWait("newname", "10.0.0.1").count(), 0);
}

TEST(SignInLimits, NewAccountsPerAddressCountInAFixedWindow) {
    LimitsRig rig(Small());
    auto& limits = rig.limits;
    limits.AccountCreated("10.0.0.1");
    rig.now += std::chrono::seconds(3000);
    EXPECT_TRUE(limits.NewAccountAllowed("10.0.0.1"));
    limits.AccountCreated("10.0.0.1");
    EXPECT_FALSE(limits.NewAccountAllowed("10.0.0.1"));
    EXPECT_TRUE(limits.NewAccountAllowed("10.0.0.2"));
    rig.now += std::chrono::seconds(600);
    EXPECT_TRUE(limits.NewAccountAllowed("10.0.0.1")) << "an hour after the first";
}

class SignInLimitsApiTest : public ApiFixture {
protected:
    // Three free failures for a name at an address, five for an address, then five minutes'
    // wait; marlin42 has signed in from 127.0.0.1.
    void StartWithShortLimits() {
        options.signInLimits.failuresPerName = 3;
        options.signInLimits.failuresPerAddress = 5;
        options.signInLimits.firstDelay = std::chrono::seconds(300);
        StartServer();
        RegisterAndLogin("marlin42", "reef-pass");
    }
};

TEST_F(SignInLimitsApiTest, WrongPasswordsMakeTheNextTryWaitWithTheRefusedSignInCode) {
    StartWithShortLimits();
    RegisterAndLogin("grouper7", "deep-pass");
    auto login = [&](const std::string& name, const std::string& password) {
        return Post("Login", "login", {{"username", name}, {"password", password}});
    };
    for (int i = 0; i < 4; ++i) EXPECT_EQ(login("marlin42", "guess-" + std::to_string(i))["code"], "lobby_failed_024");

    const Json waiting = login("marlin42", "reef-pass");
    EXPECT_EQ(waiting["message_code"], 0);
    EXPECT_EQ(waiting["code"], "lobby_failed_024");
    EXPECT_NE(waiting["message"].get<std::string>().find("Please wait 5 minutes"), std::string::npos) << waiting.dump();

    // Past five failures from the address, any name: a name that signed in from here before
    // goes on, a name new to it waits.
    EXPECT_EQ(login("grouper7", "deep-pass")["message_code"], 1);
    login("nosuchname", "wrong-one");
    login("nosuchname2", "wrong-two");
    EXPECT_EQ(login("grouper7", "deep-pass")["message_code"], 1);
    const Json fresh = login("newcomer1", "whatever");
    EXPECT_EQ(fresh["code"], "lobby_failed_024");
    EXPECT_NE(fresh["message"].get<std::string>().find("Please wait"), std::string::npos) << fresh.dump();
}

// A flood of wrong passwords for a name from other addresses (and more names from them)
// never keeps the owner's right password out from an address that has not failed.
TEST_F(SignInLimitsApiTest, TheOwnersPasswordWorksDuringAFloodAgainstTheNameFromOtherAddresses) {
    StartWithShortLimits();
    for (int host = 2; host <= 6; ++host) {
        const std::string address = "127.0.0." + std::to_string(host);
        for (int i = 0; i < 8; ++i)
            PostFrom(address, "Login", "login", {{"username", i % 2 ? "marlin42" : "stranger" + std::to_string(i)}, {"password", "guess"}});
        const Json slowed = PostFrom(address, "Login", "login", {{"username", "marlin42"}, {"password", "reef-pass"}});
        EXPECT_NE(slowed["message"].get<std::string>().find("Please wait"), std::string::npos) << address << slowed.dump();
    }
    const Json owner = PostFrom("127.0.0.9", "Login", "login", {{"username", "marlin42"}, {"password", "reef-pass"}});
    EXPECT_EQ(owner["message_code"], 1) << owner.dump();
    EXPECT_EQ(Post("Login", "login", {{"username", "marlin42"}, {"password", "reef-pass"}})["message_code"], 1)
        << "nor from the address the owner signed in from before";
}

TEST_F(SignInLimitsApiTest, NewGuestsAndRegistrationsPerAddressAreLimitedWhileKnownDevicesStillSignIn) {
    options.signInLimits.guestsPerAddress = 3;
    StartServer();
    QuickLogin("device-a");
    QuickLogin("device-b");
    RegisterAndLogin("marlin42", "reef-pass");
    const Json refused = Post("Login", "quicklogin", {}, std::nullopt, "device-c");
    EXPECT_EQ(refused["message_code"], 0);
    EXPECT_NE(refused["message"].get<std::string>().find("guest"), std::string::npos) << refused.dump();
    EXPECT_FALSE(*storage_->HasDeviceAccount("device-c"));
    const Json name = Post("Login", "register", {{"username", "grouper7"}, {"pass", "deep-pass"}});
    EXPECT_EQ(name["message_code"], 0);
    EXPECT_NE(name["message"].get<std::string>().find("Too many new accounts"), std::string::npos) << name.dump();
    EXPECT_FALSE(storage_->FindAccount("grouper7"));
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
