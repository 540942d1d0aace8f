#pragma once
// Templates and pictures by path ("Prefabs/Fishes/rua", "avatar/caduoi"), filled at start-up.
#include "engine/core/Sprite.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace engine {

class GameObject;
namespace audio {
struct AudioClip;
}

class Resources {
public:
    Resources();
    ~Resources();
    Resources(const Resources&) = delete;
    Resources& operator=(const Resources&) = delete;

    // The builder runs once, on first load, and makes the template object.
    void RegisterTemplate(const std::string& path, std::function<std::unique_ptr<GameObject>()> builder);
    void RegisterTemplate(const std::string& path, std::unique_ptr<GameObject> object);
    // The template at path (never part of a scene), or nullptr with a log line.
    GameObject* LoadTemplate(const std::string& path);
    bool HasTemplate(const std::string& path) const;

    void RegisterSprite(const std::string& path, SpritePtr sprite);
    // A picture made on its first load (pictures painted in code cost time at start-up).
    void RegisterSprite(const std::string& path, std::function<SpritePtr()> painter);
    SpritePtr LoadSprite(const std::string& path) const;
    bool HasSprite(const std::string& path) const;

    // Sounds by path ("Sounds/buttonClick"). A missing clip is not an error here: callers
    // decide whether silence is worth a log line.
    void RegisterClip(const std::string& path, std::shared_ptr<const audio::AudioClip> clip);
    std::shared_ptr<const audio::AudioClip> LoadClip(const std::string& path) const;
    bool HasClip(const std::string& path) const;

private:
    struct TemplateEntry;
    std::map<std::string, std::unique_ptr<TemplateEntry>> templates_;
    struct SpriteEntry {
        SpritePtr sprite;
        std::function<SpritePtr()> painter;  // cleared once it has run
    };
    // Loading paints a lazy picture, which does not change what the collection holds.
    mutable std::map<std::string, SpriteEntry> sprites_;
    std::map<std::string, std::shared_ptr<const audio::AudioClip>> clips_;
};

}  // namespace engine
