#include "Source/UI/UIMode.h"

#include "Libs/Objects/ClassDescriptor.h"
#include "Source/UI/PointerManager.h"

QV_DEFINE_DESCRIPTOR(cUIMode, cReferencedObject, Creatable)

cUIMode::~cUIMode()
{
    SetPointerManager(nullptr);
}

void cUIMode::SetPointerManager(cPointerManager* manager)
{
    if (manager == m_PointerManager)
        return;
    delete m_PointerManager;
    m_PointerManager = manager;
}

void cUIMode::Init()
{
    if (m_PointerManager != nullptr)
        m_PointerManager->Init();
}

void cUIMode::Activate()
{
    if (m_Active)
        return;
    m_Active = true;
    if (m_PointerManager != nullptr)
        m_PointerManager->Activate();
}

void cUIMode::Deactivate()
{
    if (!m_Active)
        return;
    m_Active = false;
    if (m_PointerManager != nullptr)
        m_PointerManager->Deactivate();
}

cPointer* cUIMode::GetCurrentPointer() const
{
    return m_PointerManager != nullptr ? m_PointerManager->GetCurrentPointer() : nullptr;
}

void cUIMode::SetCurrentPointer(cPointer* pointer)
{
    if (m_PointerManager != nullptr)
        m_PointerManager->SetCurrentPointer(pointer);
}

void cUIMode::Update()
{
    if (m_PointerManager != nullptr)
        m_PointerManager->Update();
}
