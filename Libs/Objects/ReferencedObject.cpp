#include "Libs/Objects/ReferencedObject.h"

#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/ObjectRef.h"

QV_DEFINE_DESCRIPTOR(cReferencedObject, cObject, Creatable)

cReferencedObject::~cReferencedObject()
{
    // A dying-operation may drop references (a listener link deleting itself, say) or point new ones
    // here; those blank their entry or are appended, so the walk re-reads the list at every step and
    // never touches a reference that has gone.
    m_Dying = true;
    for (int32_t i = 0; i < m_Referrers.GetCount(); ++i)
    {
        if (tObjectRef<>* reference = m_Referrers[i])
            reference->OnTargetDyingFirst();
        if (tObjectRef<>* reference = m_Referrers[i])
            reference->OnTargetDying();
        if (tObjectRef<>* reference = m_Referrers[i])
        {
            reference->m_Target = nullptr;
            reference->m_Slot = -1;
            m_Referrers[i] = nullptr;
        }
    }
}

void cReferencedObject::AddReferrer(tObjectRef<>* reference)
{
    reference->m_Slot = m_Referrers.GetCount();
    m_Referrers.Add(reference);
}

void cReferencedObject::RemoveReferrer(tObjectRef<>* reference)
{
    // A reference stands once in its target's list, at its slot: the place the search from the newest
    // entry would find, so the list keeps the order it always had.
    const int32_t slot = reference->m_Slot;
    if (slot < 0 || slot >= m_Referrers.GetCount() || m_Referrers[slot] != reference)
        return;
    reference->m_Slot = -1;
    if (m_Dying)
    {
        m_Referrers[slot] = nullptr;
        return;
    }
    m_Referrers.RemoveAtSwap(slot);
    if (slot < m_Referrers.GetCount())
        m_Referrers[slot]->m_Slot = slot;
}
