#pragma once
// The enabled components of one kind, in the order they were enabled. Components add
// themselves in OnEnable and leave in OnDisable, so the renderer never walks the scene.

#include <algorithm>
#include <vector>

namespace engine {

template <class T>
class Registry {
public:
    static const std::vector<T*>& all() { return Items(); }
    static void Add(T* item) {
        auto& v = Items();
        if (std::find(v.begin(), v.end(), item) == v.end()) v.push_back(item);
    }
    static void Remove(T* item) { std::erase(Items(), item); }

private:
    static std::vector<T*>& Items() {
        static std::vector<T*> items;
        return items;
    }
};

}  // namespace engine
