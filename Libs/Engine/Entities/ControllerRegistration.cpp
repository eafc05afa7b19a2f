/*
 * Registers effect controller classes and the editor's object list node classes by requesting each
 * one's descriptor; the returned descriptors are not used here.
 */
#include "Libs/Engine/Effects/EffectController.h"
#include "Libs/Engine/EngineClassRegistration.h"
#include "Libs/Engine/Editor/ObjectListNodes.h"
#include "Libs/Objects/ClassDescriptor.h"

void RegisterControllerClasses()
{
    cEffectCtrlBase::GetClassDescriptor();
    cECSimpleBase::GetClassDescriptor();
    cEffectCtrl::GetClassDescriptor();
    cECSimple::GetClassDescriptor();
    cEffectCtrlSave::GetClassDescriptor();
    cOLTNode::GetClassDescriptor();
    cOLTFolder::GetClassDescriptor();
    cOLTItem::GetClassDescriptor();
}
