/*
 * Fills the emoji and phrase pickers at start by cloning a template for each entry, and turns
 * picks and typed text into public chat sends. Outgoing lines go through Send, and sending adds
 * nothing to the list here: showLobbyMessage does that when ShowChatOverSeat hands it a line
 * received from the server. The same listener starts ActiveInactive for the bubble over a seat.
 * The line list gives way to an open picker, so the picker handlers here end their panel changes
 * with FollowPickers.
 */
#include "client/shooting/MessageController.h"

#include "client/art/SkillArt.h"
#include "client/net/SFSManager.h"
#include "engine/app/App.h"
#include "engine/app/Time.h"
#include "engine/core/Resources.h"
#include "engine/object/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace finshot {

namespace {

// Keeps the copy's x and y but fixes its scale and z. It is switched on explicitly because a
// template may be kept inactive, and its copy has to show either way.
void Place(engine::GameObject* copy) {
    copy->transform().SetLocalScale({1, 1, 1});
    const engine::Vec3 p = copy->transform().localPosition();
    copy->transform().SetLocalPosition({p.x, p.y, 1});
    copy->SetActive(true);
}

void Toggle(engine::GameObject* go) {
    if (go) go->SetActive(!go->activeSelf());
}

void Hide(engine::GameObject* go) {
    if (go) go->SetActive(false);
}

void Send(const std::string& content, const std::string& emo) {
    if (SFSManager::instance) SFSManager::instance->SendPublicChat(content, emo);
}

}  // namespace

// Only the opening bracket is broken up, since a tag cannot start without one. Three bytes follow
// each bracket, so a three-byte bold tag comes out as six; the result is meant for display, not
// for comparing with the original.
std::string EscapeChatMarkup(const std::string& text) {
    // A zero-width joiner after '<' keeps the label from reading a tag.
    std::string out;
    for (char c : text) {
        out += c;
        if (c == '<') out += "\xe2\x80\x8b";
    }
    return out;
}

void MessageController::Awake() { instance = this; }

void MessageController::OnDestroy() {
    // If another controller has registered itself in the meantime, its registration must survive
    // this one's destruction.
    if (instance.Get() == this) instance = nullptr;
}

void MessageController::Start() {
    SetEmotions();
    SetQuickChat();
}

void MessageController::RemapReferences(const engine::CloneMap& map) {
    for (auto* r : {&chatBox, &emoEntry, &emoContainer, &emoPanel, &quickChatEntry, &quickChatContainer, &quickChatPanel,
                    &textArea, &emoText, &plainText})
        map.Remap(*r);
    map.Remap(inputField);
}

// A name whose picture does not load gets no button. Earlier copies are not removed, so a second
// call would add a second set.
void MessageController::SetEmotions() {
    if (!emoEntry || !emoContainer) return;
    auto& resources = engine::App::Current().resources();
    for (const std::string& name : art::EmojiNames()) {
        const engine::SpritePtr picture = resources.LoadSprite(std::string(kEmojiGroup) + name);
        if (!picture) continue;
        engine::GameObject* copy = engine::Instantiate(*emoEntry, emoContainer.Get());
        copy->SetName(name);
        Place(copy);
        if (auto* image = copy->GetComponent<engine::ui::Image>()) image->sprite = picture;
        // The handler holds its own copy of the name, because it runs long after the loop variable
        // is gone.
        if (auto* button = copy->GetComponent<engine::ui::Button>())
            button->onClick.Add([this, name] {
                // The panel must be hidden before FollowPickers reads its state, or the lines
                // would stay hidden after the pick.
                Hide(emoPanel.Get());
                FollowPickers();
                ChooseQuickChat("<sprite name=\"" + name + "\">", "true");
            });
    }
}

