#pragma once
// A fixture's handle on an object its application context owns: used as the fixture's
// own std::unique_ptr members were (->, *, get(), a test for null), while the context
// alone frees the object, in the order of the program's close.

template <class T>
class ContextHeld {
public:
    ContextHeld() = default;
    ContextHeld(T* object) : m_object(object) {} // NOLINT: stands for the pointer it holds

    T* get() const { return m_object; }
    T* operator->() const { return m_object; }
    T& operator*() const { return *m_object; }
    explicit operator bool() const { return m_object != nullptr; }
    // Lets go of the object (the context frees it).
    void reset() { m_object = nullptr; }

private:
    T* m_object = nullptr;
};
