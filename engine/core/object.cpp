/*
 * Keeps the tree of objects: creation, cloning, lookup, activity, reparenting and the attaching of
 * components. Each object is owned by one unique_ptr, in its parent's children_ or, for a root, in
 * its scene's roots_; parent_ and scene_ are plain back pointers that have to change along with
 * it. Searches by name, path or tag walk these lists and pass over objects marked destroyed_.
 * Destruction requests, new components and changes of effective activity are reported to the
 * current Engine.
 */
#include "engine/core/object.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/scene.h"

namespace engine {

// transform_ receives the object before components_, children_ and lifetime_ are constructed, so
// the Transform constructor must not use them.
Object::Object(std::string_view name, Scene* scene) : name_(name), scene_(scene), transform_(*this) {}

// Members go in reverse order of declaration: lifetime_ first, so Refs already read null while
// children and then components are destroyed.
Object::~Object() = default;

Object* Object::Create(std::string_view name, Object* parent) {
    Engine& engine = Engine::Current();
    if (parent) {
        auto obj = std::unique_ptr<Object>(new Object(name, parent->scene_));
        obj->parent_ = parent;
        Object* raw = obj.get();
        parent->children_.push_back(std::move(obj));
        return raw;
    }
    Scene* scene = engine.creationScene();
    // With no scene to build in, one is made so that the new root has an owner.
    if (!scene) scene = &engine.CreateEmptyScene("Untitled");
    return Create(name, *scene);
}

Object* Object::Create(std::string_view name, Scene& scene) {
    auto obj = std::unique_ptr<Object>(new Object(name, &scene));
    Object* raw = obj.get();
    scene.roots_.push_back(std::move(obj));
    return raw;
}

void Object::Destroy(Object* object) {
    if (object) Engine::Current().MarkForDestroy(*object);
}

void Object::Destroy(Component* component) {
    if (component) Engine::Current().MarkForDestroy(*component);
}

namespace {

Object* CloneTree(const Object& original, Object* parent) {
    Object* copy = Object::Create(original.name(), parent);
    copy->SetTag(original.tag());
    copy->SetLayer(original.layer());
    // Set before the components are attached, so the engine sees the copied activity when each is
    // added.
    copy->SetActive(original.activeSelf());
    copy->transform().SetLocalPosition(original.transform().localPosition());
    copy->transform().SetLocalRotation(original.transform().localRotation());
    copy->transform().SetLocalScale(original.transform().localScale());
    for (const auto& c : original.Components())
        if (auto clone = c->Clone()) copy->AttachClone(std::move(clone));
    for (int i = 0; i < original.childCount(); ++i) CloneTree(*original.GetChild(i), copy);
    return copy;
}

}  // namespace

Object* Object::Instantiate(const Object& original, Object* parent) {
    Engine& engine = Engine::Current();
    engine.BeginAwakeBatch();
    // A null parent puts the copy where Create puts any new root, which need not be the original's
    // scene.
    Object* copy = CloneTree(original, parent);
    engine.EndAwakeBatch();
    return copy;
}

void Object::AttachClone(std::unique_ptr<Component> component) { Attach(std::move(component)); }

void Object::ForEachObject(const std::function<void(Object&)>& visit) {
    std::function<void(Object&)> walk = [&](Object& o) {
        if (o.destroyed_) return;
        visit(o);
        // Indexing with a fresh size survives a visit that appends children, and visits those too.
        for (std::size_t i = 0; i < o.children_.size(); ++i) walk(*o.children_[i]);
    };
    for (const auto& scene : Engine::Current().scenes()) {
        if (!scene->isLoaded()) continue;
        for (std::size_t i = 0; i < scene->roots_.size(); ++i) walk(*scene->roots_[i]);
    }
}

Object* Object::Find(std::string_view nameOrPath) {
    Object* found = nullptr;
    if (nameOrPath.find('/') != std::string_view::npos) {
        const auto slash = nameOrPath.find('/');
        const std::string_view rootName = nameOrPath.substr(0, slash);
        for (const auto& scene : Engine::Current().scenes()) {
            if (!scene->isLoaded()) continue;
            for (const auto& root : scene->roots_) {
                if (root->destroyed_ || root->name_ != rootName) continue;
                // For "Canvas/Panel/OK", rootName is "Canvas" and this searches "Panel/OK". A miss
                // goes on to the next root of the same name.
                Object* o = root->FindChild(nameOrPath.substr(slash + 1));
                if (o && o->activeInHierarchy()) return o;
            }
        }
        return nullptr;
    }
    ForEachObject([&](Object& o) {
        // The walk cannot be stopped early, so found protects the first match while the rest is
        // still visited.
        if (!found && o.name_ == nameOrPath && o.activeInHierarchy()) found = &o;
    });
    return found;
}

Object* Object::FindWithTag(std::string_view tag) {
    Object* found = nullptr;
    ForEachObject([&](Object& o) {
        if (!found && o.tag_ == tag && o.activeInHierarchy()) found = &o;
    });
    return found;
}

std::string Object::Path() const {
    return parent_ ? parent_->Path() + "/" + name_ : name_;
}

void Object::SetActive(bool active) {
    if (activeSelf_ == active) return;
    const bool was = activeInHierarchy();
    activeSelf_ = active;
    // Under an inactive parent the flag changes but the effective state does not, and the engine
    // is not told.
    if (was != activeInHierarchy()) Engine::Current().OnHierarchyActivityChanged(*this, was);
}

bool Object::activeInHierarchy() const {
    for (const Object* o = this; o; o = o->parent_)
        if (!o->activeSelf_) return false;
    return true;
}

Object* Object::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[static_cast<std::size_t>(index)].get();
}

