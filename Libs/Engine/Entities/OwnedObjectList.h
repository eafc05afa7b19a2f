// The accessors of a reflected list property of owned objects (kind 9) kept in a tPtrArray: insert at an
// index (-1 or past the end appends), remove and delete at an index, swap, and delete them all. Bad
// indexes change nothing, as the property system expects of list accessors. Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Runtime/Array.h"

namespace OwnedObjectList
{
template <typename T>
void Insert(tPtrArray<T*>& list, T* element, int32_t index)
{
    if (element != nullptr)
        list.Insert(element, index);
}

template <typename T>
void RemoveAt(tPtrArray<T*>& list, int32_t index)
{
    if (!list.IsValidIndex(index))
        return;
    T* element = list[index];
    list.RemoveAt(index);
    if (element != nullptr)
        element->Delete();
}

template <typename T>
void Swap(tPtrArray<T*>& list, int32_t i, int32_t j)
{
    if (list.IsValidIndex(i) && list.IsValidIndex(j))
        list.Swap(i, j);
}

// The list is emptied first, so that nothing a dying element calls finds it there.
template <typename T>
void DeleteAll(tPtrArray<T*>& list)
{
    tPtrArray<T*> elements{1};
    for (T* element : list)
        elements.Add(element);
    list.Reserve(0);
    for (T* element : elements)
    {
        if (element != nullptr)
            element->Delete();
    }
}
} // namespace OwnedObjectList
