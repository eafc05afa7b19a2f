/*
 * Merges the properties that several objects share into one editable set. BuildProperties takes
 * its candidates from entry 0, strikes those that another live object lacks or has with another
 * kind, and enters a cMultiProperty for each one left in this instance's descriptor. Such a
 * property ignores the object passed to it and walks the owner's entries on each read or write,
 * finding the real property again by name. Owned objects become nested multi-objects that resolve
 * their entries through the parent. The entries must be in place before BuildProperties runs,
 * since adding one later does not rebuild the properties.
 */
#include "Libs/Editor/PropertyEditors/MultiObject.h"

#include <utility>

#include "Libs/Objects/Attribute.h"
#include "Libs/Objects/Property.h"

QV_DEFINE_DESCRIPTOR(cMultiObject, cReferencedObject, NotCreatable)

namespace
{
// Registered nowhere and given no class id or ancestors: IsKindOf is false for every class.
class cMultiObjectDescriptor : public cClassDescriptor
{
public:
    cClassDescriptor* GetBase() const override { return cObject::GetClassDescriptor(); }
    cString GetName() const override { return "cMultiObject"; }
    bool IsCreatable() const override { return false; }
    cObject* CreateInstance() const override { return nullptr; }
    uint32_t GetObjectSize() const override { return uint32_t(sizeof(cMultiObject)); }
};

// Null for a null object, so the loops below treat an empty or dead entry like an object without
// the property.
const cProperty* MultiObjectPropertyOf(cObject* object, const cString& name)
{
    return object != nullptr ? object->GetDescriptor()->FindProperty(name) : nullptr;
}

// Lists of owned objects are not among these kinds; their elements are reached through
// SelectListElements instead.
bool MultiObjectCandidateKind(int32_t kind)
{
    return kind == kPropertyString || kind == kPropertyBool || kind == kPropertyInt || kind == kPropertyFloat ||
           kind == kPropertyObjectPtr;
}
} // namespace

// One common property: reads and writes go to the owner's objects.
class cMultiProperty : public cProperty
{
public:
    // Owner and source are kept by reference and must outlive the property. The source is the
    // first object's property and serves only for attributes; nested is null unless the kind is an
    // owned object.
    cMultiProperty(cMultiObject& owner, const cString& name, int32_t kind, const cProperty& source,
                   cMultiObject* nested)
        : cProperty(name, kind), m_Owner(owner), m_Source(source), m_Nested(nested)
    {
    }

    cAttribute* GetAttribute(int32_t kind) const override { return m_Source.GetAttribute(kind); }

    // Texts "a", "a", "b" give an empty text at the third entry, and so do "a" and a dead object.
    // Unlike Common, this does not compare kinds.
    cString GetString(cObject*) const override
    {
        cString first;
        for (int32_t i = 0; i < m_Owner.GetObjectCount(); ++i)
        {
            cObject* object = m_Owner.GetObjectAt(i);
            const cProperty* own = MultiObjectPropertyOf(object, GetName());
            // Strings count an empty entry or a missing property as an empty text.
            const cString value = own != nullptr ? own->GetString(object) : cString();
            if (i == 0)
                first = value;
            else if (value != first)
                return cString();
        }
        return first;
    }
    // Ints 5, 5, 7 read as 0, and so do 0, 0, 0: the result alone does not tell differing values
    // from a shared zero.
    int32_t GetInt(cObject*) const override { return Common<int32_t>(&cProperty::GetInt); }
    bool GetBool(cObject*) const override { return Common<bool>(&cProperty::GetBool); }
    float GetFloat(cObject*) const override { return Common<float>(&cProperty::GetFloat); }

    bool SetString(cObject*, const cString& value) const override { return SetAll(&cProperty::SetString, value); }
    bool SetInt(cObject*, int32_t value) const override { return SetAll(&cProperty::SetInt, value); }
    bool SetBool(cObject*, bool value) const override { return SetAll(&cProperty::SetBool, value); }
    bool SetFloat(cObject*, float value) const override { return SetAll(&cProperty::SetFloat, value); }

