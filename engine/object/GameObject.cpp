/*
 * Keeps the object tree: a node is owned by its parent's children_ or, as a scene root, by roots_,
 * while parent_ and scene_ are plain back pointers that have to change along with that ownership.
 * A template root has no scene and is held by its creator. activeInHierarchy_ is cached, so a
 * change of active flag or parent refreshes the subtree before App::Sync gets it. Instantiate
 * builds a detached copy, places it in a list, registers its components, remaps references and
 * syncs last.
 */
#include "engine/object/GameObject.h"

#include "engine/app/App.h"
#include "engine/scene/Scene.h"
#include "platform/log/Log.h"

#include <algorithm>

namespace engine {

GameObject::GameObject(std::string name) : name_(std::move(name)), transform_(this) {}

// Left to the language, components_ would go before children_, as members are destroyed in reverse
// order of declaration.
GameObject::~GameObject() {
    // Children first, then components, while this object still exists for their destructors.
    children_.clear();
    components_.clear();
}

GameObject* GameObject::Create(std::string name, GameObject* parent) {
    std::unique_ptr<GameObject> go(new GameObject(std::move(name)));
    GameObject* raw = go.get();
    if (parent) {
        raw->parent_ = parent;
        raw->scene_ = parent->scene_;
        parent->children_.push_back(std::move(go));
    } else {
        Scene& scene = App::Current().activeScene();
        raw->scene_ = &scene;
        scene.roots_.push_back(std::move(go));
    }
    raw->RefreshActiveInHierarchy();
    return raw;
}

std::unique_ptr<GameObject> GameObject::CreateTemplate(std::string name) {
    return std::unique_ptr<GameObject>(new GameObject(std::move(name)));
}

void GameObject::RefreshActiveInHierarchy() {
    // Reads the parent's cached flag, so a parent must be refreshed before its children; the
    // recursion runs top down for that reason.
    activeInHierarchy_ = activeSelf_ && scene_ != nullptr && (!parent_ || parent_->activeInHierarchy_);
    for (auto& c : children_) c->RefreshActiveInHierarchy();
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    if (!scene_) return;
    RefreshActiveInHierarchy();
    App::Current().Sync(this);
}

void GameObject::Attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    // The owner must be set before App sees the component, because gameObject() dereferences
    // owner_ unchecked.
    raw->owner_ = this;
    components_.push_back(std::move(c));
    if (scene_) {
        App& app = App::Current();
        app.Register(raw);
        app.SyncComponent(raw);
    }
}

std::vector<std::unique_ptr<GameObject>>& GameObject::SiblingList() const {
    if (parent_) return parent_->children_;
    return scene_->roots_;
}

std::size_t GameObject::SiblingCount() const {
    if (!parent_ && !scene_) return 1;
    return SiblingList().size();
}

int GameObject::siblingIndex() const {
    if (!parent_ && !scene_) return 0;
    auto& list = SiblingList();
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == this) return static_cast<int>(i);
    return 0;
}

void GameObject::SetSiblingIndex(int index) {
    if (!parent_ && !scene_) return;
    auto& list = SiblingList();
    int from = siblingIndex();
    // The index is the final position, counted after removal: in A B C D, moving A to 2 gives B C
    // A D, and an index of 9 is clamped to 3.
    int to = std::clamp(index, 0, static_cast<int>(list.size()) - 1);
    if (from == to) return;
    auto self = std::move(list[from]);
    list.erase(list.begin() + from);
    list.insert(list.begin() + to, std::move(self));
}

// Hands ownership to the caller but leaves parent_ and scene_ as they were. It must run before
// either changes, since SiblingList uses them to find the list.
std::unique_ptr<GameObject> GameObject::DetachFromOwner() {
    if (!parent_ && !scene_) return nullptr;
    auto& list = SiblingList();
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->get() == this) {
            auto self = std::move(*it);
            list.erase(it);
            return self;
        }
    return nullptr;
}

bool GameObject::IsChildOf(const GameObject* ancestor) const {
    for (const GameObject* p = parent_; p; p = p->parent_)
        if (p == ancestor) return true;
    return false;
}

void GameObject::SetSceneRecursive(Scene* scene) {
    Scene* old = scene_;
    scene_ = scene;
    // Components are registered on leaving the template state; a move between two scenes keeps the
    // registration they have.
    if (!old && scene) {
        App& app = App::Current();
        for (auto& c : components_) app.Register(c.get());
    }
    for (auto& ch : children_) ch->SetSceneRecursive(scene);
}

void GameObject::SetParent(GameObject* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    // IsChildOf does not count the object itself, hence the separate test. Either case would make
    // a cycle of owners.
    if (parent == this || (parent && parent->IsChildOf(this))) {
        finshot::log::Error("cannot parent '{}' under its own descendant", name_);
        return;
    }
    if (!scene_ && !parent_) {
        finshot::log::Error("a template root cannot be reparented");
        return;
    }
    // Taken before the move, as world placement follows the parent chain; SetFromWorld below then
    // works out local values against the new parent.
    Affine world = transform_.LocalToWorld();
    auto self = DetachFromOwner();
    parent_ = parent;
    if (parent) {
        parent->children_.push_back(std::move(self));
        if (parent->scene_ != scene_) SetSceneRecursive(parent->scene_);
    } else {
        scene_->roots_.push_back(std::move(self));
    }
    if (worldPositionStays) transform_.SetFromWorld(world);
    if (!scene_) return;
    RefreshActiveInHierarchy();
    App::Current().Sync(this);
}

