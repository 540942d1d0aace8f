/*
 * Fills one mailbox row from the server's data and handles clicks on it. Init copies the fields,
 * draws the icon and hooks the row's button to OnClick, which reports a first reading and hands
 * the mail to the Inbox. Each Init adds another listener, so it is meant to run once per row.
 */
#include "client/lobby/MailItem.h"

#include "client/lobby/ApiReply.h"
#include "client/lobby/Inbox.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <algorithm>

namespace finshot {

namespace {

void SetChildText(engine::GameObject& row, std::size_t index, const std::string& text) {
    if (row.childCount() <= index) return;
    if (auto* label = row.child(index)->GetComponent<engine::ui::Text>()) label->SetText(text);
}

}  // namespace

void MailItem::Init(const platform::typed::Object& obj) {
    id = obj.GetText("mailid");
    title = obj.GetText("title");
    date = obj.GetText("datecreate");
    content = obj.GetText("content");
    state = obj.GetInt("state");
    ShowIcon();
    SetChildText(gameObject(), 1, title);
    SetChildText(gameObject(), 2, date);
    if (auto* button = gameObject().GetComponent<engine::ui::Button>()) {
        engine::Ref<MailItem> self(this);
        // The listener checks a Ref instead of using a bare pointer, so a click that outlives the
        // row does nothing.
        button->onClick.Add([self] {
            if (self) self->OnClick();
        });
    }
    gameObject().SetName(id);
}

void MailItem::ShowIcon() {
    if (!mailImg) return;
    mailImg->sprite = Unread() ? closeMail : openMail;
    // The picture's own size, shrunk to stay inside its row.
    constexpr float kLargest = 44;
    if (mailImg->sprite)
        if (auto* rect = mailImg->GetComponent<engine::ui::RectTransform>()) {
            const float w = static_cast<float>(mailImg->sprite->width), h = static_cast<float>(mailImg->sprite->height);
            // An 88 by 44 picture gets scale 0.5 and becomes 44 by 22. The 1.0 keeps small
            // pictures from growing, and a zero side is kept out of the division.
            const float scale = std::min({1.0f, w > 0 ? kLargest / w : 1.0f, h > 0 ? kLargest / h : 1.0f});
            rect->SetSize({w * scale, h * scale});
        }
}

void MailItem::OnClick() {
    if (Unread()) {
        lobby::PostApi("BehindLogin", {{"method", "readmail"}, {"mailid", id}}, [](const platform::typed::Object&) {
            if (Inbox::Instance) Inbox::Instance->RefreshInbox();
        });
        // Set without waiting for the reply, so a second click sends no second readmail.
        state = 1;
        ShowIcon();
    }
    if (Inbox::Instance) Inbox::Instance->PickMail(id, content);
}

}  // namespace finshot
