/*
 * Keeps templates, sprites and clips in three maps keyed by path. Templates and sprites may be
 * registered ready made or as a function that the first load runs and whose result is kept.
 * Registering a path again replaces its entry. Missing templates and sprites are logged; a missing
 * clip just gives null.
 */
#include "engine/core/Resources.h"

#include "engine/object/GameObject.h"
#include "platform/log/Log.h"

namespace engine {

struct Resources::TemplateEntry {
    std::function<std::unique_ptr<GameObject>()> builder;
    std::unique_ptr<GameObject> object;
};

// Defined here, where TemplateEntry and GameObject are complete, because the unique_ptr members
// need the full types to delete them.
Resources::Resources() = default;
Resources::~Resources() = default;

void Resources::RegisterTemplate(const std::string& path, std::function<std::unique_ptr<GameObject>()> builder) {
    auto e = std::make_unique<TemplateEntry>();
    e->builder = std::move(builder);
    // Replacing an entry destroys its template object, so pointers that LoadTemplate returned for
    // this path end here.
    templates_[path] = std::move(e);
}

void Resources::RegisterTemplate(const std::string& path, std::unique_ptr<GameObject> object) {
    auto e = std::make_unique<TemplateEntry>();
    e->object = std::move(object);
    templates_[path] = std::move(e);
}

GameObject* Resources::LoadTemplate(const std::string& path) {
    auto it = templates_.find(path);
    if (it == templates_.end()) {
        finshot::log::Warn("no template at '{}'", path);
        return nullptr;
    }
    auto& e = *it->second;
    // The builder is kept, so one that returns null is tried again on the next load.
    if (!e.object && e.builder) e.object = e.builder();
    return e.object.get();
}

bool Resources::HasTemplate(const std::string& path) const { return templates_.count(path) != 0; }

void Resources::RegisterSprite(const std::string& path, SpritePtr sprite) { sprites_[path] = {std::move(sprite), {}}; }

void Resources::RegisterSprite(const std::string& path, std::function<SpritePtr()> painter) {
    sprites_[path] = {nullptr, std::move(painter)};
}

SpritePtr Resources::LoadSprite(const std::string& path) const {
    auto it = sprites_.find(path);
    if (it == sprites_.end()) {
        finshot::log::Warn("no picture at '{}'", path);
        return nullptr;
    }
    SpriteEntry& e = it->second;
    if (e.painter) {
        e.sprite = e.painter();
        // Cleared whatever the painter returned, so a null picture stays null on later loads.
        e.painter = nullptr;
    }
    return e.sprite;
}

bool Resources::HasSprite(const std::string& path) const { return sprites_.count(path) != 0; }

void Resources::RegisterClip(const std::string& path, std::shared_ptr<const audio::AudioClip> clip) {
    clips_[path] = std::move(clip);
}

std::shared_ptr<const audio::AudioClip> Resources::LoadClip(const std::string& path) const {
    auto it = clips_.find(path);
    return it == clips_.end() ? nullptr : it->second;
}

bool Resources::HasClip(const std::string& path) const { return clips_.count(path) != 0; }

}  // namespace engine
