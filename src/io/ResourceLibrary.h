#pragma once

#include "core/RefPtr.h"

#include <cstddef>
#include <string>
#include <unordered_map>

// A process-wide map from name to object, created on first use and destroyed explicitly.
// The first object added under a name stays; later adds under that name are ignored.
template <class Library, class T>
class ResourceLibrary
{
public:
    static Library& instance()
    {
        if (!s_instance)
            s_instance = new Library();
        return *s_instance;
    }
    // Releases every object the library holds; the next instance() starts empty.
    static void destroyInstance()
    {
        delete s_instance;
        s_instance = nullptr;
    }
    static bool exists() { return s_instance != nullptr; }

    // False, and the library unchanged, when the name is taken or the object is null.
    bool add(const std::string& name, const RefPtr<T>& object)
    {
        if (!object)
            return false;
        return m_objects.try_emplace(name, object).second;
    }
    // The stored pointer, or a null one when the name is absent; copy it to keep the object.
    const RefPtr<T>& find(const std::string& name) const
    {
        const auto it = m_objects.find(name);
        return it == m_objects.end() ? m_null : it->second;
    }
    void remove(const std::string& name) { m_objects.erase(name); }
    // Calls visit(name, object) for every entry, in no particular order.
    template <class Visit>
    void forEach(Visit&& visit) const
    {
        for (const auto& [name, object] : m_objects)
            visit(name, object);
    }
    std::size_t size() const { return m_objects.size(); }

protected:
    ResourceLibrary() = default;
    ~ResourceLibrary() = default;
    ResourceLibrary(const ResourceLibrary&) = delete;
    ResourceLibrary& operator=(const ResourceLibrary&) = delete;

private:
    std::unordered_map<std::string, RefPtr<T>> m_objects;
    RefPtr<T> m_null;
    inline static Library* s_instance = nullptr;
};