// Descends one name at a time into the first match and never backtracks, so of two siblings named
// "Panel" only the first is searched. An empty path returns this object.
Object* Object::FindChild(std::string_view path) const {
    const Object* at = this;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const Object* next = nullptr;
        for (const auto& c : at->children_)
            if (!c->destroyed_ && c->name_ == part) {
                next = c.get();
                break;
            }
        if (!next) return nullptr;
        at = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Object*>(at);
}

// An object counts as its own child here, which is how SetParent rejects the object itself as
// parent.
bool Object::IsChildOf(const Object& ancestor) const {
    for (const Object* o = this; o; o = o->parent_)
        if (o == &ancestor) return true;
    return false;
}

void Object::SetParent(Object* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    if (newParent && newParent->IsChildOf(*this)) return;  // would make a cycle
    const bool wasActive = activeInHierarchy();
    // World values have to be read while the old parent is still linked.
    const Vec3 pos = transform_.position();
    const Quat rot = transform_.rotation();
    const Vec3 scale = transform_.lossyScale();

    // Take ownership out of the old container.
    auto& from = parent_ ? parent_->children_ : scene_->roots_;
    auto it = std::find_if(from.begin(), from.end(), [this](const auto& p) { return p.get() == this; });
    // Erasing before this move would delete the object.
    std::unique_ptr<Object> self = std::move(*it);
    from.erase(it);

    parent_ = newParent;
    Scene* newScene = newParent ? newParent->scene_ : scene_;
    if (newParent)
        newParent->children_.push_back(std::move(self));
    else
        newScene->roots_.push_back(std::move(self));
    std::function<void(Object&)> moveScene = [&](Object& o) {
        o.scene_ = newScene;
        for (auto& c : o.children_) moveScene(*c);
    };
    // Each descendant stores its own scene_, so a move between scenes updates the whole subtree.
    if (newScene != scene_) moveScene(*this);

    if (worldPositionStays) {
        transform_.SetPosition(pos);
        transform_.SetRotation(rot);
        const Vec3 parentScale = newParent ? newParent->transform_.lossyScale() : Vec3(1);
        // World scale 2 under a parent scaled 4 becomes local 0.5; the floor avoids dividing by
        // zero.
        transform_.SetLocalScale(scale / glm::max(parentScale, Vec3(1e-9f)));
    } else {
        transform_.MarkChanged();
    }
    // Comes last, so the engine sees the finished hierarchy.
    if (wasActive != activeInHierarchy()) Engine::Current().OnHierarchyActivityChanged(*this, wasActive);
}

int Object::SiblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : scene_->roots_;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == this) return static_cast<int>(i);
    return -1;
}

void Object::SetSiblingIndex(int index) {
    auto& list = parent_ ? parent_->children_ : scene_->roots_;
    const int from = SiblingIndex();
    // The index counts positions after removal: in A, B, C, moving A to 2 gives B, C, A.
    index = std::clamp(index, 0, static_cast<int>(list.size()) - 1);
    if (from < 0 || from == index) return;
    auto self = std::move(list[static_cast<std::size_t>(from)]);
    list.erase(list.begin() + from);
    list.insert(list.begin() + index, std::move(self));
}

// AddComponent and AttachClone both end here. Owner and list are set before the engine is told, so
// it finds the component fully linked.
Component* Object::Attach(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    raw->owner_ = this;
    components_.push_back(std::move(component));
    Engine::Current().OnComponentAdded(*raw);
    return raw;
}

}  // namespace engine