    // The nested multi-object stands in for the owned objects, so their common properties can be
    // edited in turn. Replacing the pointer itself is refused.
    cObject* GetObjectPtr(cObject*) const override { return m_Nested; }
    bool SetObjectPtr(cObject*, cObject*) const override { return false; }

private:
    // The value shared by the objects that have the property with this kind, or T{} when two
    // differ or none has it. Objects without it are skipped rather than counted as different.
    // Float NaNs never compare equal, so two of them read as 0.0.
    template <typename T>
    T Common(T (cProperty::*get)(cObject*) const) const
    {
        // A flag instead of a test for i == 0, because entry 0 itself may be skipped.
        bool any = false;
        T first{};
        for (int32_t i = 0; i < m_Owner.GetObjectCount(); ++i)
        {
            cObject* object = m_Owner.GetObjectAt(i);
            const cProperty* own = MultiObjectPropertyOf(object, GetName());
            if (own == nullptr || own->GetKind() != GetKind())
                continue;
            const T value = (own->*get)(object);
            if (!any)
            {
                first = value;
                any = true;
            }
            else if (!(value == first))
                return T{};
        }
        return first;
    }

    template <typename Setter, typename T>
    bool SetAll(Setter set, const T& value) const
    {
        // True once one object accepts the value, even if others refuse. The setter call stands
        // left of the ||, so an earlier success does not keep later objects from being written.
        bool any = false;
        for (int32_t i = 0; i < m_Owner.GetObjectCount(); ++i)
        {
            cObject* object = m_Owner.GetObjectAt(i);
            const cProperty* own = MultiObjectPropertyOf(object, GetName());
            // Only through a property of the same kind: another kind's setter would read the value wrong.
            if (own != nullptr && own->GetKind() == GetKind())
                any = (own->*set)(object, value) || any;
        }
        return any;
    }

    cMultiObject& m_Owner;
    const cProperty& m_Source;
    cMultiObject* m_Nested;
};

cMultiObject::cMultiObject() : m_Descriptor(std::make_unique<cMultiObjectDescriptor>())
{
}

// Members are destroyed in reverse order, which would free the properties while the descriptor
// still points to them; clearing first avoids that.
cMultiObject::~cMultiObject()
{
    ClearOwnProperties();
}

cClassDescriptor* cMultiObject::GetDescriptor() const
{
    return m_Descriptor.get();
}

void cMultiObject::ClearOwnProperties()
{
    // The descriptor forgets them; they are the multi-object's.
    m_Descriptor->ClearProperties();
    // The properties go before the nested multi-objects they point to. Pointers to either that
    // were fetched earlier are dead after this.
    m_Properties.clear();
    m_Nested.clear();
}

// Objects that are not cReferencedObject are kept as plain pointers, so the caller must keep them
// alive while the entry exists.
void cMultiObject::AddObject(cObject* object)
{
    tEntry entry;
    if (auto* referenced = dynamic_cast<cReferencedObject*>(object))
        entry.tracked = std::make_unique<tObjectRef<>>(referenced);
    else
        entry.plain = object;
    m_Entries.push_back(std::move(entry));
}

// Resolves the entry anew on each call, so a result should not be kept. A nested entry with
// ownerIndex 2 asks the parent for its entry 2 and then reads the named pointer there; with deeper
// nesting the parent does the same in its turn.
cObject* cMultiObject::GetObjectAt(int32_t index) const
{
    if (index < 0 || index >= GetObjectCount())
        return nullptr;
    const tEntry& entry = m_Entries[size_t(index)];
    if (entry.tracked)
        return entry.tracked->Get();
    if (m_Parent != nullptr && entry.ownerIndex >= 0)
    {
        cObject* owner = m_Parent->GetObjectAt(entry.ownerIndex);
        const cProperty* property = MultiObjectPropertyOf(owner, m_ParentProperty);
        return property != nullptr && property->GetKind() == kPropertyObjectPtr ? property->GetObjectPtr(owner) : nullptr;
    }
    return entry.plain;
}

bool cMultiObject::Build(const tPtrArray<cObject*>& objects)
{
    m_Entries.clear();
    for (int32_t i = 0; i < objects.GetCount(); ++i)
        AddObject(objects[i]);
    return BuildProperties();
}

