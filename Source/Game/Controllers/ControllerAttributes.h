// Editor attributes and small reflection helpers shared by the controllers' descriptors.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <utility>

#include "Libs/Objects/OwnedList.h"
#include "Libs/Objects/Attribute.h"
#include "Libs/Objects/Object.h"
#include "Libs/Runtime/String.h"
#include "Libs/Scene/TGroup.h"

class cProperty;

// A fixed enumeration listed in the order given, each entry "#%d;%d - %s|" (the number twice, the name).
class cNumberedEnumAttribute : public cEnumAttribute
{
public:
    explicit cNumberedEnumAttribute(std::initializer_list<std::pair<int32_t, const char*>> entries);
    cString GetEnumText(cObject* object) override;

    static cString BuildText(std::initializer_list<std::pair<int32_t, const char*>> entries);

private:
    cString m_Text;
};

// The names of the models of the entity template's model, upper-cased, each "#%s;%s|", in the group's
// order; empty when the edited component template has no entity template, the entity template no model
// or the model file cannot be loaded. Built each time it is asked.
class cModelNodeAttribute : public cEnumAttribute
{
public:
    cString GetEnumText(cObject* object) override;
};

// The node tree of a model file through the engine's file loader; empty (and reported) when it cannot be
// read or is no node tree.
tRefPtr<cTGroup> LoadModelGroup(const cString& path);

// Gives the property a plain mark attribute under each key.
cProperty* MarkProperty(cProperty* property, std::initializer_list<int32_t> keys);

// An owned object's setter: the object replaced is deleted, the same object kept.
template <typename T>
void ReplaceOwned(T*& slot, T* value)
{
    if (slot == value)
        return;
    T* old = slot;
    slot = value;
    if (old != nullptr)
        old->Delete();
}

// A list's insert from the property system: an element of another class than the list's is deleted,
// so that a damaged file cannot put a foreign object where the list's users expect its own.
template <typename T>
void InsertTyped(tPtrArray<T*>& list, cObject* element, int32_t index)
{
    T* typed = dynamic_cast<T*>(element);
    if (typed == nullptr)
    {
        if (element != nullptr)
            element->Delete();
        return;
    }
    OwnedList::Insert(list, typed, index);
}

// The float that controllers post when a message carries nothing.
inline constexpr float kEmptyMessageValue = 666.666f;
