// Shared by the copy and check-sum tests: reflected classes with one property of every kind. Their
// descriptors are defined in ObjectCopyTest.cpp.
#pragma once

#include <utility>

#include "Libs/Objects/Attribute.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/IdentifiedObject.h"
#include "Libs/Objects/KeyedValue.h"
#include "Libs/Objects/ObjectRefArray.h"
#include "Libs/Objects/Property.h"

namespace CopyTest
{
// A list that owns its elements: removing one destroys it.
struct cOwnedList
{
    cOwnedList() = default;
    // A copied list would hold the same pointers, and both destructors would destroy the same
    // elements.
    cOwnedList(const cOwnedList&) = delete;
    cOwnedList& operator=(const cOwnedList&) = delete;
    ~cOwnedList()
    {
        // Slots may hold null, so each one is tested before Destroy is called through it.
        for (cObject* item : Items)
            if (item != nullptr)
                item->Destroy();
    }
    // Appends the item, then swaps it back to its place: C at index 0 of [A, B] goes through [A,
    // B, C] and [A, C, B] to [C, A, B]. A negative index, or one at or past the end, leaves the
    // item last.
    void Insert(cObject* item, int32_t index)
    {
        Items.Add(item);
        for (int32_t i = Items.GetCount() - 1; index >= 0 && i > index; --i)
            std::swap(Items[i], Items[i - 1]);
    }
    // The index must name an existing slot. The element is destroyed while the slot still holds
    // its pointer; a null slot is just taken out.
    void Remove(int32_t index)
    {
        if (Items[index] != nullptr)
            Items[index]->Destroy();
        Items.RemoveAt(index);
    }
    tPtrArray<cObject*> Items{1};
};

// Counts the parts alive, so that leaks and double deletions show.
class cCopyPart : public cIdentifiedObject
{
public:
    QV_DECLARE_DESCRIPTOR(cCopyPart)
    explicit cCopyPart(int32_t value = 0) : m_Value(value) { ++s_Alive; }
    // An implicit copy would not raise s_Alive, but its destructor would still lower it, and the
    // count would drift.
    cCopyPart(const cCopyPart&) = delete;
    ~cCopyPart() override { --s_Alive; }

    int32_t GetValue() const { return m_Value; }
    virtual void SetValue(int32_t value) { m_Value = value; }

    static void DescribeClass(cClassDescriptor& d)
    {
        d.AddProperty(cProperty::InitInt<&cCopyPart::GetValue, &cCopyPart::SetValue>("Value"));
    }

    int32_t m_Value;
    // One count for the whole process: it returns to an earlier value only when every part made
    // since then has been destroyed.
    static inline int s_Alive = 0;
};

// One property of every kind, with the copy and check-sum marks.
class cCopyUnit : public cReferencedObject
{
public:
    using T = cCopyUnit;
    QV_DECLARE_DESCRIPTOR(cCopyUnit)
    cCopyUnit() = default;
    cCopyUnit(const cCopyUnit&) = delete;
    // Frees the two single pointers that the unit owns. The elements of m_Parts and m_Slots go
    // later, in the destructors of those members, which run after this body.
    ~cCopyUnit() override
    {
        delete m_Child;
        delete m_Fixed; // m_Shared belongs to someone else
    }

