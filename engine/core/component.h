#pragma once
// Component: behaviour attached to an Object. Subclass it and override the hooks you need.
//
// Lifecycle (see engine.h for the whole frame order):
//   Awake      once, when the component exists on an object that is active in the
//              hierarchy (for a scene being built or a clone: after every object of the
//              batch exists and its fields are set), or when its object first becomes active
//   OnEnable   after Awake, and each time it becomes enabled and active again
//   Start      once, before its first Update (or FixedUpdate), if enabled and active then
//   FixedUpdate each physics step; Update each frame (enabled, active, started)
//   OnTriggerEnter/Exit, OnCollisionEnter   after each physics step, from the physics layer
//   OnDisable  when disabled or its object deactivated (after having been enabled)
//   OnDestroy  once at destruction, if it was awakened
// Deactivating the object stops the component's routines. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/routine.h"

namespace engine {

class Object;
class Transform;
class Component;
class Collider;
struct Collision;

/// Name -> member function table for delayed calls by name (Invoke). A class lists its
/// invokable operations once, in its Invokables() override; see MakeInvokeTable.
struct InvokeTable {
    struct Entry {
        std::string_view name;
        std::function<void(Component&)> call;
    };
    std::vector<Entry> entries;
    const Entry* Find(std::string_view name) const {
        for (const Entry& e : entries)
            if (e.name == name) return &e;
        return nullptr;
    }
};

class Component {
public:
    Component() = default;
    virtual ~Component() = default;
    Component& operator=(const Component&) = delete;

    Object& gameObject() const { return *owner_; }
    Transform& transform() const;
    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    /// Enabled, on an object active in the hierarchy, and awakened.
    bool isActiveAndEnabled() const;
    /// Marked for destruction (it gets no more callbacks but OnDisable and OnDestroy).
    bool IsDestroyed() const;

    // [SECTION] lifecycle hooks
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // Update and FixedUpdate: see the private section below.
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    virtual void OnCollisionEnter(const Collision& /*collision*/) {}

    // [SECTION] routines
    /// Runs the routine up to its first wait and keeps it going each frame.
    /// On an inactive object nothing starts and an empty handle is returned.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

    // [SECTION] delayed calls by name (scaled time)
    void Invoke(std::string_view name, float delaySeconds);
    void InvokeRepeating(std::string_view name, float delaySeconds, float repeatSeconds);
    void CancelInvoke(std::string_view name);
    void CancelInvoke();
    bool IsInvoking(std::string_view name) const;
    /// The class's invokable operations; none by default.
    virtual const InvokeTable* Invokables() const { return nullptr; }

    /// The class name without namespaces ("GameManager").
    std::string TypeName() const;

    /// A copy for a cloned object, or null when the component cannot be cloned.
    /// Derive from Cloneable<T> to get one from T's copy constructor.
    virtual std::unique_ptr<Component> Clone() const { return nullptr; }

    Lifetime& GetLifetime() { return lifetime_; }
    const Lifetime& GetLifetime() const { return lifetime_; }

protected:
    // Copying copies only what the subclass holds plus the enabled flag; the copy belongs
    // to no object until it is attached.
    Component(const Component& other) : enabled_(other.enabled_) {}

private:
    // Update (each frame) and FixedUpdate (each physics step): override them with any access.
    // The defaults only note that the class has none of its own, so the engine stops calling
    // them: a course holds thousands of components and a few dozen update. They are private
    // so that no override can call them as its "base" (that would mark its class as having
    // none and stop its own calls).
    virtual void Update() { noUpdate_ = true; }
    virtual void FixedUpdate() { noFixedUpdate_ = true; }

    friend class Object;
    friend class Engine;
    Object* owner_ = nullptr;
    Lifetime lifetime_;
    bool enabled_ = true;
    bool awakened_ = false;
    bool started_ = false;
    bool enableCalled_ = false;  // OnEnable ran without a matching OnDisable
    bool destroyed_ = false;     // marked for destruction (or gone)
    bool pendingAwake_ = false;  // waiting in an awake batch
    std::uint64_t order_ = 0;    // creation order, given by the engine
    bool noUpdate_ = false;      // the class has no Update of its own
    bool noFixedUpdate_ = false; // nor a FixedUpdate
};

/// Base for components that can be cloned with their object (templates, prefabs).
template <class Derived, class Base = Component>
class Cloneable : public Base {
public:
    using Base::Base;
    std::unique_ptr<Component> Clone() const override {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }
};

/// Builds an InvokeTable from (name, member function) pairs, once per class:
///   const InvokeTable* Invokables() const override {
///       static const InvokeTable table = MakeInvokeTable<GameManager>(
///           {{kHideParMessage, &GameManager::HideParMessage}, {kToMainMenu, &GameManager::ToMainMenu}});
///       return &table;
///   }
template <class T>
InvokeTable MakeInvokeTable(std::initializer_list<std::pair<std::string_view, void (T::*)()>> entries) {
    InvokeTable table;
    for (const auto& [name, method] : entries) {
        auto m = method;
        table.entries.push_back({name, [m](Component& c) { (static_cast<T&>(c).*m)(); }});
    }
    return table;
}

}  // namespace engine
