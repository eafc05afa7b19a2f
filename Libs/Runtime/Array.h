// The growable array that carries almost every collection of the program. Its growth step is chosen per
// array by a growth mode; Reserve and SetCount take exactly what is asked for, so an array sized once in
// advance carries no slack. Storage comes from CustomAllocate. An array owns its elements but never what
// a pointer element points to. Indexes are not checked against the count: code that takes an index from
// outside data tests it with IsValidIndex first.
//
// What happens to a slot when it comes into use, goes out of use or moves to new storage is decided by
// the element policy (the second template argument). The default policy uses the element type's own
// constructors and destructor, which is right for plain values, cString and any type whose copy keeps
// its own bookkeeping: arrays of tracked references, alone or inside records, are plain tArrays of
// them, since a tracked reference registers its new address when copied and leaves its target's list
// when destroyed. tRefPtrArray uses a policy that counts references through AssignTObjectRef.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <type_traits>
#include <utility>

#include "Libs/Runtime/CustomAlloc.h"

// An element policy gives Construct(slot), Construct(slot, value), Destroy(slot), Assign(slot, value)
// and Relocate(to, from, n); slots passed to Construct and to Relocate's target are raw storage.
//
// Default element policy. Plain values are zero-filled when they come into use (never left
// uninitialised) and moved with memcpy; everything else is constructed, moved and destroyed through its
// own operations, never copied bytewise.
template <typename T>
struct tArrayElement
{
    static constexpr bool kBytewise = std::is_trivially_copyable_v<T>;

    static void Construct(T* slot) { ::new (static_cast<void*>(slot)) T(); }

    template <typename U>
    static void Construct(T* slot, U&& value)
    {
        ::new (static_cast<void*>(slot)) T(std::forward<U>(value));
    }

    static void Destroy(T* slot) { slot->~T(); }

    template <typename U>
    static void Assign(T& slot, U&& value)
    {
        slot = std::forward<U>(value);
    }

    // The n elements at from move to the raw slots at to; the slots at from are out of use afterwards.
    static void Relocate(T* to, T* from, int32_t n)
    {
        if constexpr (kBytewise)
        {
            if (n > 0)
                std::memcpy(static_cast<void*>(to), static_cast<const void*>(from), size_t(n) * sizeof(T));
        }
        else
        {
            for (int32_t i = 0; i < n; ++i)
            {
                Construct(to + i, std::move_if_noexcept(from[i]));
                Destroy(from + i);
            }
        }
    }
};

template <typename T, typename TElement = tArrayElement<T>>
class tArray
{
public:
    using ValueType = T;
    static constexpr int32_t kDefaultGrowMode = 1;

    // Constant-initialised, so arrays may be used from static initialisers of any translation unit.
    constexpr explicit tArray(int32_t growMode = kDefaultGrowMode) noexcept : m_GrowMode(growMode) {}

    // A copy holds the same elements in storage of exactly their number, with the same growth mode.
    tArray(const tArray& other) : m_GrowMode(other.m_GrowMode) { CopyFrom(other); }

    tArray(tArray&& other) noexcept
        : m_Data(other.m_Data), m_Capacity(other.m_Capacity), m_Count(other.m_Count), m_GrowMode(other.m_GrowMode),
          m_Borrowed(other.m_Borrowed)
    {
        other.m_Data = nullptr;
        other.m_Capacity = 0;
        other.m_Count = 0;
        other.m_Borrowed = false;
    }

    tArray& operator=(const tArray& other)
    {
        if (this != &other)
        {
            Reserve(0);
            m_GrowMode = other.m_GrowMode;
            CopyFrom(other);
        }
        return *this;
    }

    tArray& operator=(tArray&& other) noexcept
    {
        if (this != &other)
        {
            Reserve(0);
            std::swap(m_Data, other.m_Data);
            std::swap(m_Capacity, other.m_Capacity);
            std::swap(m_Count, other.m_Count);
            std::swap(m_Borrowed, other.m_Borrowed);
            m_GrowMode = other.m_GrowMode;
        }
        return *this;
    }

    virtual ~tArray() { Reserve(0); }

    virtual void SetGrowMode(int32_t mode) { m_GrowMode = mode; }
    virtual int32_t& GrowMode() { return m_GrowMode; }
    int32_t GetGrowMode() const { return m_GrowMode; }