    cString GetName() const { return m_Name; }
    virtual void SetName(const cString& v) { m_Name = v; }
    bool GetActive() const { return m_Active; }
    virtual void SetActive(bool v) { m_Active = v; }
    int32_t GetCount() const { return m_Count; }
    virtual void SetCount(int32_t v) { m_Count = v; }
    float GetSpeed() const { return m_Speed; }
    virtual void SetSpeed(float v) { m_Speed = v; }
    tVec2 GetOffset() const { return m_Offset; }
    virtual void SetOffset(const tVec2& v) { m_Offset = v; }
    tVec3 GetPosition() const { return m_Position; }
    virtual void SetPosition(const tVec3& v) { m_Position = v; }
    uint32_t GetTint() const { return m_Tint; }
    virtual void SetTint(const uint32_t& v) { m_Tint = v; }
    tQuat GetTurn() const { return m_Turn; }
    virtual void SetTurn(const tQuat& v) { m_Turn = v; }
    int32_t GetSecret() const { return m_Secret; }
    virtual void SetSecret(int32_t v) { m_Secret = v; }
    int32_t GetStamp() const { return m_Stamp; }
    virtual void SetStamp(int32_t v) { m_Stamp = v; }
    int32_t GetIgnored() const { return m_Ignored; }
    virtual void SetIgnored(int32_t v) { m_Ignored = v; }
    cCopyPart* GetChild() const { return m_Child; }
    // The unit takes ownership of the new part, and the former one is deleted unless it is the
    // same object. SetFixed works alike.
    virtual void SetChild(cCopyPart* v) { Replace(m_Child, v); }
    cCopyPart* GetFixed() const { return m_Fixed; }
    virtual void SetFixed(cCopyPart* v) { Replace(m_Fixed, v); }
    cCopyPart* GetShared() const { return m_Shared; }
    // A plain assignment and not Replace, because the unit does not own this part: the former one
    // must stay alive for its owner.
    virtual void SetShared(cCopyPart* v) { m_Shared = v; }
    int32_t GetPartCount() const { return m_Parts.Items.GetCount(); }
    cObject* GetPart(int32_t i) const { return m_Parts.Items[i]; }
    // The list owns the part from here on, so the caller must not delete it.
    virtual void InsertPart(cCopyPart* part, int32_t index) { m_Parts.Insert(part, index); }
    virtual void RemovePart(int32_t index) { m_Parts.Remove(index); }
    // Exchanges the pointers only. Moving an element by RemovePart and InsertPart would destroy it
    // on the way.
    void SwapParts(int32_t i, int32_t j) { std::swap(m_Parts.Items[i], m_Parts.Items[j]); }
    int32_t GetSlotCount() const { return m_Slots.Items.GetCount(); }
    cObject* GetSlot(int32_t i) const { return m_Slots.Items[i]; }
    // Accepts any cObject where InsertPart wants a cCopyPart, so the slots of one unit can hold
    // objects of different classes.
    virtual void InsertSlot(cObject* slot, int32_t index) { m_Slots.Insert(slot, index); }
    virtual void RemoveSlot(int32_t index) { m_Slots.Remove(index); }
    void SwapSlots(int32_t i, int32_t j) { std::swap(m_Slots.Items[i], m_Slots.Items[j]); }
    // Gives the address of the stored reference, not a copy, so a caller can work on the member
    // itself.
    tObjectRef<>* GetTarget() { return &m_Target; }
    virtual void SetTarget(const tObjectRef<>& v) { m_Target = v; }
    int32_t GetLinkCount() const { return m_Links.GetCount(); }
    tObjectRef<>& GetLink(int32_t i) { return m_Links[i]; }
    // The target is wrapped in a reference and not owned as a part is, so RemoveLink takes out the
    // entry without calling Destroy on the target.
    virtual void InsertLink(cReferencedObject* target, int32_t index) { m_Links.Insert(tObjectRef<>(target), index); }
    virtual void RemoveLink(int32_t index) { m_Links.RemoveAt(index); }
    void SwapLinks(int32_t i, int32_t j) { m_Links.Swap(i, j); }
    // The curve has no setter: its property is given this getter alone, and changes go through the
    // pointer.
    cKeyedFloat* GetCurve() { return &m_Curve; }

    // Setting the pointer that is already held must do nothing, since deleting it first would
    // leave the member pointing at a freed object. A null value just deletes the old part, and
    // deleting a null member has no effect.
    static void Replace(cCopyPart*& member, cCopyPart* value)
    {
        if (member != value)
            delete member;
        member = value;
    }

