// The element accessors that the parts' owned object lists share: an element of the wrong class is
// refused with a report and destroyed, an index outside the list appends, removal destroys.
#pragma once

#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/Object.h"
#include "Libs/Runtime/String.h"
#include "Platform/System/DebugOutput.h"

namespace OwnedList
{
inline void Report(const cString& text)
{
    Platform::DebugOutput((text + "\n").GetText());
}

// Inserts object as a T; what names the list's element kind in the report.
template <typename T, typename TList>
void Insert(TList& list, cObject* object, int32_t index, const cString& owner, const char* what)
{
    if (object == nullptr)
        return;
    auto* typed = dynamic_cast<T*>(object);
    if (typed == nullptr)
    {
        Report(owner + ": a " + object->GetDescriptor()->GetName() + " is no " + what + "; left out");
        object->Destroy();
        return;
    }
    if (index < 0 || index > list.GetCount())
        index = list.GetCount();
    list.Insert(typed, index);
}

template <typename TList>
void Swap(TList& list, int32_t first, int32_t second)
{
    if (list.IsValidIndex(first) && list.IsValidIndex(second))
        list.Swap(first, second);
}

// Takes the element out and destroys it (the list's own release for counted lists).
template <typename TList>
void RemoveAndDestroy(TList& list, int32_t index)
{
    if (!list.IsValidIndex(index))
        return;
    auto* element = list[index];
    list.RemoveAt(index);
    element->Destroy();
}
} // namespace OwnedList
