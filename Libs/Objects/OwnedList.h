// The element accessors of a reflected list property of owned objects, one rule for every such list:
// null is never inserted; an index outside 0 .. count - 1 (such as -1) appends; an object of the wrong
// class is reported and destroyed; removal destroys; bad indexes change nothing, as the property
// system expects of list accessors. Destroying goes through cObject::Destroy, so a counted element is
// released rather than deleted under another holder. Main thread only.
#pragma once

#include <cstdint>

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

template <typename TList, typename T>
void Insert(TList& list, T* element, int32_t index)
{
    if (element != nullptr)
        list.Insert(element, index);
}

// Inserts object as a T; owner and what (the list's element kind) name it in the report.
template <typename T, typename TList>
void InsertAs(TList& list, cObject* object, int32_t index, const cString& owner, const char* what)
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
    list.Insert(typed, index);
}

template <typename TList>
void Swap(TList& list, int32_t i, int32_t j)
{
    if (list.IsValidIndex(i) && list.IsValidIndex(j))
        list.Swap(i, j);
}

template <typename TList>
void RemoveAt(TList& list, int32_t index)
{
    if (!list.IsValidIndex(index))
        return;
    auto* element = list[index];
    list.RemoveAt(index);
    if (element != nullptr)
        element->Destroy();
}

// The list is emptied first, so that nothing a dying element calls finds it there.
template <typename TList>
void DestroyAll(TList& list)
{
    TList elements{1};
    for (auto* element : list)
        elements.Add(element);
    list.Reserve(0);
    for (auto* element : elements)
    {
        if (element != nullptr)
            element->Destroy();
    }
}
} // namespace OwnedList
