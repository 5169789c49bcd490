#pragma once
// Object: a scene object with a name, tag, layer, active flag, a Transform, components and
// ordered children. A scene owns its root objects; an object owns its components and
// children. Destroy() is deferred to the end of the frame; Refs read null from then on.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"

namespace engine {

class Scene;

class Object {
public:
    // [SECTION] creation and destruction
    /// A new active object under `parent` (in its scene), or at the root of the scene being
    /// built, or else of the active scene.
    static Object* Create(std::string_view name, Object* parent = nullptr);
    static Object* Create(std::string_view name, Scene& scene);
    /// Marks the object and its descendants for destruction at the end of the frame.
    static void Destroy(Object* object);
    /// Marks one component for destruction at the end of the frame.
    static void Destroy(Component* component);
    /// Clones `original` with its descendants and cloneable components under `parent`
    /// (keeping local placement). The clones are awakened together once all exist.
    static Object* Instantiate(const Object& original, Object* parent);

    // [SECTION] lookup across loaded scenes
    /// The first active object with this name, or this path from a root ("Canvas/Panel/OK").
    static Object* Find(std::string_view nameOrPath);
    static Object* FindWithTag(std::string_view tag);
    /// The first component of type T on an active object of a loaded scene.
    template <class T>
    static T* FindObjectOfType();
    template <class T>
    static std::vector<T*> FindObjectsOfType(bool includeInactive = false);
    /// Visits every object of every loaded scene, depth-first, roots in order.
    static void ForEachObject(const std::function<void(Object&)>& visit);

    ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // [SECTION] identity
    const std::string& name() const { return name_; }
    void SetName(std::string_view name) { name_ = name; }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string_view tag) { tag_ = tag; }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer; }
    /// Names from the root down, joined by '/'.
    std::string Path() const;
    Scene* scene() const { return scene_; }
    bool IsDestroyed() const { return destroyed_; }

    // [SECTION] activity
    void SetActive(bool active);
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;

    // [SECTION] hierarchy
    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Object* parent() const { return parent_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    Object* GetChild(int index) const;
    /// A descendant by relative path ("Panel/OK"), or null.
    Object* FindChild(std::string_view path) const;
    /// Moves this object under `parent` (null: the root of its scene). With
    /// worldPositionStays the world placement is kept, otherwise the local one.
    void SetParent(Object* parent, bool worldPositionStays = true);
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    bool IsChildOf(const Object& ancestor) const;

    // [SECTION] components
    template <class T, class... Args>
    T* AddComponent(Args&&... args);
    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    /// This object first, then descendants depth-first in child order.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

    Lifetime& GetLifetime() { return lifetime_; }
    const Lifetime& GetLifetime() const { return lifetime_; }

private:
    friend class Engine;
    friend class Scene;
    friend class Transform;
    Object(std::string_view name, Scene* scene);

    Component* Attach(std::unique_ptr<Component> component);

public:
    /// Attaches a component made by Component::Clone (used when cloning trees).
    void AttachClone(std::unique_ptr<Component> component);

private:
    template <class T, class F>
    void VisitComponents(bool includeInactive, F&& f) const;

    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool destroyed_ = false;
    Scene* scene_ = nullptr;
    Object* parent_ = nullptr;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    std::vector<std::unique_ptr<Object>> children_;
    Lifetime lifetime_;
};

// ---- templates ----

template <class T, class... Args>
T* Object::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component type");
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = component.get();
    Attach(std::move(component));
    return raw;
}

template <class T>
T* Object::GetComponent() const {
    for (const auto& c : components_)
        if (!c->destroyed_)
            if (T* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

template <class T>
std::vector<T*> Object::GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
        if (!c->destroyed_)
            if (T* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
}

template <class T, class F>
void Object::VisitComponents(bool includeInactive, F&& f) const {
    if (!includeInactive && !activeInHierarchy()) return;
    for (const auto& c : components_)
        if (!c->destroyed_)
            if (T* t = dynamic_cast<T*>(c.get())) f(t);
    for (const auto& child : children_) child->VisitComponents<T>(includeInactive, f);
}

template <class T>
T* Object::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (T* own = GetComponent<T>()) return own;
    for (const auto& child : children_)
        if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
std::vector<T*> Object::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    VisitComponents<T>(includeInactive, [&](T* t) { out.push_back(t); });
    return out;
}

template <class T>
T* Object::GetComponentInParent() const {
    for (const Object* o = this; o; o = o->parent_)
        if (T* t = o->GetComponent<T>()) return t;
    return nullptr;
}

template <class T>
T* Object::FindObjectOfType() {
    T* found = nullptr;
    ForEachObject([&](Object& o) {
        if (!found && o.activeInHierarchy()) found = o.GetComponent<T>();
    });
    return found;
}

template <class T>
std::vector<T*> Object::FindObjectsOfType(bool includeInactive) {
    std::vector<T*> out;
    ForEachObject([&](Object& o) {
        if (includeInactive || o.activeInHierarchy())
            for (T* t : o.GetComponents<T>()) out.push_back(t);
    });
    return out;
}

}  // namespace engine
