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
            m_Referrers[i] = nullptr;
        }
    }
}

void cReferencedObject::AddReferrer(tObjectRef<>* reference)
{
    m_Referrers.Add(reference);
}

void cReferencedObject::RemoveReferrer(tObjectRef<>* reference)
{
    for (int32_t i = m_Referrers.GetCount() - 1; i >= 0; --i)
    {
        if (m_Referrers[i] != reference)
            continue;
        if (m_Dying)
            m_Referrers[i] = nullptr;
        else
            m_Referrers.RemoveAtSwap(i);
        return;
    }
}
