#pragma once

#include "core/Object.h"

#include <cstddef>
#include <functional>
#include <utility>

// Holds one reference to an Object. Assignment takes the new reference before
// releasing the old one, so self-assignment never frees the object.
template <class T>
class RefPtr
{
public:
    RefPtr() = default;
    RefPtr(std::nullptr_t) {}
    RefPtr(T* object) : m_object(object) { take(); }
    RefPtr(const RefPtr& other) : m_object(other.m_object) { take(); }
    RefPtr(RefPtr&& other) noexcept : m_object(std::exchange(other.m_object, nullptr)) {}
    template <class U>
    RefPtr(const RefPtr<U>& other) : m_object(other.get())
    {
        take();
    }
    ~RefPtr() { release(); }

    RefPtr& operator=(T* object)
    {
        if (object)
            object->addReference();
        T* old = std::exchange(m_object, object);
        if (old)
            old->releaseReference();
        return *this;
    }
    RefPtr& operator=(const RefPtr& other) { return *this = other.m_object; }
    RefPtr& operator=(RefPtr&& other) noexcept
    {
        if (this != &other) {
            T* old = std::exchange(m_object, std::exchange(other.m_object, nullptr));
            if (old)
                old->releaseReference();
        }
        return *this;
    }
    RefPtr& operator=(std::nullptr_t)
    {
        release();
        return *this;
    }

    T* get() const { return m_object; }
    T* operator->() const { return m_object; }
    T& operator*() const { return *m_object; }
    explicit operator bool() const { return m_object != nullptr; }
    bool operator==(const RefPtr& other) const { return m_object == other.m_object; }
    bool operator==(const T* other) const { return m_object == other; }

private:
    void take()
    {
        if (m_object)
            m_object->addReference();
    }
    void release()
    {
        if (T* old = std::exchange(m_object, nullptr))
            old->releaseReference();
    }

    T* m_object = nullptr;
};

template <class T>
struct std::hash<RefPtr<T>>
{
    std::size_t operator()(const RefPtr<T>& p) const noexcept { return std::hash<T*>()(p.get()); }
};
