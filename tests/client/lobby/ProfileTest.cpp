// The profile: the display name checked before it is sent, and avatar choices the server
// serves, against the loopback game server and HTTP host.
#include "tests/client/lobby/MenuFixture.h"
#include "tests/support/PictureBytes.h"

#include "client/core/UserManager.h"
#include "client/lobby/ChangeAvatar.h"
#include "engine/ui/InputField.h"
#include "model/profile/Avatars.h"
#include "platform/wire/Replies.h"

using namespace finshot;
using namespace finshot::test;

namespace {

// Tests ChangeAvatar against the loopback game server: which names are refused on the client,
// which are sent and in what form, and how an avatar choice moves from the screen to the account.
// Names go in through the input field and ChangeName, and the outcome is either one message box or
// one more "set_displayname" command. An avatar shows as soon as it is picked, while
// UserManager::AvatarLink is checked once the server's answer has been pushed. The tests sign in
// first, since both commands go to the game server.
class Profile : public MenuTest {
protected:
    Profile() {
        auto* root = engine::GameObject::Create("profile");
        auto make = [&](const char* name, engine::GameObject* parent) {
            auto* go = engine::GameObject::Create(name, parent);
            go->AddComponent<engine::ui::RectTransform>();
            return go;
        };
        profile = root->AddComponent<ChangeAvatar>();
        profile->avatarFB = make("avatarFB", root)->AddComponent<engine::ui::Image>();
        profile->avatarImageMenu = make("avatarImageMenu", root)->AddComponent<engine::ui::Image>();
        profile->avatarImage = make("placeholder", root)->AddComponent<engine::ui::Image>();
        profile->picked = make("picked", root);
        // Runs parallel to listAvatar: index i of one belongs to index i of the other, so "cahe"
        // is the picture at index 1.
        profile->avatarChoices = {model::AvatarLink("camap"), model::AvatarLink("cahe")};
        for (std::size_t i = 0; i < 2; ++i) profile->listAvatar.push_back(make("choice", root)->AddComponent<engine::ui::Image>());
        profile->inputName = make("DisplayNameField", root)->AddComponent<engine::ui::InputField>();
        // The pictures must be served before the first frame of a test, when the choices start to
        // fetch them. Different colours keep the two apart.
        files[model::AvatarLink("camap")] = PictureBytes(100, 100, PictureFormat::Png, 0x3070b0ff);
        files[model::AvatarLink("cahe")] = PictureBytes(100, 100, PictureFormat::Png, 0xb07030ff);
    }
    // Counts all commands of that name since the test began, so callers compare it with a running
    // total.
    int Sent(const std::string& cmd) { return static_cast<int>(Params(cmd).size()); }

    ChangeAvatar* profile = nullptr;
};

TEST_F(Profile, ANameIsCheckedBeforeItIsSentAndThePanelWaitsForTheAnswer) {
    SignInGameServer();
    // The length cases mark the edges: 6 and 24 characters pass, 5 and 25 do not. Seven blanks are
    // still too short, so outer blanks do not count. The tag and control character cases are
    // within the length limits, so it is their content that gets them refused.
    struct Case {
        const char* name;
        const char* typed;
        std::string (*refusal)();  // null: sent
        const char* sentAs = nullptr;  // null: as typed
    } cases[] = {
        {"five characters", "Alice", ProfileTexts::nameTooShort},
        {"blank", "       ", ProfileTexts::nameTooShort},
        {"twenty-five", "abcdefghijklmnopqrstuvwxy", ProfileTexts::nameTooLong},
        {"a control character", "Ali\tce1", ProfileTexts::nameUndrawable},
        {"an emoji", "Alice \xF0\x9F\x90\x9F", ProfileTexts::nameUndrawable},
        {"a size tag", "<size=90>Alice", ProfileTexts::nameMarkup},
        {"an invisible colour", "<color=#00000000>Alice", ProfileTexts::nameMarkup},
        {"only accents", "\xCC\x81\xCC\x81\xCC\x81\xCC\x81\xCC\x81\xCC\x81", ProfileTexts::nameUndrawable},
        {"an accent on a space", "Alice \xCC\x81", ProfileTexts::nameUndrawable},
        {"accents typed apart", " Tua\xCC\x82\xCC\x81n An", nullptr, "Tu\xE1\xBA\xA5n An"},
        {"six characters", "Alice1", nullptr},
        {"six Vietnamese letters", "Nguy\xE1\xBB\x85n", nullptr},  // 6 characters, 8 bytes
        {"twenty-four", "abcdefghijklmnopqrstuvwx", nullptr},
    };
    std::vector<std::string> shown;
    // Collects each box as it is shown. Asking whether a box is open would not do, since one left
    // from an earlier case would look like a new refusal. The handler refers to a local, so it is
    // removed at the end of the test.
    auto h = MessageBox::onShown.Add([&](const std::string&, const std::string& text) { shown.push_back(text); });
    int sent = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        shown.clear();
        profile->inputName->SetText(c.typed);
        profile->ChangeName();
        if (c.refusal) {
            // Comparing the whole list also checks that a refused name raises exactly one box.
            EXPECT_EQ(shown, std::vector<std::string>{c.refusal()});
        } else {
            EXPECT_TRUE(shown.empty());
            ++sent;
            // The total must grow by one for each accepted name before the last command is read;
            // otherwise back() could still be the previous case.
            ASSERT_TRUE(StepUntil(app, [&] { return Sent("set_displayname") == sent; }));
            // For the name with accents typed apart, the leading space is gone and the letter with
            // its two separate accents arrives as a single letter.
            EXPECT_EQ(Params("set_displayname").back().GetText("displayname"), c.sentAs ? c.sentAs : c.typed);
        }
    }
    // Gives a refused name that was sent after all time to arrive before the final count.
    for (int i = 0; i < 20; ++i) app.Step(0.01);
    EXPECT_EQ(Sent("set_displayname"), sent);
    MessageBox::onShown.Remove(h);
}