    // Growth step for the current capacity: mode 1 the larger of 4 and a quarter, 2 four, 3 eight,
    // 4 thirty-two, any other mode the larger of 32 and a quarter.
    int32_t GetGrowBy() const
    {
        const int32_t quarter = m_Capacity / 4;
        switch (m_GrowMode)
        {
        case 1: return quarter > 4 ? quarter : 4;
        case 2: return 4;
        case 3: return 8;
        case 4: return 32;
        default: return quarter > 32 ? quarter : 32;
        }
    }

    // Storage for exactly n elements; elements beyond n go out of use first.
    void Reserve(int32_t n)
    {
        assert(n >= 0);
        if (n == m_Capacity)
            return;
        T* storage = AllocateStorage(n);
        if (m_Data != nullptr)
        {
            if (n < m_Count)
            {
                DestroyRange(n, m_Count);
                m_Count = n;
            }
            if (storage != nullptr)
                TElement::Relocate(storage, m_Data, m_Count);
            if (!m_Borrowed)
                CustomFree(m_Data);
        }
        m_Data = storage;
        m_Capacity = n;
        m_Borrowed = false;
    }

    // Empties the array and gives it room for capacity elements in storage that someone else owns and
    // that outlives the array (a bulk store freed all at once). The array never frees that storage: it
    // moves its elements to storage of its own when it has to change its capacity. The storage is
    // suitably aligned for T; a capacity of 0 leaves the array without storage.
    void UseStorage(void* storage, int32_t capacity)
    {
        assert(capacity >= 0);
        Reserve(0);
        if (capacity == 0 || storage == nullptr)
            return;
        m_Data = static_cast<T*>(storage);
        m_Capacity = capacity;
        m_Borrowed = true;
    }

    // New slots come into use in index order, dropped ones go out of use in index order. Grows to
    // exactly n, without a step.
    void SetCount(int32_t n)
    {
        assert(n >= 0);
        if (n > m_Capacity)
            Reserve(n);
        for (int32_t i = m_Count; i < n; ++i)
            TElement::Construct(m_Data + i);
        DestroyRange(n, m_Count);
        m_Count = n;
    }

    // Appends one element and returns its slot.
    template <typename U>
    T* Add(U&& value)
    {
        if (m_Count == m_Capacity)
        {
            // The value may live in the storage that is about to move.
            T kept(std::forward<U>(value));
            GrowIfFull();
            return AddUnchecked(std::move(kept));
        }
        return AddUnchecked(std::forward<U>(value));
    }
    T* Add(const T& value) { return Add<const T&>(value); }

    // Grows by the growth step when the count has reached the capacity.
    void GrowIfFull()
    {
        if (m_Count < m_Capacity)
            return;
        const int32_t step = GetGrowBy();
        if (m_Capacity > std::numeric_limits<int32_t>::max() - step)
            throw std::bad_alloc();
        Reserve(m_Capacity + step);
    }

    // Moves the last element into the slot; the order of the others is not kept.
    void RemoveAtSwap(int32_t index)
    {
        assert(IsValidIndex(index));
        const int32_t last = m_Count - 1;
        if (index != last)
            TElement::Assign(m_Data[index], std::move(m_Data[last]));
        TElement::Destroy(m_Data + last);
        m_Count = last;
    }

    // Moves every later element one place down, keeping their order.
    void RemoveAt(int32_t index)
    {
        assert(IsValidIndex(index));
        const int32_t last = m_Count - 1;
        for (int32_t i = index; i < last; ++i)
            TElement::Assign(m_Data[i], std::move(m_Data[i + 1]));
        TElement::Destroy(m_Data + last);
        m_Count = last;
    }

    // Inserts before index, keeping the order; an index outside 0 .. count - 1 (such as -1) appends.
    T* Insert(const T& value, int32_t index)
    {
        const int32_t count = m_Count;
        if (index < 0 || index >= count)
            return Add(value);
        T kept(value); // the value may be an element that is about to shift
        Add(static_cast<const T&>(m_Data[count - 1]));
        for (int32_t i = count - 1; i > index; --i)
            TElement::Assign(m_Data[i], m_Data[i - 1]);
        TElement::Assign(m_Data[index], kept);
        return m_Data + index;
    }

    // Exchanges two elements through the element kind's assignment.
    void Swap(int32_t i, int32_t j)
    {
        assert(IsValidIndex(i) && IsValidIndex(j));
        if (i == j)
            return;
        T kept(m_Data[i]);
        TElement::Assign(m_Data[i], m_Data[j]);
        TElement::Assign(m_Data[j], kept);
    }

    int32_t GetCount() const { return m_Count; }
    int32_t GetCapacity() const { return m_Capacity; }
    bool IsEmpty() const { return m_Count == 0; }
    bool IsValidIndex(int32_t index) const { return index >= 0 && index < m_Count; }

