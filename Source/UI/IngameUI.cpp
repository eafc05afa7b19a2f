#include "Source/UI/IngameUI.h"

#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/Property.h"
#include "Source/UI/SelectionManager.h"

void cIngameUI::DescribeClass(cClassDescriptor& descriptor)
{
    using T = cIngameUI;
    descriptor.AddProperty(cProperty::InitObjectPtr<&T::GetCountDown, &T::SetCountDown>("countDown"));
}

QV_DEFINE_DESCRIPTOR(cIngameUI, cUIMode, Creatable, &cIngameUI::DescribeClass)

cIngameUI::~cIngameUI()
{
    SetCountDown(nullptr);
    delete m_SelectionManager;
}

void cIngameUI::InitSelectionManager()
{
    delete m_SelectionManager;
    m_SelectionManager = new cSelectionManager(cString("Selection"));
}

cSelectionManager* cIngameUI::GetSelectionManager()
{
    if (m_SelectionManager == nullptr)
        InitSelectionManager();
    return m_SelectionManager;
}

void cIngameUI::ResetSelection() { GetSelectionManager()->ClearSelection(); }

void cIngameUI::SetCountDown(cCountDown* countDown)
{
    if (countDown == m_CountDown)
        return;
    if (m_CountDown != nullptr)
        m_CountDown->Delete();
    m_CountDown = countDown;
}
