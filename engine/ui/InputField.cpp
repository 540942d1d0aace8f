/*
 * Holds the edited string of a text entry and keeps its two labels in step with it. Typed
 * characters and deletions end in SetText, which cuts to the limit, refreshes the labels and
 * raises onValueChanged. Focus is not stored here: the input system knows the focused field, and
 * isFocused asks it each time.
 */
#include "engine/ui/InputField.h"

#include "engine/app/App.h"
#include "engine/input/Input.h"
#include "engine/ui/Utf8.h"

namespace engine::ui {

std::string InputField::Limit(std::string text) const {
    if (characterLimit > 0) text = std::string(utf8::Prefix(text, static_cast<std::size_t>(characterLimit)));
    return text;
}

void InputField::SetText(std::string text) {
    text = Limit(std::move(text));
    // Compared after the cut: with a limit of 3 and "abc" held, setting "abcd" changes nothing and
    // raises no event.
    if (text == text_) return;
    text_ = std::move(text);
    UpdateLabels();
    onValueChanged.Invoke(text_);
}

void InputField::SetTextWithoutNotify(std::string text) {
    text_ = Limit(std::move(text));
    UpdateLabels();
}

void InputField::SetPlaceholder(std::string text) {
    placeholder_ = std::move(text);
    UpdateLabels();
}

std::string InputField::displayText() const {
    if (contentType == ContentType::Password) return std::string(utf8::Length(text_), '*');
    return text_;
}

void InputField::UpdateLabels() {
    if (Text* t = textComponent.Get()) t->SetText(displayText());
    if (Text* p = placeholderComponent.Get()) {
        p->SetText(placeholder_);
        p->gameObject().SetActive(text_.empty());
    }
}

bool InputField::isFocused() const {
    App* app = App::CurrentOrNull();
    input::Input* in = app ? input::Input::Find(*app) : nullptr;
    return in && in->focusedField() == this;
}

void InputField::ActivateInputField() {
    if (!IsInteractable() || isFocused()) return;
    input::Input& in = input::Input::Of(App::Current());
    // Must come before the focus moves: a field that has already lost it returns early and would
    // never raise onEndEdit.
    if (InputField* other = in.focusedField()) other->DeactivateInputField();
    in.SetFocus(this);
}

void InputField::DeactivateInputField() {
    if (!isFocused()) return;
    input::Input::Of(App::Current()).SetFocus(nullptr);
    onEndEdit.Invoke(text_);
}

void InputField::AppendTypedText(std::string_view typed) {
    std::string add;
    for (char c : typed)
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) add += c;  // one line, no control codes
    if (characterLimit > 0) {
        std::size_t have = utf8::Length(text_);
        // With a limit of 5 and 3 characters held, room is 2. Text already at or over the limit
        // gives 0, as the unsigned subtraction would wrap.
        std::size_t room = have >= static_cast<std::size_t>(characterLimit) ? 0 : characterLimit - have;
        add = std::string(utf8::Prefix(add, room));
    }
    if (add.empty()) return;
    SetText(text_ + add);
}

void InputField::DeleteBackward() {
    if (text_.empty()) return;
    std::string t = text_;
    utf8::PopBack(t);
    SetText(std::move(t));
}

void InputField::OnPointerDown(input::PointerEventData& data) {
    Selectable::OnPointerDown(data);
    ActivateInputField();
}

void InputField::OnDisable() {
    Selectable::OnDisable();
    // A field that disappears mid-edit just loses the keyboard; its screen is going away.
    if (isFocused()) input::Input::Of(App::Current()).SetFocus(nullptr);
}

}  // namespace engine::ui
