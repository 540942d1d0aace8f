#pragma once
// A pop-up template that UI bindings copy with a message or a MessageBoxEvent. A copy
// removes itself when either of its buttons is pressed, after the bound action.
#include "client/ui/MessageBoxEvent.h"
#include "engine/object/Component.h"

#include <string>

namespace engine::ui {
class Button;
class Text;
}  // namespace engine::ui

namespace finshot {

class PopupMessageBox : public engine::Component {
public:
    engine::ui::Button* OKButton = nullptr;
    engine::ui::Button* CancelButton = nullptr;
    engine::ui::Text* TitleText = nullptr;
    engine::ui::Text* ContentText = nullptr;

    // Plays "PopUp" on the object's animator, when it has one.
    void Awake() override;
    void RemapReferences(const engine::CloneMap& map) override;

    // Copies sit beside the template, under the same parent.
    PopupMessageBox* InstantiateWithMessage(const std::string& message);
    PopupMessageBox* InstantiateWithInfo(const MessageBoxEvent& evt);
    void Close();

private:
    PopupMessageBox* MakeCopy();
    void CloseOnPress();
};

}  // namespace finshot
