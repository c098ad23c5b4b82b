#pragma once

// Root of every shared object: an intrusive, single-threaded reference count.
// A new object has count 0; the first RefPtr that takes it makes it 1.
class Object
{
public:
    Object() = default;
    virtual ~Object() = default;

    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    void addReference() { ++m_refCount; }
    // Deletes the object when the count drops to 0 or below.
    void releaseReference()
    {
        if (--m_refCount <= 0)
            delete this;
    }
    int referenceCount() const { return m_refCount; }

private:
    int m_refCount = 0;
};
