#pragma once
// The news panel: the events and announcements the game server pushes, a title per row, a
// text pane and the picture of the selected entry. Opens by itself when news arrive.
#include "client/core/Texts.h"
#include "client/net/owners/ILobbyFeatures.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/object/Component.h"

#include <string>
#include <vector>

namespace engine {
class GameObject;
namespace ui {
class Image;
class Text;
}  // namespace ui
}  // namespace engine

namespace finshot {

// One entry of the pushed list.
struct EventItem {
    std::string content;
    std::string title;
    std::string linkimage;
};

class EventShower : public engine::Component, public IEvents {
public:
    static inline EventShower* Instance = nullptr;
    // After each push: how many entries it listed.
    static inline engine::Event<int> onListed;

    engine::GameObject* EventItem = nullptr;  // row template: child 0 background image, child 1 title text
    engine::GameObject* EventContainer = nullptr;
    engine::GameObject* EventPanel = nullptr;
    engine::ui::Text* contentText = nullptr;
    engine::ui::Image* contentImage = nullptr;  // the selected entry's picture
    engine::Color clickOn{1, 0.85f, 0.4f, 1};
    engine::Color clickOff{1, 1, 1, 1};

    void Awake() override;
    void OnDestroy() override;

    void GetEvent(const platform::typed::Object& obj) override;
    void PickEvent(const std::string& _nameEvent, const std::string& _content);
    void ShowContent(const std::string& _content);
    void ShowPicture(const std::string& link);
    void CloseEvent();
    void OpenEvent();

    const std::vector<finshot::EventItem>& items() const { return items_; }

private:
    std::vector<finshot::EventItem> items_;
};

// The rewarded-video offer beside the news: shows what it pays and starts a video.
class EventWatchAds : public engine::Component {
public:
    engine::ui::Text* txt_gem = nullptr;

    void Start() override;
    void ShowAdsGetGem();
};

struct EventTexts {
    static std::string noVideo() { return Tr("No video is available right now. Please try again later."); }
};

}  // namespace finshot
