// A list of owned reflected objects with the five list accessors of the property system: count, element,
// insert (at an index; -1 or past the end appends), remove (deletes the element, the rest move down) and swap.
// Null is never inserted; the list deletes what it still holds when it dies.
#pragma once

#include <cstdint>

#include "Libs/Runtime/Array.h"

template <typename T>
class tOwnedObjectList
{
public:
    tOwnedObjectList() = default;
    tOwnedObjectList(const tOwnedObjectList&) = delete;
    tOwnedObjectList& operator=(const tOwnedObjectList&) = delete;
    ~tOwnedObjectList() { Clear(); }

    int32_t Count() const { return m_Items.GetCount(); }
    T* At(int32_t index) const { return m_Items.IsValidIndex(index) ? m_Items[index] : nullptr; }
    void Insert(T* item, int32_t index)
    {
        if (item == nullptr)
            return;
        if (index < 0 || index > Count())
            index = Count();
        m_Items.Insert(item, index);
    }
    void RemoveAt(int32_t index)
    {
        if (!m_Items.IsValidIndex(index))
            return;
        T* item = m_Items[index];
        m_Items.RemoveAt(index);
        delete item;
    }
    void Swap(int32_t i, int32_t j)
    {
        if (m_Items.IsValidIndex(i) && m_Items.IsValidIndex(j))
            m_Items.Swap(i, j);
    }
    void Clear()
    {
        while (Count() > 0)
            RemoveAt(Count() - 1);
    }

private:
    tArray<T*> m_Items{1};
};
