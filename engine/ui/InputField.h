#pragma once
// A one-line text entry. Pressing it takes the keyboard focus; typed text is appended,
// Backspace deletes the last character, Enter or the back key ends the edit, and so does
// pressing anywhere else. Ending an edit raises onEndEdit with the text.
// textComponent shows the text (masked for passwords), placeholderComponent shows the
// placeholder while the text is empty.
#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

#include <string>
#include <string_view>

namespace engine::ui {

enum class ContentType { Standard, Password };

class InputField : public Selectable {
public:
    int characterLimit = 0;  // characters; 0 = no limit
    ContentType contentType = ContentType::Standard;
    Ref<Text> textComponent;
    Ref<Text> placeholderComponent;
    Event<std::string> onValueChanged;
    Event<std::string> onEndEdit;

    const std::string& text() const { return text_; }
    // Cut to characterLimit; raises onValueChanged when the text changed.
    void SetText(std::string text);
    void SetTextWithoutNotify(std::string text);
    const std::string& placeholder() const { return placeholder_; }
    void SetPlaceholder(std::string text);
    // The text as shown: one '*' per character for passwords.
    std::string displayText() const;

    bool isFocused() const;
    // Takes the keyboard focus (ending another field's edit).
    void ActivateInputField();
    void Select() { ActivateInputField(); }
    // Ends the edit: drops the focus and raises onEndEdit. Nothing when not focused.
    void DeactivateInputField();

    // From the input system, for the focused field.
    void AppendTypedText(std::string_view utf8);
    void DeleteBackward();

    void OnPointerDown(input::PointerEventData& data) override;
    void OnEnable() override { UpdateLabels(); }
    void OnDisable() override;
    void LateUpdate() override { UpdateLabels(); }
    void RemapReferences(const CloneMap& map) override {
        map.Remap(textComponent);
        map.Remap(placeholderComponent);
    }

private:
    std::string Limit(std::string text) const;
    void UpdateLabels();
    std::string text_;
    std::string placeholder_;
};

}  // namespace engine::ui
