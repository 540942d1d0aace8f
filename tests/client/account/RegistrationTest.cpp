/*
 * Drives a registration form of three text fields and a button against a scripted HTTP peer, then
 * checks the requests that arrive and the events that fire. A test scripts replies by method name,
 * fills the fields, clicks the button and steps the app until the counters and lists filled by
 * event handlers show the outcome. A click on fields that pass their client checks leads to two
 * separate requests, one asking whether the name is free and one creating the account. The button
 * decides on the verdict already stored, so a taken name blocks the click after the one that
 * discovered it.
 */
#include "client/account/RegisterUserButton.h"
#include "client/account/ValidIfMatchInputField.h"
#include "client/account/ValidIfTextLengthInRange.h"
#include "client/account/ValidIfUsernameAvailableOnServer.h"
#include "client/core/UserManager.h"
#include "client/net/owners/ICatalogueStore.h"

#include "AccountRig.h"
#include "FieldRig.h"

#include <gtest/gtest.h>

using namespace finshot;
using namespace finshot::test;

namespace {

class Registration : public AccountTest {
protected:
    Registration() : user("RegUserName"), password("RegPassword"), retyped("RegRetype") {
        for (auto* rig : {&user, &password, &retyped})
            rig->object->AddComponent<ValidIfTextLengthInRange>()->_failureMessage = "6 to 15 characters";
        // Added after the length check. A field reports its first failing check, so this message
        // appears once the retyped text has an acceptable length.
        auto* match = retyped.object->AddComponent<ValidIfMatchInputField>();
        match->InputFieldToMatch = password.input;
        match->_failureMessage = "Passwords differ";
        // Placed before its field: it finds the field when it starts.
        available = user.object->AddComponent<ValidIfUsernameAvailableOnServer>();
        available->FailureMessage = "That name is taken";
        for (auto* rig : {&user, &password, &retyped}) rig->Validated();
        // Without this flag the field counts as valid on the server and its name check is not run.
        user.field->HasServerValidation = true;

        button = engine::GameObject::Create("RegisterButton")->AddComponent<RegisterUserButton>();
        button->UsernameField = user.field;
        button->PasswordField = password.field;
        button->RetypedPasswordField = retyped.field;
        button->OnRegistrationSuccess.Add([this] { ++registered; });
        button->OnRegistrationFail.Add([this](const std::string& m) { refusals.push_back(m); });
        user.field->OnServerValidationPass.Add([this] { ++serverPasses; });
        user.field->OnServerValidationFail.Add([this](const std::string& m) { serverFailures.push_back(m); });
        // The table is static and turns a reply's code into the text reported to the player, so
        // the destructor has to empty it again.
        ICatalogueStore::listResponseCode["lobby_failed_031"] = {{"message", "That user name is already taken."}};
        // One frame lets the components start, which is when the availability check finds its
        // field.
        app.Step(1.0 / 60);
    }
    ~Registration() override { ICatalogueStore::listResponseCode.clear(); }

    void Fill(const std::string& name, const std::string& pass, const std::string& again) {
        // Placing text this way does not end an edit, so no check runs yet; the tests count one
        // name check per click.
        user.input->SetTextWithoutNotify(name);
        password.input->SetTextWithoutNotify(pass);
        retyped.input->SetTextWithoutNotify(again);
    }
    // Waits for n "checkusername" requests to have been answered.
    bool ServerChecked(std::size_t n) {
        // The total runs from the start of the test, so successive waits pass 1, 2, 3. A request
        // that fails outright raises neither event and is not counted.
        return StepUntil([&] { return serverPasses + serverFailures.size() >= n; });
    }