void MessageController::SetQuickChat() {
    if (!quickChatEntry || !quickChatContainer) return;
    for (std::size_t i = 0; i < quickChats.size(); ++i) {
        // Translated once, here, and captured by the handler, so the label and the text sent are
        // the same string.
        const std::string phrase = Tr(quickChats[i]);
        engine::GameObject* copy = engine::Instantiate(*quickChatEntry, quickChatContainer.Get());
        copy->SetName("quickChat" + std::to_string(i + 1));
        Place(copy);
        if (copy->childCount() > 0)
            if (auto* text = copy->child(0)->GetComponent<engine::ui::Text>()) text->SetText(phrase);
        if (auto* button = copy->GetComponent<engine::ui::Button>())
            button->onClick.Add([this, phrase] {
                Hide(quickChatPanel.Get());
                FollowPickers();
                ChooseQuickChat(phrase, "false");
            });
    }
}

void MessageController::OpenChatBox() {
    if (chatBox) chatBox->SetActive(true);
}

void MessageController::CloseButton() { Hide(chatBox.Get()); }

// Closes the other picker before toggling its own, so the two are not open together; pressing the
// button again brings the lines back.
void MessageController::QuickChatButton() {
    Hide(emoPanel.Get());
    Toggle(quickChatPanel.Get());
    FollowPickers();
}

void MessageController::EmoButton() {
    Toggle(emoPanel.Get());
    Hide(quickChatPanel.Get());
    FollowPickers();
}

void MessageController::FollowPickers() {
    // A picker opens where the lines are: the lines step aside while it is shown.
    engine::GameObject* pane = textArea ? textArea->parent() : nullptr;
    // A missing panel counts as closed, so an incomplete layout still shows the lines.
    const bool picking = (quickChatPanel && quickChatPanel->activeSelf()) || (emoPanel && emoPanel->activeSelf());
    if (pane) pane->SetActive(!picking);
}

void MessageController::SendButton() {
    if (!inputField || inputField->text().empty()) return;
    Send(inputField->text(), "false");
    inputField->SetText("");
}

void MessageController::ChooseQuickChat(const std::string& mess, const std::string& isEmo) { Send(mess, isEmo); }

// Clones the emoji or the text template into the chat area and returns the copy, which the caller
// uses to find and trim the list. Null means the template or the area is not set. Only the exact
// string "true" selects the emoji form.
engine::GameObject* MessageController::showLobbyMessage(const std::string& uname, const std::string& message,
                                                        const std::string& isEmo) {
    const bool emo = isEmo == "true";
    engine::GameObject* entry = emo ? emoText.Get() : plainText.Get();
    if (!entry || !textArea) return nullptr;
    engine::GameObject* copy = engine::Instantiate(*entry, textArea.Get());
    Place(copy);
    const std::string name = EscapeChatMarkup(uname);
    // In the line's own size: larger markup would not fit the line. The emoji is one of ours.
    const std::string line = emo ? "<color=" + colorCodes[0] + ">" + name + ":</color> <size=36>" + message + "</size>"
                                 : "<color=" + colorCodes[0] + ">" + name + ":</color> " + EscapeChatMarkup(message);
    if (auto* text = copy->GetComponent<engine::ui::Text>()) text->SetText(line);
    return copy;
}

// The countdown lives in chatTimes, not in the routine, so it belongs to the slot. Valid slots are
// 0 to 3; another index, or an empty `ga`, ends the routine before anything is shown.
engine::Routine MessageController::ActiveInactive(engine::Ref<engine::GameObject> ga, int slotIndex) {
    if (!ga || slotIndex < 0 || static_cast<std::size_t>(slotIndex) >= chatTimes.size()) co_return;
    float& left = chatTimes[static_cast<std::size_t>(slotIndex)];
    left = 2.0f;
    // Switching off and on again makes a bubble that is already showing start afresh for the new
    // line.
    ga->SetActive(false);
    ga->SetActive(true);
    // Zero still counts as time left: with frames of 0.5 s the 2 s run down to 0 after four
    // frames, and the fifth ends the wait.
    while (left >= 0) {
        co_await engine::NextFrame();
        left -= engine::Time::deltaTime();
    }
    // Checked again because the object may have been destroyed during the wait.
    if (ga) ga->SetActive(false);
}

}  // namespace finshot
