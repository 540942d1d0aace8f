#include "client/ui/LoadLevel.h"

#include "client/core/GlobalData.h"
#include "client/core/KeepFirst.h"
#include "client/core/PlatformHooks.h"
#include "client/core/Texts.h"
#include "client/ui/MessageBox.h"
#include "engine/app/App.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "platform/log/Log.h"

namespace finshot {

void LoadLevel::Awake() {
    KeepFirst(Instance, *this);
}

void LoadLevel::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void LoadLevel::ShowLoadingPanel(const std::string& _sceneName, const std::string& _content) {
    if (loadingPanel) loadingPanel->SetActive(true);
    ShowTextLoading(_content);
    // A newer load replaces the one in progress; the old one would never finish.
    if (loading_) StopRoutine(loading_);
    loading_ = StartRoutine(Load(_sceneName));
}

void LoadLevel::HideLoadingPanel() {
    if (loadingPanel) loadingPanel->SetActive(false);
}

void LoadLevel::ShowTextLoading(const std::string& _content) {
    if (content) content->SetText(_content);
}

void LoadLevel::SetProgress(float value) {
    if (progressBar) progressBar->SetValue(value);
    if (slide) slide->SetFillAmount(value);
}

engine::Routine LoadLevel::Load(std::string sceneName) {
    isShowAds = true;
    if (progressBar) progressBar->gameObject().SetActive(true);
    SetProgress(0);
    auto load = engine::App::Current().scenes().LoadSceneAsync(sceneName);
    if (!load) {
        // A scene this build does not have: say so and give the screen back, never a panel
        // that waits for good.
        log::Warn("scene '{}' is not in this build", sceneName);
        HideLoadingPanel();
        if (MessageBox::instance) MessageBox::instance->Show(Tr("This game is not available."));
        co_return;
    }
    while (!load->isDone) {
        if (isShowAds) {
            isShowAds = false;
            if (sceneName == GlobalData::sceneArena || sceneName == GlobalData::scenePlayCoin ||
                sceneName == GlobalData::scenePlayGem) {
                if (PlatformHooks::ShowInterstitialAd) PlatformHooks::ShowInterstitialAd();
            }
        }
        // Background loads stop at 0.9 until the switch, so 0.9 is a full bar.
        SetProgress(load->progress / 0.9f);
        co_await engine::NextFrame();
    }
}

}  // namespace finshot
