#pragma once
// A named node of the scene hierarchy with a transform, ordered children and components.
#include "engine/object/Component.h"
#include "engine/object/Transform.h"

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

class Scene;
class GameObject;
GameObject* Instantiate(const GameObject& original, GameObject* parent);
void DontDestroyOnLoad(GameObject* object);

class GameObject final : public Object {
public:
    // A new object in the active scene, or under parent when given.
    static GameObject* Create(std::string name = "GameObject", GameObject* parent = nullptr);
    // A template: belongs to no scene and its components never run; Instantiate copies it.
    static std::unique_ptr<GameObject> CreateTemplate(std::string name);

    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject() override;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    GameObject* parent() const { return parent_; }
    // Moves this object under parent (nullptr: to the root of its scene). With
    // worldPositionStays the world placement is kept, else the local values are.
    void SetParent(GameObject* parent, bool worldPositionStays = true);
    std::size_t childCount() const { return children_.size(); }
    GameObject* child(std::size_t i) const { return children_[i].get(); }
    int siblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling() { SetSiblingIndex(static_cast<int>(SiblingCount()) - 1); }
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    // Finds a descendant by a "/"-separated path of names, e.g. "Panel/OK".
    GameObject* Find(std::string_view path) const;
    bool IsChildOf(const GameObject* ancestor) const;

    Scene* scene() const { return scene_; }
    bool IsTemplate() const { return scene_ == nullptr; }
    bool IsDestroying() const { return destroying_; }

    template <class T, class... A>
    T* AddComponent(A&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto c = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = c.get();
        if constexpr (std::is_copy_constructible_v<T>)
            c->cloner_ = [](const Component& o) -> std::unique_ptr<Component> {
                return std::make_unique<T>(static_cast<const T&>(o));
            };
        Attach(std::move(c));
        return raw;
    }

    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroying_) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroying_) out.push_back(t);
        return out;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_ && !IsTemplate()) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (auto& ch : children_)
            if (auto* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren(out, includeInactive);
        return out;
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const GameObject* g = this; g; g = g->parent_)
            if (auto* t = g->GetComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

private:
    friend class App;
    friend class Scene;
    friend class Component;
    explicit GameObject(std::string name);

    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_ && !IsTemplate()) return;
        for (auto* t : GetComponents<T>()) out.push_back(t);
        for (auto& ch : children_) ch->CollectInChildren(out, includeInactive);
    }
    void Attach(std::unique_ptr<Component> c);
    std::size_t SiblingCount() const;
    std::vector<std::unique_ptr<GameObject>>& SiblingList() const;
    std::unique_ptr<GameObject> DetachFromOwner();
    void RefreshActiveInHierarchy();
    void SetSceneRecursive(Scene* scene);
    void MoveToScene(Scene* scene);
    static std::unique_ptr<GameObject> CloneDetached(const GameObject& original, CloneMap& map,
                                                     std::vector<Component*>& cloned);
    friend GameObject* Instantiate(const GameObject& original, GameObject* parent);
    friend void DontDestroyOnLoad(GameObject* object);

    std::string name_;
    std::string tag_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool destroying_ = false;
    Transform transform_;
    GameObject* parent_ = nullptr;
    Scene* scene_ = nullptr;
    std::vector<std::unique_ptr<GameObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
};

template <class T>
T* Component::GetComponent() const { return owner_->GetComponent<T>(); }

inline Transform& Component::transform() const { return owner_->transform(); }

// Destruction takes effect at the end of the frame (or after delaySeconds of game time).
void Destroy(GameObject* object, float delaySeconds = 0);
void Destroy(Component* component);
// A deep copy of original and its components; the root's name gains "(Clone)".
// Without a parent the copy takes the original's world placement; with one, its local values.
GameObject* Instantiate(const GameObject& original, GameObject* parent = nullptr);
GameObject* Instantiate(const GameObject& original, Vec3 position, float rotation, GameObject* parent = nullptr);
template <class T>
T* Instantiate(const T& component, GameObject* parent = nullptr) {
    GameObject* copy = Instantiate(component.gameObject(), parent);
    return copy ? copy->GetComponent<T>() : nullptr;
}
// Keeps the object's root across scene loads.
void DontDestroyOnLoad(GameObject* object);

// Lookups for code that reads a built screen, where any link may be missing: null when
// parent is null or has no such child. FindChild takes a "/"-separated path of names.
GameObject* ChildAt(const GameObject* parent, std::size_t index);
GameObject* FindChild(const GameObject* parent, std::string_view path);
// The T on the child at path, or null.
template <class T>
T* FindComponent(const GameObject* parent, std::string_view path) {
    GameObject* child = FindChild(parent, path);
    return child ? child->GetComponent<T>() : nullptr;
}

}  // namespace engine
