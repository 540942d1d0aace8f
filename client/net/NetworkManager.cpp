/*
 * Puts avatars into images, from the built-in resources or by download. A name found in the
 * default list is loaded and sized at once; any other link is completed to a full address and
 * fetched in a routine. When loading, downloading or decoding fails, the image keeps the picture
 * it had.
 */
#include "client/net/NetworkManager.h"

#include "client/core/KeepFirst.h"
#include "client/core/Network.h"
#include "client/net/WebRequests.h"
#include "engine/app/App.h"
#include "engine/object/GameObject.h"
#include "engine/picture/PictureDecoder.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "platform/log/Log.h"

#include <memory>

namespace finshot {

void NetworkManager::Awake() {
    KeepFirst(instance, *this);
}

void NetworkManager::OnDestroy() {
    // Only the registered manager clears the slot, so destroying a surplus one leaves the instance
    // in place.
    if (instance == this) instance = nullptr;
}

void NetworkManager::GetImage(const std::string& url, engine::ui::Image* image) {
    if (!image) return;
    // The empty name is excluded first because a search for an empty string succeeds in any text.
    if (!url.empty() && _listAvaDefault.find(url) != std::string::npos) {
        auto sprite = engine::App::Current().resources().LoadSprite("avatar/" + url);
        if (!sprite) {
            log::Warn("no built-in avatar '{}'", url);
            return;
        }
        image->sprite = sprite;
        image->preserveAspect = false;
        if (auto* rect = image->GetComponent<engine::ui::RectTransform>())
            rect->SetSize({static_cast<float>(sprite->width), static_cast<float>(sprite->height)});
        return;
    }
    StartRoutine(Download(PictureUrl(url), engine::Ref<engine::ui::Image>(image)));
}

std::string NetworkManager::PictureUrl(const std::string& link) {
    if (!link.starts_with("/")) return link;
    const std::string api = Network::Server();
    const auto scheme = api.find("://");
    if (scheme == std::string::npos) return link;
    return api.substr(0, api.find('/', scheme + 3)) + link;
}

engine::Routine NetworkManager::Download(std::string url, engine::Ref<engine::ui::Image> image) {
    WebRequests::EnsurePolled();
    std::unique_ptr<platform::http::WebRequest> request = WebRequests::Client().Get(url);
    request->Send();
    // The request lives in the routine's own frame, so the reference stays valid across the waits.
    co_await engine::WaitUntil([&request] { return request->IsDone(); });
    if (request->Failed() || request->Text().empty()) {
        log::Debug("avatar download failed: {} ({})", url, request->Error());
        co_return;
    }
    if (!image) co_return;  // the seat went away meanwhile
    auto decoded = engine::DecodePicture(request->Text(), url);
    // The decoder yields either a sprite or the reason it could not make one.
    if (auto* why = std::get_if<std::string>(&decoded)) {
        log::Warn("avatar {} not shown: {}", url, *why);
        co_return;
    }
    image->sprite = std::get<engine::SpritePtr>(decoded);
    image->preserveAspect = true;
    if (auto* rect = image->GetComponent<engine::ui::RectTransform>()) rect->SetPivot({0.5f, 0.5f});
}

}  // namespace finshot
