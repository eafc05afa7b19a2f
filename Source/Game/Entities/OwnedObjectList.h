// A list of owned reflected objects with the five list accessors of the property system (count,
// element, insert, remove, swap), by the one rule of OwnedList.h; the list destroys what it still holds
// when it dies.
#pragma once

#include <cstdint>

#include "Libs/Objects/OwnedList.h"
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
    void Insert(T* item, int32_t index) { OwnedList::Insert(m_Items, item, index); }
    void RemoveAt(int32_t index) { OwnedList::RemoveAt(m_Items, index); }
    void Swap(int32_t i, int32_t j) { OwnedList::Swap(m_Items, i, j); }
    void Clear() { OwnedList::DestroyAll(m_Items); }

private:
    tArray<T*> m_Items{1};
};
