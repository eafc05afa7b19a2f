// cReferencedObject: a cObject that knows every tracked reference (tObjectRef, Libs/Objects/ObjectRef.h)
// pointing at it, so that its death clears them instead of leaving them dangling. Owners delete what
// they own; a tracked reference never deletes its target, and its holder tests it for null before use.
// Main thread only; the referrer list is not locked.
#pragma once

#include "Libs/Objects/Object.h"
#include "Libs/Runtime/Array.h"

class cReferencedObject;
template <typename T = cReferencedObject>
class tObjectRef;

class cReferencedObject : public cObject
{
public:
    QV_DECLARE_DESCRIPTOR(cReferencedObject)

    cReferencedObject() = default;
    // The references to an object are its own: a copy starts with none, an assignment keeps them.
    cReferencedObject(const cReferencedObject& other) : cObject(other) {}
    cReferencedObject& operator=(const cReferencedObject& other)
    {
        cObject::operator=(other);
        return *this;
    }
    // Every reference still pointing here hears of the death (OnTargetDyingFirst, then OnTargetDying)
    // and then reads null.
    ~cReferencedObject() override;

    // The references that point here now, in the order they were entered, except where a removal
    // moved the last one forward.
    const tPtrArray<tObjectRef<>*>& GetReferrers() const { return m_Referrers; }

private:
    friend class tObjectRef<cReferencedObject>;

    void AddReferrer(tObjectRef<>* reference);
    // Finds the reference at the slot it keeps and moves the last one into the gap; an unknown reference is
    // ignored.
    void RemoveReferrer(tObjectRef<>* reference);

    tPtrArray<tObjectRef<>*> m_Referrers{1};
    // While the destructor notifies, a removal only blanks its entry so the walk can go on.
    bool m_Dying = false;
};
