#pragma once

#include <typeindex>
#include <unordered_map>

namespace ls {

// Engine services handed to the host by whoever builds it (physics, audio, preferences, ads, the
// device). Components ask the host for them; nothing here is global.
class Services {
public:
    template <class T>
    void set(T* service) {
        map_[std::type_index(typeid(T))] = service;
    }
    template <class T>
    T* get() const {
        auto it = map_.find(std::type_index(typeid(T)));
        return it == map_.end() ? nullptr : static_cast<T*>(it->second);
    }

private:
    std::unordered_map<std::type_index, void*> map_;
};

}  // namespace ls
