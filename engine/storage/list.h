#pragma once
// A growable list with the bookkeeping of .NET's List<T>: a slot array whose length is the
// capacity, the count of slots in use, and a version counter bumped by every change.
//
// Records that are stored as .NET lists keep these three so that a file read and written
// back carries the same capacity and version, and so that a list built here by Add has the
// capacity .NET would give it (0, then 4, then doubling). Slots from Count() on hold T{}.
// Writing through operator[] does not bump the version (the version carries no meaning to
// a reader; Set() bumps it as .NET's indexer does).

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace engine {

template <typename T>
class List {
public:
    using reference = typename std::vector<T>::reference;
    using const_iterator = typename std::vector<T>::const_iterator;

    List() = default;
    /// An empty list with room for `capacity` elements.
    explicit List(std::int32_t capacity) : items_(static_cast<std::size_t>(capacity < 0 ? 0 : capacity)) {}
    /// As a C# collection initialiser: one Add per element.
    List(std::initializer_list<T> items) {
        for (const T& v : items) Add(v);
    }
    /// A list exactly as stored: `slots` (length = capacity), the first `count` in use.
    static List FromParts(std::vector<T> slots, std::int32_t count, std::int32_t version) {
        List l;
        l.items_ = std::move(slots);
        l.size_ = count;
        l.version_ = version;
        for (std::size_t i = static_cast<std::size_t>(count); i < l.items_.size(); ++i) l.items_[i] = T{};
        return l;
    }

    std::int32_t Count() const { return size_; }
    std::int32_t Capacity() const { return static_cast<std::int32_t>(items_.size()); }
    std::int32_t Version() const { return version_; }
    bool empty() const { return size_ == 0; }
    std::size_t size() const { return static_cast<std::size_t>(size_); }

    void Add(const T& v) {
        if (size_ == Capacity()) Grow(size_ + 1);
        items_[static_cast<std::size_t>(size_++)] = v;
        ++version_;
    }
    void Clear() {
        for (std::int32_t i = 0; i < size_; ++i) items_[static_cast<std::size_t>(i)] = T{};
        size_ = 0;
        ++version_;
    }
    void Set(std::size_t i, const T& v) {
        items_[i] = v;
        ++version_;
    }
    /// Index below Count(); checked only by assertions of the standard library.
    reference operator[](std::size_t i) { return items_[i]; }
    T operator[](std::size_t i) const { return items_[i]; }

    const_iterator begin() const { return items_.begin(); }
    const_iterator end() const { return items_.begin() + size_; }
    /// Every slot, the unused ones past Count() included (length = Capacity()).
    const std::vector<T>& Slots() const { return items_; }
    /// The elements in use.
    std::vector<T> Items() const { return std::vector<T>(begin(), end()); }

    /// Same elements (capacity and version are bookkeeping, not content).
    bool operator==(const List& o) const { return Items() == o.Items(); }

private:
    void Grow(std::int32_t min) {
        std::int32_t cap = items_.empty() ? 4 : Capacity() * 2;
        if (cap < min) cap = min;
        items_.resize(static_cast<std::size_t>(cap));
    }

    std::vector<T> items_;
    std::int32_t size_ = 0;
    std::int32_t version_ = 0;
};

}  // namespace engine
