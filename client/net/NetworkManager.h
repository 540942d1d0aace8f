#pragma once
// The rooms that extension requests go to, and avatar pictures. One per run, kept across
// scene loads; a later copy removes itself when created.
#include "engine/object/Component.h"
#include "engine/routine/Routine.h"
#include "platform/gameclient/Event.h"

#include <optional>
#include <string>

namespace engine::ui {
class Image;
}

namespace finshot {

class NetworkManager : public engine::Component {
public:
    static inline NetworkManager* instance = nullptr;

    // Where room requests go: the lobby, and once a coin or gem room is joined, that room.
    std::optional<platform::gameclient::Room> CurrentRoom;
    std::optional<platform::gameclient::Room> TaixiuRoom;
    std::optional<platform::gameclient::Room> ArenaRoom;
    bool backGame = false;
    bool replayArena = false;
    std::string _listAvaDefault = "caduoi,denlong,nemo,rua,sua";

    void Awake() override;
    void OnDestroy() override;

    // A built-in avatar by name, or a picture downloaded from `url`; on failure the image
    // keeps what it showed.
    void GetImage(const std::string& url, engine::ui::Image* image);

    // A picture link as the server gives it: absolute, or a path from the root of the HTTP
    // API's host ("/pictures/..."), which is where the server serves its pictures.
    static std::string PictureUrl(const std::string& link);

private:
    engine::Routine Download(std::string url, engine::Ref<engine::ui::Image> image);
};

}  // namespace finshot
