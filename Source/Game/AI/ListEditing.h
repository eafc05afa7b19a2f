// The edits of the unit AI's reflected lists: references by index (-1 or past the end appends) and owned
// elements, which a removal deletes. Internal to the AI library.
#pragma once

#include <cstdint>

#include "Libs/Objects/ObjectRef.h"
#include "Libs/Runtime/Array.h"

namespace AIListEditing
{
template <typename TList, typename T>
void InsertRefAt(TList& list, T* target, int32_t index)
{
    if (index < 0 || index >= list.GetCount())
        list.Add(tObjectRef<T>(target));
    else
        list.Insert(tObjectRef<T>(target), index);
}

template <typename TList>
void RemoveRefAt(TList& list, int32_t index)
{
    if (list.IsValidIndex(index))
        list.RemoveAt(index);
}

template <typename T>
void InsertOwnedAt(tArray<T*>& list, T* element, int32_t index)
{
    if (element == nullptr)
        return;
    if (index < 0 || index >= list.GetCount())
        list.Add(element);
    else
        list.Insert(element, index);
}

template <typename T>
void RemoveOwnedAt(tArray<T*>& list, int32_t index)
{
    if (!list.IsValidIndex(index))
        return;
    T* element = list[index];
    list.RemoveAt(index);
    delete element;
}
} // namespace AIListEditing
