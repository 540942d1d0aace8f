#pragma once
// A loaded scene: a name and the root objects that belong to it.
#include <memory>
#include <string>
#include <vector>

namespace engine {

class GameObject;
GameObject* Instantiate(const GameObject& original, GameObject* parent);

class Scene {
public:
    explicit Scene(std::string name) : name_(std::move(name)) {}
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    ~Scene();

    const std::string& name() const { return name_; }
    std::size_t rootCount() const { return roots_.size(); }
    GameObject* root(std::size_t i) const { return roots_[i].get(); }
    // The first root object with this name, or nullptr.
    GameObject* FindRoot(const std::string& name) const;

private:
    friend class GameObject;
    friend class App;
    friend GameObject* Instantiate(const GameObject& original, GameObject* parent);
    std::string name_;
    std::vector<std::unique_ptr<GameObject>> roots_;
};

}  // namespace engine