// Entry 0 decides what can be offered: if it is null, nothing is built and the result is false,
// whatever the later entries hold.
bool cMultiObject::BuildProperties()
{
    ClearOwnProperties();
    cObject* first = GetObjectAt(0);
    if (first == nullptr)
        return false;
    cClassDescriptor* firstClass = first->GetDescriptor();
    tArray<cString> candidates;
    const tArray<cString>& names = firstClass->GetAllPropertyNames();
    for (int32_t i = 0; i < names.GetCount(); ++i)
    {
        const cProperty* property = firstClass->FindProperty(names[i]);
        if (property == nullptr || !MultiObjectCandidateKind(property->GetKind()))
            continue;
        // An unset pointer in the first object rules the property out; in a later object it only
        // leaves that object out of the nested entries.
        if (property->GetKind() == kPropertyObjectPtr && property->GetObjectPtr(first) == nullptr)
            continue;
        candidates.Add(names[i]);
    }
    for (int32_t o = 1; o < GetObjectCount(); ++o)
    {
        cObject* other = GetObjectAt(o);
        if (other == nullptr)
            continue;
        // No increment in the loop head, because a struck place is refilled. With A, B, C and A
        // missing, C moves to place 0, the count drops to 2 and C is tested next; the order
        // becomes C, B.
        for (int32_t c = 0; c < candidates.GetCount();)
        {
            const cProperty* own = other->GetDescriptor()->FindProperty(candidates[c]);
            const cProperty* source = firstClass->FindProperty(candidates[c]);
            if (own != nullptr && own->GetKind() == source->GetKind())
            {
                ++c;
                continue;
            }
            // The last candidate takes the place, which is examined again.
            candidates[c] = candidates[candidates.GetCount() - 1];
            candidates.SetCount(candidates.GetCount() - 1);
        }
    }
    for (int32_t c = 0; c < candidates.GetCount(); ++c)
    {
        const cProperty* source = firstClass->FindProperty(candidates[c]);
        cMultiObject* nested = nullptr;
        if (source->GetKind() == kPropertyObjectPtr)
        {
            m_Nested.push_back(std::make_unique<cMultiObject>());
            nested = m_Nested.back().get();
            nested->m_Parent = this;
            nested->m_ParentProperty = candidates[c];
            for (int32_t o = 0; o < GetObjectCount(); ++o)
            {
                cObject* owner = GetObjectAt(o);
                // The lookup needs no null test: the loop above struck every name that a live
                // object lacks. If the second of three owners has no object set, the nested
                // entries hold owner indexes 0 and 2.
                if (owner == nullptr || MultiObjectPropertyOf(owner, candidates[c])->GetObjectPtr(owner) == nullptr)
                    continue;
                tEntry entry;
                entry.ownerIndex = o;
                nested->m_Entries.push_back(std::move(entry));
            }
            // The result is not used: an owned object stays listed even when its nested objects
            // share nothing.
            nested->BuildProperties();
        }
        m_Properties.push_back(std::make_unique<cMultiProperty>(*this, candidates[c], source->GetKind(), *source, nested));
        m_Descriptor->AddProperty(m_Properties.back().get());
    }
    return candidates.GetCount() > 0;
}

// The own properties are dropped before the search, so after false the objects remain but the
// properties are gone until BuildProperties runs again.
bool cMultiObject::SelectListElements(const cString& listName, uint32_t classId)
{
    ClearOwnProperties();
    // Collected apart from m_Entries, since GetObjectAt still needs the old entries and the parent
    // during the search.
    std::vector<cObject*> taken;
    for (int32_t o = 0; o < GetObjectCount(); ++o)
    {
        cObject* object = GetObjectAt(o);
        const cProperty* list = MultiObjectPropertyOf(object, listName);
        if (list == nullptr || list->GetKind() != kPropertyObjectPtrList)
            continue;
        for (int32_t i = 0; i < list->GetCount(object); ++i)
        {
            cObject* element = list->GetAt(object, i);
            // The class id must be equal, so an element of a derived class does not match. With
            // ids 4, 7, 7 and 7 wanted, the element at position 1 is taken.
            if (element != nullptr && element->GetDescriptor()->GetClassId() == classId)
            {
                taken.push_back(element);
                break;
            }
        }
    }
    if (taken.empty())
        return false;
    m_Entries.clear();
    // The new entries hold the elements directly and no longer resolve through a parent.
    m_Parent = nullptr;
    for (cObject* element : taken)
        AddObject(element);
    return BuildProperties();
}