    static void DescribeClass(cClassDescriptor& d)
    {
        d.AddProperty(cProperty::InitString<&T::GetName, &T::SetName>("Name"));
        d.AddProperty(cProperty::InitBool<&T::GetActive, &T::SetActive>("Active"));
        d.AddProperty(cProperty::InitInt<&T::GetCount, &T::SetCount>("Count"));
        d.AddProperty(cProperty::InitFloat<&T::GetSpeed, &T::SetSpeed>("Speed"));
        d.AddProperty(cProperty::InitVec2<&T::GetOffset, &T::SetOffset>("Offset"));
        d.AddProperty(cProperty::InitVec3<&T::GetPosition, &T::SetPosition>("Position"));
        d.AddProperty(cProperty::InitColor<&T::GetTint, &T::SetTint>("Tint"));
        d.AddProperty(cProperty::InitQuat<&T::GetTurn, &T::SetTurn>("Turn"));
        // Secret, Stamp and Ignored are plain integers like Count and differ from it only by their
        // mark, so any difference in how they are treated comes from the mark.
        d.AddProperty(cProperty::InitInt<&T::GetSecret, &T::SetSecret>("Secret"))
            ->SetAttribute(kAttributeNotCopied, new cAttribute);
        d.AddProperty(cProperty::InitInt<&T::GetStamp, &T::SetStamp>("Stamp"))
            ->SetAttribute(kAttributeTransient, new cAttribute);
        d.AddProperty(cProperty::InitInt<&T::GetIgnored, &T::SetIgnored>("Ignored"))
            ->SetAttribute(kAttributeUnchecked, new cAttribute);
        d.AddProperty(cProperty::InitObjectPtr<&T::GetChild, &T::SetChild>("Child"));
        // Same type and ownership as Child; the fill-in-place mark is what sets the two apart.
        d.AddProperty(cProperty::InitObjectPtr<&T::GetFixed, &T::SetFixed>("Fixed"))
            ->SetAttribute(kAttributeFillInPlace, new cAttribute);
        // The one property with two marks: the part is shared, and it is also marked to be filled
        // in place.
        d.AddProperty(cProperty::InitObjectPtr<&T::GetShared, &T::SetShared>("Shared"))
            ->SetAttribute(kAttributeSharedPointer, new cAttribute)
            ->SetAttribute(kAttributeFillInPlace, new cAttribute);
        // A list is described by five functions, in the order count, read, insert, remove and
        // swap; Slots and Links follow the same pattern.
        d.AddProperty(
            cProperty::InitObjectPtrList<&T::GetPartCount, &T::GetPart, &T::InsertPart, &T::RemovePart, &T::SwapParts>(
                "Parts"));
        d.AddProperty(
            cProperty::InitObjectPtrList<&T::GetSlotCount, &T::GetSlot, &T::InsertSlot, &T::RemoveSlot, &T::SwapSlots>(
                "Slots"))
            ->SetAttribute(kAttributeFillInPlace, new cAttribute);
        d.AddProperty(cProperty::InitObjectRef<&T::GetTarget, &T::SetTarget>("Target"));
        d.AddProperty(
            cProperty::InitObjectRefList<&T::GetLinkCount, &T::GetLink, &T::InsertLink, &T::RemoveLink, &T::SwapLinks>(
                "Links"));
        d.AddProperty(cProperty::InitKeyedFloat<&T::GetCurve>("Curve"));
    }

    cString m_Name;
    bool m_Active = false;
    int32_t m_Count = 0;
    float m_Speed = 0.0f;
    tVec2 m_Offset;
    tVec3 m_Position;
    uint32_t m_Tint = 0;
    tQuat m_Turn;
    int32_t m_Secret = 0;
    int32_t m_Stamp = 0;
    int32_t m_Ignored = 0;
    cCopyPart* m_Child = nullptr;
    cCopyPart* m_Fixed = nullptr;
    cCopyPart* m_Shared = nullptr;
    cOwnedList m_Parts;
    cOwnedList m_Slots;
    tObjectRef<> m_Target;
    tObjectRefArray<> m_Links;
    cKeyedFloat m_Curve;
};
} // namespace CopyTest
