/*
 * Makes live pop-ups from a template. Both Instantiate methods copy the template through MakeCopy,
 * fill in the copy's texts and bind its buttons, with the closing action added last. From then on
 * the copy looks after itself: a press on either button destroys it, while the template stays for
 * further use.
 */
#include "client/ui/PopupMessageBox.h"

#include "engine/anim/Animator.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <cctype>

namespace finshot {

namespace {

// True for an empty string too. The character is taken as unsigned because isspace is undefined
// for negative values other than EOF.
bool Blank(const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

}  // namespace

void PopupMessageBox::Awake() {
    if (auto* animator = GetComponent<engine::anim::Animator>()) animator->Play("PopUp");
}

void PopupMessageBox::RemapReferences(const engine::CloneMap& map) {
    map.Remap(OKButton);
    map.Remap(CancelButton);
    map.Remap(TitleText);
    map.Remap(ContentText);
}

PopupMessageBox* PopupMessageBox::MakeCopy() {
    PopupMessageBox* copy = engine::Instantiate(*this, gameObject().parent());
    if (!copy) return nullptr;
    // The template may be kept hidden, so the copy is switched on explicitly.
    copy->gameObject().SetActive(true);
    return copy;
}

void PopupMessageBox::CloseOnPress() {
    // Last in line: whatever a button does runs first, then the copy goes.
    if (OKButton) OKButton->onClick.Add([this] { Close(); });
    if (CancelButton) CancelButton->onClick.Add([this] { Close(); });
}

PopupMessageBox* PopupMessageBox::InstantiateWithMessage(const std::string& message) {
    PopupMessageBox* copy = MakeCopy();
    if (!copy) return nullptr;
    if (copy->ContentText) copy->ContentText->SetText(message);
    copy->CloseOnPress();
    return copy;
}

PopupMessageBox* PopupMessageBox::InstantiateWithInfo(const MessageBoxEvent& evt) {
    PopupMessageBox* copy = MakeCopy();
    if (!copy) return nullptr;
    // A blank title or content leaves the template's own text in place.
    if (copy->TitleText && !Blank(evt.Title)) copy->TitleText->SetText(evt.Title);
    if (copy->ContentText && !Blank(evt.Content)) copy->ContentText->SetText(evt.Content);
    // An empty action is not bound; the button then still closes the copy.
    if (copy->OKButton && evt.OKEvent) copy->OKButton->onClick.Add(evt.OKEvent);
    if (copy->CancelButton && evt.CancelEvent) copy->CancelButton->onClick.Add(evt.CancelEvent);
    copy->CloseOnPress();
    return copy;
}

void PopupMessageBox::Close() { engine::Destroy(&gameObject()); }

}  // namespace finshot
