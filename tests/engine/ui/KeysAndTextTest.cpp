/*
 * Queues keys, text and taps by hand and checks what reaches the focused InputField and what is
 * left for the screen. Queued events take effect in App::Step, in the order they were queued. A
 * focused field gets the text and uses up Return and the back key, so the game does not see those
 * presses. Enter, a press elsewhere and the back key end an edit and report it; hiding the field
 * only drops the focus.
 */
#include "UiFixture.h"

#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"

using namespace engine;
using input::Key;
using uitest::UiFixture;
using Strings = std::vector<std::string>;

namespace {

class KeysAndText : public UiFixture {
protected:
    ui::InputField* Field(const std::string& name, float x, float y) {
        auto* go = ImageAt(name, x, y, 300, 60);
        auto* f = go->AddComponent<ui::InputField>();
        f->textComponent = Element(name + "Text", x, y, 300, 60, go)->AddComponent<ui::Text>();
        f->placeholderComponent = Element(name + "Hint", x, y, 300, 60, go)->AddComponent<ui::Text>();
        // The name is captured by value because the handler outlives this call. Each entry reads
        // name:text, and all fields share one list, so the order of endings between fields shows
        // too.
        f->onEndEdit.Add([this, name](std::string text) { ended.push_back(name + ":" + text); });
        return f;
    }
    Strings ended;
};

TEST_F(KeysAndText, BackKeyIsAnEventAndAQueryForThatFrameOnly) {
    int backs = 0;
    input().onBackKey.Add([&] { ++backs; });
    input().QueueKeyDown(Key::Back);
    app.Step(0.02);
    EXPECT_EQ(backs, 1);
    // Escape and Back are the same key to the queries.
    EXPECT_TRUE(input().GetKeyDown(Key::Escape));
    EXPECT_TRUE(input().GetKey(Key::Back));

    input().QueueKeyDown(Key::Back);  // auto-repeat while held
    app.Step(0.02);
    // A second down without an up between them is no new press: the query stays false and the
    // event does not fire again.
    EXPECT_FALSE(input().GetKeyDown(Key::Back));
    EXPECT_EQ(backs, 1);

    input().QueueKeyUp(Key::Back);
    app.Step(0.02);
    EXPECT_TRUE(input().GetKeyUp(Key::Back));
    EXPECT_FALSE(input().GetKey(Key::Back));
    app.Step(0.02);
    EXPECT_FALSE(input().GetKeyUp(Key::Back));

    input().QueueKeyPress(Key::Back);  // down and up inside one frame still counts
    app.Step(0.02);
    EXPECT_TRUE(input().GetKeyDown(Key::Back));
    EXPECT_EQ(backs, 2);
}

TEST_F(KeysAndText, TypingGoesToTheTappedFieldAndEnterEndsTheEdit) {
    ui::InputField* name = Field("name", 100, 400);
    ui::InputField* pass = Field("pass", 100, 300);
    pass->contentType = ui::ContentType::Password;
    name->SetPlaceholder("User name");
    Strings changes;
    name->onValueChanged.Add([&](std::string t) { changes.push_back(t); });
    app.Step(0.02);
    EXPECT_TRUE(name->placeholderComponent->gameObject().activeSelf());
    EXPECT_EQ(name->placeholderComponent->text(), "User name");

    input().QueueText("ignored");  // nothing focused yet
    Tap({150, 420});
    EXPECT_TRUE(name->isFocused());
    input().QueueText("ab");
    input().QueueText("c");
    input().QueueKeyPress(Key::Backspace);
    input().QueueText("d");
    app.Step(0.02);
    EXPECT_EQ(name->text(), "abd");
    // Each queued event is applied and reported by itself even within one frame, so the backspace
    // shows up as a second "ab".
    EXPECT_EQ(changes, (Strings{"ab", "abc", "ab", "abd"}));
    EXPECT_FALSE(name->placeholderComponent->gameObject().activeSelf());
    EXPECT_EQ(name->textComponent->text(), "abd");

    // Tapping the other field ends this edit first.
    Tap({150, 320});
    EXPECT_EQ(ended, (Strings{"name:abd"}));
    // The literal is split because a hex escape takes in every hex digit after it, and the c of
    // cret is one.
    input().QueueText("s\xC3\xA9"  "cret");  // six characters, one of them two bytes
    input().QueueKeyPress(Key::Return);
    app.Step(0.02);
    EXPECT_EQ(ended, (Strings{"name:abd", "pass:s\xC3\xA9" "cret"}));
    // The mask has one star per character, six and not seven for the bytes, while the end-of-edit
    // event above still got the plain text.
    EXPECT_EQ(pass->textComponent->text(), "******");
    EXPECT_FALSE(pass->isFocused());
    EXPECT_FALSE(input().GetKeyDown(Key::Return));  // the field used the key
}

TEST_F(KeysAndText, CharacterLimitCountsCharactersAndCutsSetText) {
    ui::InputField* f = Field("code", 100, 100);
    f->characterLimit = 4;
    f->ActivateInputField();
    input().QueueText("\xE1\xBA\xA1" "bcdef");  // a three-byte letter first
    app.Step(0.02);
    // Four characters are kept although they take six bytes; a limit on bytes would have cut
    // sooner.
    EXPECT_EQ(f->text(), "\xE1\xBA\xA1" "bcd");
    input().QueueKeyPress(Key::Backspace);
    input().QueueKeyPress(Key::Backspace);
    input().QueueKeyPress(Key::Backspace);
    app.Step(0.02);
    // Three backspaces remove d, c and b, and the three-byte letter stays whole.
    EXPECT_EQ(f->text(), "\xE1\xBA\xA1");
    f->SetText("123456");
    EXPECT_EQ(f->text(), "1234");
}

TEST_F(KeysAndText, PressingElsewhereOrTheBackKeyEndsTheEdit) {
    ui::InputField* f = Field("answer", 100, 100);
    int backs = 0;
    input().onBackKey.Add([&] { ++backs; });

    Tap({150, 120});
    input().QueueText("42");
    // The text was queued before this press and no step came between, so it must enter the field
    // before the edit ends.
    Tap({900, 600});  // empty screen
    EXPECT_EQ(ended, (Strings{"answer:42"}));
    EXPECT_FALSE(f->isFocused());

    Tap({150, 120});
    Tap({160, 125});  // tapping the focused field again keeps the edit going
    EXPECT_TRUE(f->isFocused());
    input().QueueKeyPress(Key::Back);
    app.Step(0.02);
    // The back key closed the keyboard; the screen did not see a back press.
    EXPECT_EQ(ended, (Strings{"answer:42", "answer:42"}));
    EXPECT_EQ(backs, 0);
    EXPECT_FALSE(input().GetKeyDown(Key::Back));

    // Hiding a field mid-edit drops the focus without an end-of-edit.
    f->ActivateInputField();
    f->gameObject().SetActive(false);
    EXPECT_FALSE(f->isFocused());
    EXPECT_EQ(ended.size(), 2u);
}

TEST_F(KeysAndText, NonInteractableFieldTakesNoFocus) {
    ui::InputField* f = Field("locked", 100, 100);
    f->interactable = false;
    // The tap gives no focus, so the text queued next has no field to go to and is dropped.
    Tap({150, 120});
    input().QueueText("x");
    app.Step(0.02);
    EXPECT_FALSE(f->isFocused());
    EXPECT_EQ(f->text(), "");
}

}  // namespace
