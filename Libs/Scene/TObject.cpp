/*
 * Carries an engine object from registration through naming, cloning and load requests to its
 * deletion. The manager pointer is taken at construction, and the serial tells whether the
 * manager's name index must follow a rename. A clone is registered before it is named, so its name
 * reaches the index through SetName.
 */
#include "Libs/Scene/TObject.h"

#include "Libs/Scene/Engine.h"
#include "Libs/Scene/ObjectManager.h"
#include "Libs/Scene/TRender.h"

QV_DEFINE_DESCRIPTOR(cTDummy, cObject, NotCreatable)
QV_DEFINE_DESCRIPTOR(cTObject, cTDummy, NotCreatable)

cTObject::cTObject() : m_Manager(g_Engine != nullptr ? g_Engine->GetObjectManager() : nullptr) {}

cTObject::~cTObject()
{
    for (cTObject** cell : m_Referrers)
        *cell = nullptr;
}

tRefPtr<cTObject> cTObject::Clone()
{
    if (m_State == kRequestFromFile)
        return nullptr;
    tRefPtr<cTObject> clone = new cTObject();
    InitClone(*clone);
    return clone;
}

void cTObject::InitClone(cTObject& clone)
{
    clone.Register();
    clone.SetName(m_Name);
    clone.m_CloneGeneration = m_CloneGeneration + 1;
}

cString cTObject::GetInfoText()
{
    return "<cTObject>";
}

tRefPtr<cTObject> cTObject::Copy()
{
    return Clone();
}

void cTObject::Register()
{
    if (m_Manager == nullptr || IsRegistered())
        return;
    m_Manager->Register(this);
    m_Serial = m_Manager->TakeNextSerial();
}

void cTObject::SetName(const cString& name)
{
    if (!IsRegistered() || m_Manager == nullptr)
    {
        m_Name = name;
        return;
    }
    // Taken out while m_Name still holds the old name, and entered again only under the new one.
    m_Manager->RemoveFromNameIndex(this);
    m_Name = name;
    m_Manager->AddToNameIndex(this);
}

int32_t cTObject::RequestLoad(uint32_t request)
{
    // With capabilities 0x4000, request 0x4000 passes, while request 1 returns 0 and leaves the
    // state alone.
    if (m_State == kRequestFromFile || (request & m_Capabilities) == 0)
        return 0;
    // Stored before the call because LoadObject reads the request from the state; it stays even
    // when the answer is 0.
    m_State = request;
    return g_Render != nullptr ? g_Render->LoadObject(this) : 0;
}

void cTObject::Destroy()
{
    // Only a registered object is known to its manager, and only such an object's manager pointer is
    // cleared when the engine stops before the object goes.
    if (m_Manager != nullptr && IsRegistered())
        m_Manager->Unregister(this);
    delete this;
}

void cTObject::RemoveReferrer(cTObject** cell)
{
    for (int32_t i = 0; i < m_Referrers.GetCount(); ++i)
    {
        if (m_Referrers[i] == cell)
        {
            m_Referrers.RemoveAtSwap(i);
            return;
        }
    }
}
