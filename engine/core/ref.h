#pragma once
// Ref<T>: a reference to a scene object or component that reads as null once its target
// has been destroyed. Targets carry a Lifetime; a Ref keeps a weak view of it.

#include <memory>

namespace engine {

/// Owned by anything a Ref may point at. Dies with its owner.
class Lifetime {
public:
    Lifetime() : token_(std::make_shared<char>(0)) {}
    Lifetime(const Lifetime&) : Lifetime() {}  // a copy is a new thing with its own life
    Lifetime& operator=(const Lifetime&) { return *this; }
    /// Ends the life early (at destruction time, before the memory goes).
    void End() { token_.reset(); }
    bool Alive() const { return token_ != nullptr; }
    std::weak_ptr<char> Watch() const { return token_; }

private:
    std::shared_ptr<char> token_;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { Reset(target); }  // NOLINT: implicit on purpose, like a pointer
    template <class U>
    Ref(const Ref<U>& other) : target_(other.target_), watch_(other.watch_) {}

    void Reset(T* target = nullptr) {
        target_ = target;
        watch_ = target ? target->GetLifetime().Watch() : std::weak_ptr<char>();
    }
    T* Get() const { return watch_.expired() ? nullptr : target_; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& o) const { return Get() == o.Get(); }
    bool operator==(const T* p) const { return Get() == p; }

private:
    template <class U>
    friend class Ref;
    T* target_ = nullptr;
    std::weak_ptr<char> watch_;
};

}  // namespace engine
