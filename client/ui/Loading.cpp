#include "client/ui/Loading.h"

#include "engine/object/GameObject.h"
#include "platform/log/Log.h"

namespace finshot {

Loading* Loading::instance = nullptr;

void Loading::Awake() {
    if (instance && instance != this) {
        engine::Destroy(&gameObject());
        return;
    }
    instance = this;
    engine::DontDestroyOnLoad(&gameObject());
    if (!loadingPanel) {
        loadingPanel = engine::GameObject::Create("LoadingPanel", &gameObject());
        loadingPanel->SetActive(false);
    }
    if (!notiPanel) notiPanel = engine::GameObject::Create("Notification", &gameObject());
}

void Loading::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void Loading::Show() {
    if (loadingPanel) loadingPanel->SetActive(true);
}

void Loading::Hide() {
    if (loadingPanel) loadingPanel->SetActive(false);
}

bool Loading::IsShowing() const { return loadingPanel && loadingPanel->activeInHierarchy(); }

void Loading::ShowNotification(const std::string& content) {
    log::Debug("content00: {}", content);
    if (!notiPanel) {
        log::Debug("notiPanel is null");
        return;
    }
    // The scrolling strip belongs to the presentation layer; the line waits its turn here.
    listNoti.push_back(content);
}

}  // namespace finshot
