/*
 * Exercises text fields whose content is checked when an edit ends. Normalising components placed
 * before the field rewrite the text first. The field then asks its enabled checks in order, keeps
 * the verdict with the first failure's message, and raises a pass or fail event. Server checks
 * follow when the client checks pass and the field has them switched on. The remaining tests cover
 * loading and saving field text in the stored settings, and a connector that opens a page through
 * a platform hook.
 */
#include "client/account/FBConnector.h"
#include "client/account/InputFieldFunctions.h"
#include "client/account/LoadContentFromStoredSettingsOnStart.h"
#include "client/account/ToLowerInputFieldOnEndEdit.h"
#include "client/account/TrimInputFieldOnEndEdit.h"
#include "client/account/ValidIfMatchInputField.h"
#include "client/account/ValidIfTextLengthInRange.h"
#include "client/account/ValidatedInputField.h"
#include "engine/settings/StoredSettings.h"

#include "../core/ClientTest.h"
#include "FieldRig.h"

#include <gtest/gtest.h>

using namespace finshot;
using finshot::test::FieldRig;

namespace {

class ValidatedField : public finshot::test::ClientTest {
protected:
    // Components start during a frame, so tests attach and configure them first and call this
    // before typing.
    void Frame() { app.Step(1.0 / 60); }
};

TEST_F(ValidatedField, LengthLimitsAreInclusiveAndCountUtf16Units) {
    struct Case {
        std::string text;
        int min, max;
        bool valid;
    };
    // The fish tells the ways of counting apart. It is one code point, two UTF-16 units and four
    // bytes, so "ab" plus fish is 4 units and fits 4..4, though it has 3 code points and 6 bytes.
    // "abc" plus fish is 5 units and fails, though it has 4 code points.
    const Case cases[] = {
        {"abcde", 6, 15, false},
        {"abcdef", 6, 15, true},
        {"abcdefghijklmno", 6, 15, true},
        {"abcdefghijklmnop", 6, 15, false},
        {"", 6, 15, false},
        {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", 6, 15, true},  // six two-byte letters
        {"ab\xF0\x9F\x90\x9F", 4, 4, true},                                 // a fish emoji is two units
        {"abc\xF0\x9F\x90\x9F", 4, 4, false},
        {"x", 1, 1, true},
    };
    for (const auto& c : cases) {
        // Every row builds a new object and destroys it afterwards, so limits and verdicts do not
        // carry over to the next row.
        FieldRig rig("Field", "");
        auto* length = rig.object->AddComponent<ValidIfTextLengthInRange>();
        length->MinValidLength = c.min;
        length->MaxValidLength = c.max;
        // Called after the check is attached and given its limits, so the field starts with its
        // checks in place.
        auto* field = rig.Validated();
        Frame();
        rig.Type(c.text);
        EXPECT_EQ(field->IsValidOnClient(), c.valid) << '"' << c.text << "\" in " << c.min << ".." << c.max;
        engine::Destroy(rig.object);
        Frame();
    }
}

TEST_F(ValidatedField, OnlyTheFirstFailingCheckIsReportedAndDisabledChecksAreSkipped) {
    FieldRig rig("UserName");
    // The order of attachment matters: this check comes before the match check, so its message is
    // the one reported when both fail.
    auto* tooShort = rig.object->AddComponent<ValidIfTextLengthInRange>();
    tooShort->_failureMessage = "too short";
    auto* otherField = engine::GameObject::Create("Other")->AddComponent<engine::ui::InputField>();
    otherField->SetTextWithoutNotify("something else");
    auto* mustMatch = rig.object->AddComponent<ValidIfMatchInputField>();
    mustMatch->InputFieldToMatch = otherField;
    mustMatch->_failureMessage = "no match";
    auto* field = rig.Validated();
    std::vector<std::string> failures;
    int passes = 0;
    field->OnClientValidationFail.Add([&](const std::string& m) { failures.push_back(m); });
    field->OnClientValidationPass.Add([&] { ++passes; });
    Frame();

    rig.Type("abc");  // both checks fail
    // One event for one edit, even though the text also differs from the other field.
    EXPECT_EQ(failures, std::vector<std::string>{"too short"});
    EXPECT_EQ(field->ValidationFailureMessage, "too short");
    EXPECT_FALSE(field->IsValidOnClient());

    // With the length check off, the same three letters get as far as the match check.
    tooShort->SetEnabled(false);
    rig.Type("abc");
    EXPECT_EQ(failures.back(), "no match");

    mustMatch->SetEnabled(false);
    rig.Type("abc");
    // With both checks off nothing can fail, so the field passes. The count of 1 also shows that
    // the two earlier edits raised no pass.
    EXPECT_EQ(passes, 1);
    EXPECT_TRUE(field->IsValidOnClient());
}

TEST_F(ValidatedField, MatchCheckCanAskForADifferentText) {
    struct Case {
        std::string own, other;
        bool differentInstead, valid;
    };
    // The flag turns the result round: equal texts pass without it and fail with it. The second
    // row differs only in the case of its first letter, which is enough to count as different.
    const Case cases[] = {
        {"secret1", "secret1", false, true},
        {"secret1", "Secret1", false, false},  // ordinal comparison
        {"secret1", "secret2", true, true},
        {"secret1", "secret1", true, false},
    };
    for (const auto& c : cases) {
        FieldRig rig("Retype");
        auto* other = engine::GameObject::Create("Password")->AddComponent<engine::ui::InputField>();
        // The other field's text is read when the check runs, so it has to be in place before the
        // edit below.
        other->SetTextWithoutNotify(c.other);
        auto* match = rig.object->AddComponent<ValidIfMatchInputField>();
        match->InputFieldToMatch = other;
        match->ValidIfTextDifferentInstead = c.differentInstead;
        auto* field = rig.Validated();
        Frame();
        rig.Type(c.own);
        EXPECT_EQ(field->IsValidOnClient(), c.valid) << c.own << " vs " << c.other << " different=" << c.differentInstead;
    }
}

// The first frame works out a verdict from the text already in the field but raises no event, so a
// form does not greet the player with errors.
TEST_F(ValidatedField, StartingVerdictIsQuiet) {
    FieldRig rig("UserName", "longenough");
    rig.object->AddComponent<ValidIfTextLengthInRange>()->_failureMessage = "bad";
    auto* field = rig.Validated();
    int events = 0;
    field->OnClientValidationPass.Add([&] { ++events; });
    field->OnClientValidationFail.Add([&](const std::string&) { ++events; });
    Frame();
    // "longenough" has 10 characters, inside the default range.
    EXPECT_TRUE(field->IsValidOnClient());
    EXPECT_EQ(events, 0);
    EXPECT_TRUE(field->ValidationFailureMessage.empty());

    FieldRig empty("Password", "");
    empty.object->AddComponent<ValidIfTextLengthInRange>();
    auto* emptyField = empty.Validated();
    Frame();
    // An untouched empty field is already invalid, so a button that reads the verdict refuses it
    // before anything has been typed.
    EXPECT_FALSE(emptyField->IsValidOnClient());
}

// Normalisers and field react to the same end of edit in the order they were attached. Attached
// after the field, they would change the text once the verdict had been given.
TEST_F(ValidatedField, NormalisersAddedBeforeTheFieldAreSeenByItsChecks) {
    FieldRig rig("UserName");
    rig.object->AddComponent<TrimInputFieldOnEndEdit>();
    rig.object->AddComponent<ToLowerInputFieldOnEndEdit>();
    auto* length = rig.object->AddComponent<ValidIfTextLengthInRange>();
    // The typed text below has 10 characters with its spaces and 6 without, so it passes only if
    // trimming came first.
    length->MaxValidLength = 6;
    auto* field = rig.Validated();
    Frame();

    rig.Type("  PlAyEr  ");
    EXPECT_EQ(rig.input->text(), "player");
    EXPECT_TRUE(field->IsValidOnClient());

    // Validate() ends the edit again with the text as it stands.
    rig.input->SetTextWithoutNotify("\tSEVENXX ");
    field->Validate();
    EXPECT_EQ(rig.input->text(), "sevenxx");
    // After trimming, "sevenxx" still has 7 characters, one more than the limit.
    EXPECT_FALSE(field->IsValidOnClient());

    // A Vietnamese name between no-break spaces: Unicode spaces go, every letter is lowered.
    rig.Type("\u00a0ĐẠT\u00a0");
    EXPECT_EQ(rig.input->text(), "đạt");
}

TEST_F(ValidatedField, ServerVerdictCountsOnlyWithServerValidation) {
    FieldRig rig("UserName", "player1");
    auto* field = rig.Validated();
    Frame();
    // Sets the verdict directly, with no checks attached, so that the two questions can be
    // compared on the same state.
    field->SetValidationState(false);
    EXPECT_FALSE(field->IsValidOnClient());
    EXPECT_TRUE(field->IsValidOnServer());
    field->HasServerValidation = true;
    EXPECT_FALSE(field->IsValidOnServer());
    // The field listens to its own event: whoever performs a server check raises pass or fail, and
    // the field stores the verdict from that.
    field->OnServerValidationPass.Invoke();
    EXPECT_TRUE(field->IsValidOnServer());
}

TEST_F(ValidatedField, ServerChecksRunOnlyAfterTheClientChecksPass) {
    FieldRig rig("UserName");
    rig.object->AddComponent<ValidIfTextLengthInRange>();
    auto* field = rig.Validated();
    field->HasServerValidation = true;
    std::vector<std::string> checked;
    // The callback is given the input field and records the text at the moment of the check.
    field->ServerValidationPromise.push_back({nullptr, [&](engine::ui::InputField& f) {
                                                  checked.push_back(f.text());
                                                  return nullptr;
                                              }});
    Frame();
    // "short" has 5 characters and fails on the client, "player01" goes on to the server check,
    // and "player02" is valid but comes after the flag was switched off.
    rig.Type("short");
    rig.Type("player01");
    field->HasServerValidation = false;
    rig.Type("player02");
    EXPECT_EQ(checked, std::vector<std::string>{"player01"});
}

TEST_F(ValidatedField, StoredTextIsLoadedOnStartAndPasswordsAreNeverStored) {
    auto& settings = engine::StoredSettings::Shared();
    settings.SetString("lastuser", "fisher");

    FieldRig remembered("UserName", "typed");
    remembered.object->AddComponent<LoadContentFromStoredSettingsOnStart>()->KeyToLoad = "lastuser";
    FieldRig unknown("Other", "kept");
    // For a key that is not stored, the text already in the field stays.
    unknown.object->AddComponent<LoadContentFromStoredSettingsOnStart>()->KeyToLoad = "nothing-here";
    Frame();
    EXPECT_EQ(remembered.input->text(), "fisher");
    EXPECT_EQ(unknown.input->text(), "kept");

    FieldRig user("UserName2", "angler");
    auto* userFunctions = user.object->AddComponent<InputFieldFunctions>();
    FieldRig password("Password", "hunter22");
    // The content type is what makes saving skip this field; its component and the call are the
    // same as for the user name.
    password.input->contentType = engine::ui::ContentType::Password;
    auto* passwordFunctions = password.object->AddComponent<InputFieldFunctions>();
    Frame();
    userFunctions->SaveContentToStoredSettings("lastuser");
    passwordFunctions->SaveContentToStoredSettings("lastpass");
    // Copying replaces the text in the target field, "kept" up to now.
    userFunctions->CopyContentToInputField(unknown.input);

    settings.Reload();  // what reached the file
    EXPECT_EQ(settings.GetString("lastuser"), "angler");
    EXPECT_FALSE(settings.Has("lastpass"));
    EXPECT_EQ(unknown.input->text(), "angler");
}

}  // namespace

namespace {

TEST_F(ValidatedField, OnlyTheFanPageOpensAndOnlyOnceItsIdIsKnown) {
    std::vector<std::string> opened;
    // Recording the addresses stands in for really opening them.
    PlatformHooks::OpenURL = [&](const std::string& url) { opened.push_back(url); };
    auto* connector = engine::GameObject::Create("FBConnector")->AddComponent<FBConnector>();
    // No way to obtain the page id has been set yet, so the call opens nothing.
    connector->OPEN_FANPAGE();
    std::string id;
    // The lambda refers to the variable, so the later assignment is seen without setting the
    // callback again.
    connector->pageId = [&] { return id; };
    connector->OPEN_FANPAGE();
    id = "123456";
    connector->OPEN_FANPAGE();
    // Neither of these calls opens anything, so the list holds just the fan page.
    connector->ConnectAccount();
    connector->SendMessenger();
    EXPECT_EQ(opened, std::vector<std::string>{"fb://page/123456"});
}

}  // namespace