    T* GetData() { return m_Data; }
    const T* GetData() const { return m_Data; }
    T& operator[](int32_t index)
    {
        assert(IsValidIndex(index));
        return m_Data[index];
    }
    const T& operator[](int32_t index) const
    {
        assert(IsValidIndex(index));
        return m_Data[index];
    }

    T* begin() { return m_Data; }
    T* end() { return m_Data + m_Count; }
    const T* begin() const { return m_Data; }
    const T* end() const { return m_Data + m_Count; }

private:
    static_assert(alignof(T) <= alignof(std::max_align_t), "CustomAllocate aligns to max_align_t");

    static T* AllocateStorage(int32_t n)
    {
        if (n == 0)
            return nullptr;
        const size_t bytes = size_t(n) * sizeof(T);
        if (bytes > std::numeric_limits<uint32_t>::max())
            throw std::bad_alloc();
        void* storage = CustomAllocate(uint32_t(bytes));
        if (storage == nullptr)
            throw std::bad_alloc();
        return static_cast<T*>(storage);
    }

    template <typename U>
    T* AddUnchecked(U&& value)
    {
        T* slot = m_Data + m_Count;
        TElement::Construct(slot, std::forward<U>(value));
        ++m_Count;
        return slot;
    }

    void DestroyRange(int32_t first, int32_t end)
    {
        for (int32_t i = first; i < end; ++i)
            TElement::Destroy(m_Data + i);
    }

    void CopyFrom(const tArray& other)
    {
        Reserve(other.m_Count);
        for (int32_t i = 0; i < other.m_Count; ++i)
            AddUnchecked(other.m_Data[i]);
    }

    T* m_Data = nullptr;
    int32_t m_Capacity = 0;
    int32_t m_Count = 0;
    int32_t m_GrowMode = kDefaultGrowMode;
    bool m_Borrowed = false; // m_Data lies in storage given by UseStorage
};

// Object pointers, ids, function addresses.
template <typename T>
    requires std::is_scalar_v<T>
using tPtrArray = tArray<T>;

template <typename TFirst, typename TSecond>
struct tPair
{
    TFirst first;
    TSecond second;
};

template <typename TFirst, typename TSecond>
using tPairArray = tArray<tPair<TFirst, TSecond>>;

class cString;
using tStringArray = tArray<cString>;

// Counted references to engine objects. The object library provides
//     void AssignTObjectRef(T*& slot, T* object);
// for its object types (found by argument-dependent lookup when the array is instantiated): it counts
// the new object, releases the old one (destroying it when its count falls below 1) and stores the new
// one. A slot comes into use as null, goes out of use by releasing its object, and moves to new storage
// by counting the copy and then releasing the old slot.
template <typename TObject>
struct tRefPtrElement
{
    using Slot = TObject*;

    static void Construct(Slot* slot) { *slot = nullptr; }
    static void Construct(Slot* slot, TObject* object)
    {
        *slot = nullptr;
        AssignTObjectRef(*slot, object);
    }
    static void Destroy(Slot* slot) { AssignTObjectRef(*slot, static_cast<TObject*>(nullptr)); }
    static void Assign(Slot& slot, TObject* object) { AssignTObjectRef(slot, object); }
    static void Relocate(Slot* to, Slot* from, int32_t n)
    {
        for (int32_t i = 0; i < n; ++i)
        {
            Construct(to + i, from[i]);
            Destroy(from + i);
        }
    }
};

template <typename TObject>
class tRefPtrArray : public tArray<TObject*, tRefPtrElement<TObject>>
{
    using Base = tArray<TObject*, tRefPtrElement<TObject>>;

public:
    using Base::Base;

    // Read-only element access: a slot changes only through SetAt, so that its count stays right.
    TObject* operator[](int32_t index) const { return Base::operator[](index); }

    // At index = count the object is appended; below it the slot is replaced, or, for null, removed
    // with the last element moved into its place. Returns false when nothing changed.
    bool SetAt(int32_t index, TObject* object)
    {
        assert(index >= 0 && index <= this->GetCount());
        if (index == this->GetCount())
        {
            if (object == nullptr)
                return false;
            this->Add(object);
            return true;
        }
        TObject*& slot = this->GetData()[index];
        if (slot == object)
            return false;
        if (object == nullptr)
            this->RemoveAtSwap(index);
        else
            AssignTObjectRef(slot, object);
        return true;
    }
};