GameObject* GameObject::Find(std::string_view path) const {
    const GameObject* node = this;
    while (!path.empty() && node) {
        auto slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const GameObject* next = nullptr;
        // Takes the first live child of that name and never goes back to try another: for
        // "Panel/OK" with two Panels, an OK under the second is not found.
        for (auto& c : node->children_)
            if (c->name_ == part && !c->destroying_) {
                next = c.get();
                break;
            }
        node = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    // An empty path leaves node at this, which counts as not found.
    return const_cast<GameObject*>(node == this ? nullptr : node);
}

GameObject* ChildAt(const GameObject* parent, std::size_t index) {
    return parent && index < parent->childCount() ? parent->child(index) : nullptr;
}

GameObject* FindChild(const GameObject* parent, std::string_view path) {
    return parent ? parent->Find(path) : nullptr;
}

// Copies depth first, with map and cloned shared by the whole recursion. The copy has no scene
// yet, so nothing is registered here.
std::unique_ptr<GameObject> GameObject::CloneDetached(const GameObject& original, CloneMap& map,
                                                      std::vector<Component*>& cloned) {
    std::unique_ptr<GameObject> copy(new GameObject(original.name_));
    copy->tag_ = original.tag_;
    copy->activeSelf_ = original.activeSelf_;
    copy->transform_.CopyPlacementFrom(original.transform_);
    map.Add(&original, copy.get());
    for (auto& c : original.components_) {
        if (c->destroying_) continue;
        if (!c->cloner_) {
            finshot::log::Warn("a component of '{}' cannot be copied and is left out", original.name_);
            continue;
        }
        auto cc = c->cloner_(*c);
        // The Component copy constructor carries over just enabled_, so without this line the copy
        // could not be cloned in turn.
        cc->cloner_ = c->cloner_;
        cc->owner_ = copy.get();
        map.Add(c.get(), cc.get());
        cloned.push_back(cc.get());
        copy->components_.push_back(std::move(cc));
    }
    for (auto& child : original.children_) {
        if (child->destroying_) continue;
        auto cc = CloneDetached(*child, map, cloned);
        cc->parent_ = copy.get();
        copy->children_.push_back(std::move(cc));
    }
    return copy;
}

GameObject* Instantiate(const GameObject& original, GameObject* parent) {
    App& app = App::Current();
    App::CreationScope scope(app);
    CloneMap map;
    std::vector<Component*> cloned;
    auto copy = GameObject::CloneDetached(original, map, cloned);
    GameObject* raw = copy.get();
    raw->name_ += "(Clone)";
    // Gives the new root the world placement as its own values: an original at local (2, 0, 0)
    // under an unrotated, unscaled parent at (10, 0, 0) yields a copy at (12, 0, 0).
    if (!parent) raw->transform_.SetFromWorld(original.transform_.LocalToWorld());
    Scene* scene = parent ? parent->scene_ : &app.activeScene();
    raw->parent_ = parent;
    if (parent)
        parent->children_.push_back(std::move(copy));
    else
        scene->roots_.push_back(std::move(copy));
    raw->SetSceneRecursive(scene);
    // Waits until the whole tree is copied, since a component may refer to one that was copied
    // after it.
    for (Component* c : cloned) c->RemapReferences(map);
    if (scene) {
        raw->RefreshActiveInHierarchy();
        app.Sync(raw);
    }
    return raw;
}

GameObject* Instantiate(const GameObject& original, Vec3 position, float rotation, GameObject* parent) {
    App::CreationScope scope(App::Current());
    GameObject* copy = Instantiate(original, parent);
    // These are world values that replace the placement from the inner call; the scale stays as
    // that call left it.
    copy->transform().SetPosition(position);
    copy->transform().SetRotation(rotation);
    return copy;
}

void GameObject::MoveToScene(Scene* scene) {
    if (scene_ == scene || parent_) return;
    auto self = DetachFromOwner();
    scene->roots_.push_back(std::move(self));
    SetSceneRecursive(scene);
}

void Destroy(GameObject* object, float delaySeconds) {
    if (!object) return;
    // A template root is held by its creator, so there is no parent or scene list to remove it
    // from.
    if (object->IsTemplate() && !object->parent()) {
        finshot::log::Error("'{}' is a template and cannot be destroyed", object->name());
        return;
    }
    App::Current().QueueDestroy(object, delaySeconds);
}

void Destroy(Component* component) {
    if (component) App::Current().QueueDestroy(component);
}

void DontDestroyOnLoad(GameObject* object) {
    if (!object || !object->scene()) return;
    GameObject* root = object;
    while (root->parent()) root = root->parent();
    root->MoveToScene(&App::Current().keptScene());
}

}  // namespace engine