TEST_F(Profile, AChosenAvatarShowsAtOnceAndTheServersAnswerMakesItTheAccountsLink) {
    SignInGameServer();
    app.Step(0.01);  // Start: every choice fetches its picture
    // Both pictures are needed first: the checks below compare sprite pointers, and two null
    // sprites would be equal.
    ASSERT_TRUE(StepUntil(app, [&] { return profile->listAvatar[1]->sprite != nullptr && profile->listAvatar[0]->sprite; }));
    EXPECT_TRUE(profile->listAvatar[1]->sprite->rgba);

    // The checks up to the marker's parent run without a frame in between, so they prove that the
    // choice shows without waiting for the server.
    profile->PickAvatar(model::AvatarLink("cahe"));
    EXPECT_EQ(profile->avatarFB->sprite, profile->listAvatar[1]->sprite);
    EXPECT_EQ(profile->avatarImageMenu->sprite, profile->listAvatar[1]->sprite);
    EXPECT_EQ(UserManager::avatarSpr, profile->listAvatar[1]->sprite);
    EXPECT_FALSE(profile->avatarImage->gameObject().activeSelf());
    // There is one marker for all choices; it is moved under the chosen picture rather than
    // switched on per choice.
    EXPECT_EQ(profile->picked->parent(), &profile->listAvatar[1]->gameObject());
    ASSERT_TRUE(StepUntil(app, [&] { return Sent("set_avatar") == 1; }));
    EXPECT_EQ(Params("set_avatar")[0].GetUtfString("avatar"), model::AvatarLink("cahe"));

    std::string changed;
    auto h = ChangeAvatar::onChanged.Add([&](const std::string& what, const std::string& value) { changed = what + "=" + value; });
    platform::typed::Object ok;
    ok.PutInt("message_code", 1).PutUtfString("avatar", model::AvatarLink("cahe"));
    // The test plays the server's part here. onChanged is what signals that the answer was
    // handled, and the account's link is compared after it.
    game.Push(platform::wire::ExtensionResponse("res_set_avatar", ok, TestPeer::kLobbyId));
    ASSERT_TRUE(StepUntil(app, [&] { return !changed.empty(); }));
    EXPECT_EQ(changed, "avatar=" + model::AvatarLink("cahe"));
    EXPECT_EQ(UserManager::AvatarLink, model::AvatarLink("cahe"));

    platform::typed::Object refused;
    refused.PutInt("message_code", 0).PutUtfString("message", "This avatar is not available.");
    game.Push(platform::wire::ExtensionResponse("res_set_avatar", refused, TestPeer::kLobbyId));
    ASSERT_TRUE(StepUntil(app, [&] { return BoxShown(); }));
    EXPECT_EQ(BoxText(), "This avatar is not available.");
    // The link was already "cahe", so this shows that a refusal leaves the accepted link alone.
    EXPECT_EQ(UserManager::AvatarLink, model::AvatarLink("cahe"));
    ChangeAvatar::onChanged.Remove(h);

    // Something that is not a choice changes nothing and asks nothing.
    profile->PickAvatar("http://elsewhere.example/x.png");
    // Waits out a possible late command; the 1 below is still the choice of "cahe" made earlier.
    for (int i = 0; i < 20; ++i) app.Step(0.01);
    EXPECT_EQ(Sent("set_avatar"), 1);
}

}  // namespace
