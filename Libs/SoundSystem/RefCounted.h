// cRefCounted: the base of counted objects (voices, sample resources, cached resources). The count starts
// at 0; a tCountedRef adds one, dropping it subtracts one, and the object deletes itself at 0. The count is
// atomic, so a reference may be dropped on any thread; what the object holds is guarded by its owner.
#pragma once

#include <atomic>
#include <cstdint>
#include <utility>

class cRefCounted
{
public:
    cRefCounted() = default;
    cRefCounted(const cRefCounted&) = delete;
    cRefCounted& operator=(const cRefCounted&) = delete;
    virtual ~cRefCounted() = default;

    void AddRef() const noexcept { m_RefCount.fetch_add(1, std::memory_order_relaxed); }
    void Release() const noexcept
    {
        if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete this;
    }
    int32_t GetRefCount() const noexcept { return m_RefCount.load(std::memory_order_acquire); }

private:
    mutable std::atomic<int32_t> m_RefCount{0};
};

template <typename T>
class tCountedRef
{
public:
    tCountedRef() = default;
    tCountedRef(T* object) : m_Object(object)
    {
        if (m_Object != nullptr)
            m_Object->AddRef();
    }
    tCountedRef(const tCountedRef& other) : tCountedRef(other.m_Object) {}
    tCountedRef(tCountedRef&& other) noexcept : m_Object(std::exchange(other.m_Object, nullptr)) {}
    template <typename U>
    tCountedRef(const tCountedRef<U>& other) : tCountedRef(other.Get())
    {
    }
    ~tCountedRef() { Reset(); }
    tCountedRef& operator=(const tCountedRef& other)
    {
        tCountedRef(other).Swap(*this);
        return *this;
    }
    tCountedRef& operator=(tCountedRef&& other) noexcept
    {
        tCountedRef(std::move(other)).Swap(*this);
        return *this;
    }
    tCountedRef& operator=(T* object)
    {
        tCountedRef(object).Swap(*this);
        return *this;
    }
    void Reset()
    {
        if (T* object = std::exchange(m_Object, nullptr))
            object->Release();
    }
    void Swap(tCountedRef& other) noexcept { std::swap(m_Object, other.m_Object); }
    T* Get() const { return m_Object; }
    T* operator->() const { return m_Object; }
    T& operator*() const { return *m_Object; }
    explicit operator bool() const { return m_Object != nullptr; }

private:
    T* m_Object = nullptr;
};
