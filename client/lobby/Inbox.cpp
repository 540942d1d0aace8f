/*
 * Keeps the mail list, the unread counts and the reading pane in step. OpenMail shows the page and
 * posts a request; the reply reaches GetMail, which destroys the old rows, builds new ones and
 * counts the unread mails in the server's data. ShowCount then updates the badges and the label
 * and fires onChanged. RefreshInbox takes the same last step with a count from the existing rows,
 * so it needs no new request.
 */
#include "client/lobby/Inbox.h"

#include "client/core/Texts.h"
#include "client/lobby/ApiReply.h"
#include "client/lobby/MailItem.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"

namespace finshot {

namespace {

void SetActive(engine::GameObject* go, bool active) {
    if (go) go->SetActive(active);
}

void SetText(engine::ui::Text* label, const std::string& text) {
    if (label) label->SetText(text);
}

// The badge's count lives in its child "count".
void SetBadge(engine::GameObject* badge, int count, bool shown) {
    if (!badge) return;
    if (engine::GameObject* number = badge->Find("count"))
        if (auto* label = number->GetComponent<engine::ui::Text>()) label->SetText(std::to_string(count));
    badge->SetActive(shown);
}

std::string UnreadText(int unread) { return Tr("UnRead: {}", unread); }

template <class F>
void ForEachRow(engine::GameObject* container, F&& f) {
    if (!container) return;
    for (std::size_t i = 0; i < container->childCount(); ++i) {
        engine::GameObject* row = container->child(i);
        // Destroyed rows can still be children for a while. Skipping them keeps the old list out
        // of the counts right after GetMail has rebuilt it.
        if (row->IsDestroying()) continue;
        if (auto* item = row->GetComponent<MailItem>()) f(*row, *item);
    }
}

}  // namespace

void Inbox::Awake() {
    Instance = this;
    IMailbox::Instance.Set(this, gameObject());
}

void Inbox::OnDestroy() {
    // Leaves a newer inbox registered when an older one is destroyed.
    if (Instance == this) Instance = nullptr;
    IMailbox::Instance.Clear(this);
}

void Inbox::OpenMail() {
    SetActive(firstMenu, false);
    SetActive(mailPanel, true);
    FetchMail();
}

void Inbox::CloseMail() {
    SetActive(mailPanel, false);
    SetActive(firstMenu, true);
}

void Inbox::FetchMail() {
    lobby::PostApi("BehindLogin", {{"method", "getmailbox"}}, [](const platform::typed::Object& reply) {
        // Looks the inbox up when the reply arrives instead of capturing one, so a page closed
        // down in the meantime is not touched and its replacement gets the mail.
        if (auto* inbox = IMailbox::Instance.Get()) inbox->GetMail(reply.GetArray("list"));
    });
}

void Inbox::GetMail(const platform::typed::Array& arr) {
    // The mail on display may be missing from the new list, so the pane starts out blank.
    SetText(contentTitle, "");
    SetText(contentText, "");
    // Walking forward by index relies on Destroy leaving the child in place for now; if it were
    // removed at once, every second row would be skipped.
    if (mailContainer)
        for (std::size_t i = 0; i < mailContainer->childCount(); ++i) engine::Destroy(mailContainer->child(i));
    int unread = 0;
    for (std::size_t i = 0; i < arr.Size(); ++i) {
        const platform::typed::Object& mail = arr.GetObject(i);
        if (mailItem && mailContainer) {
            engine::GameObject* row = engine::Instantiate(*mailItem, mailContainer);
            row->SetActive(true);
            row->transform().SetLocalScale({1, 1, 1});
            if (auto* item = row->GetComponent<MailItem>()) item->Init(mail);
        }
        // State 0 means unread. Counting the data instead of the rows keeps the number right even
        // without a row template or container.
        if (mail.GetInt("state") == 0) ++unread;
    }
    // An empty list says so rather than showing two bare panes.
    if (emptyNote) emptyNote->SetActive(arr.Size() == 0);
    ShowCount(unread);
}

void Inbox::RefreshInbox() { ShowCount(UnreadCount()); }

void Inbox::ShowCount(int unread) {
    SetBadge(notiMail, unread, unread > 0);
    SetBadge(NotiMailNumber, unread, unread > 0);
    SetText(readMailNum, UnreadText(unread));
    // RowCount passes over rows being destroyed, so listeners get the size of the new list only.
    onChanged(RowCount(), unread);
}

engine::Color Inbox::Tinted(engine::Color tint) const {
    // Starts from the template's colour, not the row's, so picking mails repeatedly does not
    // darken a row further each time. A template channel of 0.5 under a tint of 0.6 gives 0.3.
    auto* image = mailItem ? mailItem->GetComponent<engine::ui::Image>() : nullptr;
    const engine::Color own = image ? image->color : engine::Color::White();
    return {own.r * tint.r, own.g * tint.g, own.b * tint.b, own.a * tint.a};
}

void Inbox::PickMail(const std::string& _nameMail, const std::string& _content) {
    // The row shows as much of the title as fits; the reading pane shows all of it.
    ForEachRow(mailContainer, [&](engine::GameObject& row, MailItem& item) {
        // Rows are recognised by object name. If several share the name, all are highlighted and
        // the last one supplies the title.
        const bool picked = row.name() == _nameMail;
        if (auto* image = row.GetComponent<engine::ui::Image>()) image->color = Tinted(picked ? clickOn : clickOff);
        if (picked) SetText(contentTitle, item.title);
    });
    ShowContent(_content);
}

void Inbox::ShowContent(const std::string& _content) {
    SetText(contentText, _content);
    if (contentView) contentView->SetOffset(0);
}

int Inbox::RowCount() const {
    int rows = 0;
    ForEachRow(mailContainer, [&](engine::GameObject&, MailItem&) { ++rows; });
    return rows;
}

int Inbox::UnreadCount() const {
    int unread = 0;
    // Asks each row for its present state, so changes since the last fetch are counted.
    ForEachRow(mailContainer, [&](engine::GameObject&, MailItem& item) { unread += item.Unread() ? 1 : 0; });
    return unread;
}

}  // namespace finshot