    FieldRig user, password, retyped;
    ValidIfUsernameAvailableOnServer* available = nullptr;
    RegisterUserButton* button = nullptr;
    int registered = 0, serverPasses = 0;
    std::vector<std::string> refusals, serverFailures;
};

TEST_F(Registration, SendsNameAndPassOnlyAndReportsTheCreatedAccount) {
    Reply("checkusername", R"({"message_code":1})");
    Reply("register", R"({"message_code":1,"code":"lobby_ok_113"})");
    Fill("newfisher", "hunter22", "hunter22");
    button->OnClick();
    // The two replies are independent and may come back in either order, so the wait covers both.
    ASSERT_TRUE(StepUntil([&] { return registered == 1 && serverPasses == 1; }));

    const auto check = ReceivedMethod("checkusername");
    ASSERT_EQ(check.size(), 1u);
    EXPECT_EQ(check[0]["username"], "newfisher");
    const auto sent = ReceivedMethod("register");
    ASSERT_EQ(sent.size(), 1u);
    // The comparison includes key order and shows that the retyped password stays on the client.
    // The key here is "pass", while signing in uses "password".
    EXPECT_EQ(Keys(sent[0]), (std::vector<std::string>{"method", "username", "pass", "deviceid", "client",
                                                        "versioncode", "branch", "code", "token", "date"}));
    EXPECT_EQ(sent[0]["username"], "newfisher");
    EXPECT_EQ(sent[0]["pass"], "hunter22");
    EXPECT_TRUE(refusals.empty());
    // Registration does not sign in.
    EXPECT_FALSE(UserManager::UserName.has_value());
    EXPECT_EQ(successes, 0);
}

TEST_F(Registration, RefusalsUseTheCatalogueTextAndUnknownCodesRaiseNothing) {
    Reply("checkusername", R"({"message_code":1})");
    Reply("register", R"({"message_code":0,"code":"lobby_failed_031"})");
    Fill("newfisher", "hunter22", "hunter22");
    button->OnClick();
    ASSERT_TRUE(StepUntil([&] { return !refusals.empty(); }));
    EXPECT_EQ(refusals, std::vector<std::string>{"That user name is already taken."});

    Reply("register", R"({"message_code":0,"code":"no_such_code"})");
    button->OnClick();
    // Nothing visible happens for an unknown code, so the wait is on the traffic, and settling
    // afterwards gives a late event time to show up.
    ASSERT_TRUE(StepUntil([&] { return ReceivedMethod("register").size() == 2 && serverPasses == 2; }));
    Settle();
    EXPECT_EQ(refusals.size(), 1u);
    EXPECT_EQ(registered, 0);
}

TEST_F(Registration, ClientChecksStopItBeforeAnythingIsSent) {
    // Each row breaks one rule: "short" has 5 characters where 6 are needed, "pw" has 2, and the
    // last pair has 8 each but differs in the final digit.
    const std::tuple<std::string, std::string, std::string> cases[] = {
        {"short", "hunter22", "hunter22"},      // name too short
        {"newfisher", "pw", "pw"},              // password too short
        {"newfisher", "hunter22", "hunter23"},  // retyped differs
    };
    for (const auto& [name, pass, again] : cases) {
        Fill(name, pass, again);
        button->OnClick();
    }
    Settle();
    // Only a name that passed its client checks is asked about.
    for (const auto& j : Received()) EXPECT_EQ(j["method"], "checkusername");
    EXPECT_TRUE(ReceivedMethod("register").empty());
    // The message belongs to the last row, where the length check passes and the match check
    // fails.
    EXPECT_EQ(retyped.field->ValidationFailureMessage, "Passwords differ");
}

TEST_F(Registration, ATakenNameStopsTheNextAttemptUntilAFreeNameIsConfirmed) {
    Reply("register", R"({"message_code":1,"code":"lobby_ok_113"})");
    Reply("checkusername", R"({"message_code":0,"message":"That user name is not available."})");
    Fill("takenname", "hunter22", "hunter22");
    button->OnClick();  // decides on the earlier verdict (none yet: valid), so this one is sent
    ASSERT_TRUE(ServerChecked(1));
    EXPECT_EQ(serverFailures, std::vector<std::string>{"That name is taken"});
    EXPECT_EQ(user.field->ValidationFailureMessage, "That name is taken");
    EXPECT_FALSE(user.field->IsValidOnServer());
    // The first attempt still creates the account, because the check that fails was sent by the
    // same click.
    ASSERT_TRUE(StepUntil([&] { return registered == 1; }));

    button->OnClick();  // refused on the failed check; a new check starts
    ASSERT_TRUE(ServerChecked(2));
    Settle();
    EXPECT_EQ(ReceivedMethod("register").size(), 1u);

    Reply("checkusername", R"({"message_code":1})");
    Fill("freename", "hunter22", "hunter22");
    button->OnClick();  // still the old verdict
    ASSERT_TRUE(ServerChecked(3));
    EXPECT_TRUE(user.field->IsValidOnServer());
    // Still the one request from the first click: the free name is confirmed too late for the
    // click that asked about it.
    EXPECT_EQ(ReceivedMethod("register").size(), 1u);
    button->OnClick();
    ASSERT_TRUE(StepUntil([&] { return registered == 2; }));
}

TEST_F(Registration, AFailedCheckRequestLeavesTheVerdictAsItWas) {
    Reply("checkusername", "", 500);
    Fill("newfisher", "hunter22", "hunter22");
    user.field->Validate();
    ASSERT_TRUE(StepUntil([&] { return peer.Requests().size() == 1; }));
    Settle();
    EXPECT_EQ(serverPasses, 0);
    EXPECT_TRUE(serverFailures.empty());
    // The verdict starts out valid, and a 500 reply raises no event that could change it.
    EXPECT_TRUE(user.field->IsValidOnServer());

    // Once disabled, the name is no longer checked.
    available->SetEnabled(false);
    user.field->Validate();
    Settle();
    EXPECT_EQ(peer.Requests().size(), 1u);
}

}  // namespace
