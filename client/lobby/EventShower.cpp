/*
 * Turns the pushed "events" string into clickable rows and shows the selected entry's text and
 * picture. GetEvent parses the list, rebuilds the rows, selects the first entry and raises
 * onListed. A click on a row goes through the same PickEvent and ShowPicture pair as that first
 * selection. EventWatchAds is separate: it labels the video offer and starts a video, or tells the
 * player there is none.
 */
#include "client/lobby/EventShower.h"

#include "client/core/Global.h"
#include "client/lobby/ApiReply.h"
#include "client/lobby/MenuFeatures.h"
#include "client/net/NetworkManager.h"
#include "client/net/owners/ICatalogueStore.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "platform/log/Log.h"
#include "platform/typed/Array.h"
#include "platform/typed/JsonError.h"

namespace finshot {

namespace {

}  // namespace

void EventShower::Awake() {
    Instance = this;
    IEvents::Instance.Set(this, gameObject());
}

void EventShower::OnDestroy() {
    if (Instance == this) Instance = nullptr;
    IEvents::Instance.Clear(this);
}

void EventShower::GetEvent(const platform::typed::Object& obj) {
    if (contentText) contentText->SetText("");
    // Entries are collected in a local list, so an error halfway through leaves items_ and the
    // rows untouched. Inside the class, plain EventItem means the row template member, hence the
    // qualified name for the struct.
    std::vector<finshot::EventItem> items;
    try {
        const auto list = platform::typed::Array::FromJson(obj.GetUtfString("events"));
        for (std::size_t i = 0; i < list.Size(); ++i) {
            const platform::typed::Object& e = list.GetObject(i);
            items.push_back({e.GetUtfString("content"), e.GetUtfString("title"), e.GetUtfString("linkimage")});
        }
    } catch (const platform::typed::JsonError& e) {
        log::Warn("news: the events are not a JSON list: {}", e.what());
        return;  // the list stays as it was
    }
    items_ = std::move(items);
    if (!items_.empty() && EventPanel) EventPanel->SetActive(true);
    // Counting upwards works only while Destroy leaves the child list as it is; if children went
    // at once, every second row would be skipped. Rows on their way out can thus still be listed
    // when PickEvent runs below.
    if (EventContainer)
        for (std::size_t i = 0; i < EventContainer->childCount(); ++i) engine::Destroy(EventContainer->child(i));
    engine::Ref<EventShower> self(this);
    for (const finshot::EventItem& entry : items_) {
        if (!EventItem || !EventContainer) break;
        engine::GameObject* row = engine::Instantiate(*EventItem, EventContainer);
        row->SetActive(true);
        row->transform().SetLocalScale({1, 1, 1});
        if (auto* title = engine::FindComponent<engine::ui::Text>(row, "title")) title->SetText(entry.title);
        // PickEvent finds the row to highlight by this name, so two entries with the same title
        // light up together.
        row->SetName(entry.title);
        // The handler holds its own copy of the entry, because a later push replaces items_, and a
        // Ref to the panel, which it tests in case the panel is gone by the time of the click.
        if (auto* button = row->GetComponent<engine::ui::Button>())
            button->onClick.Add([self, entry] {
                if (!self) return;
                self->PickEvent(entry.title, entry.content);
                self->ShowPicture(entry.linkimage);
            });
    }
    if (!items_.empty()) {
        PickEvent(items_.front().title, items_.front().content);
        ShowPicture(items_.front().linkimage);
    } else {
        // An empty link hides the picture left from the previous list.
        ShowPicture("");
    }
    // Raised last, when rows and selection are in place. An empty list reports 0; a list that
    // failed to parse reports nothing.
    onListed(static_cast<int>(items_.size()));
}

void EventShower::PickEvent(const std::string& _nameEvent, const std::string& _content) {
    if (EventContainer)
        for (std::size_t i = 0; i < EventContainer->childCount(); ++i) {
            engine::GameObject* row = EventContainer->child(i);
            // Rows of the previous list may still be children here; they are not worth
            // recolouring.
            if (row->IsDestroying()) continue;
            if (auto* background = engine::FindComponent<engine::ui::Image>(row, "background")) background->color = row->name() == _nameEvent ? clickOn : clickOff;
        }
    ShowContent(_content);
}

void EventShower::ShowContent(const std::string& _content) {
    if (contentText) contentText->SetText(_content);
}

void EventShower::ShowPicture(const std::string& link) {
    if (!contentImage) return;
    // The image is hidden for an entry without a picture, so the previous entry's does not stay
    // beside the new text.
    contentImage->gameObject().SetActive(!link.empty());
    if (link.empty()) return;
    if (NetworkManager::instance)
        NetworkManager::instance->GetImage(link, contentImage);
    else
        log::Warn("news: no network manager to fetch {}", link);
}

void EventShower::CloseEvent() {
    if (EventPanel) EventPanel->SetActive(false);
}

void EventShower::OpenEvent() {
    if (EventPanel) EventPanel->SetActive(true);
}

void EventWatchAds::Start() {
    const ICatalogueStore* store = ICatalogueStore::Instance.Get();
    // Without a registered store the label falls back to 2000.
    if (txt_gem) txt_gem->SetText("+" + Global::CoinToString(store ? store->gem_reward : 2000));
}

void EventWatchAds::ShowAdsGetGem() {
    if (auto* ads = IMenuAds::Instance.Get())
        ads->ShowRewardAd();
    else
        lobby::ShowMessage(EventTexts::noVideo());
}

}  // namespace finshot
