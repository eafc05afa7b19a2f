#include "Source/UI/Dialog/ScreenRegistry.h"

#include "Libs/Objects/ClassDescriptor.h"
#include "Source/UI/Pointer.h"
#include "Source/UI/PointerManager.h"

QV_DEFINE_DESCRIPTOR(cScreenRegistry, cUIMode, Creatable)

void cScreenRegistry::Init()
{
    auto* manager = new cPointerManager();
    SetPointerManager(manager);
    manager->Init();
    manager->AddPointer(new cPointer(cString("DefaultPointer")));
    manager->SetPointerByIndex(0);
}

void cScreenRegistry::SetCutSceneMode(bool on, bool) { m_CutSceneMode = on; }
