#include "Source/UI/UIClassRegistration.h"

#include "Source/UI/CommandButtons.h"
#include "Source/UI/CommandMarker.h"
#include "Source/UI/GadgetManager.h"
#include "Source/UI/HPBar.h"
#include "Source/UI/HotKeys.h"
#include "Source/UI/InGamePointer.h"
#include "Source/UI/IngameUI.h"
#include "Source/UI/MiniMap.h"
#include "Source/UI/Pointer.h"
#include "Source/UI/PointerManager.h"
#include "Source/UI/Range.h"
#include "Source/UI/SelectionManager.h"
#include "Source/UI/SelectionPanel.h"
#include "Source/UI/SmartPointerManager.h"
#include "Source/UI/TargetPointer.h"
#include "Source/UI/Tick.h"
#include "Source/UI/UIMessageRouter.h"
#include "Source/UI/UIMode.h"
#include "Source/UI/UnitStateIcons.h"

void RegisterUIClasses()
{
    // The order in which the game asks for them.
    cMiniMap::GetClassDescriptor();
    cHPBar::GetClassDescriptor();
    cHPBar3d::GetClassDescriptor();
    cCommandMarker::GetClassDescriptor();
    cHPBar2d::GetClassDescriptor();
    cIngameUI::GetClassDescriptor();
    cUnitStateIconManager::GetClassDescriptor();
    cUnitStateIcons::GetClassDescriptor();
}

void RegisterInterfaceModeClasses()
{
    cPointer::GetClassDescriptor();
    cPointerManager::GetClassDescriptor();
    cQVHotKeys::GetClassDescriptor();
    cGadgetManager::GetClassDescriptor();
    cInGamePointer::GetClassDescriptor();
    cTargetPointer::GetClassDescriptor();
    cSmartPointerManager::GetClassDescriptor();
    cUIMessageRouter::GetClassDescriptor();
    cCommandButton::GetClassDescriptor();
    cSimpleCommandButton::GetClassDescriptor();
    cSubMenuButton::GetClassDescriptor();
    cTargetedCommandButton::GetClassDescriptor();
    cTick::GetClassDescriptor();
    cSelectionPanel::GetClassDescriptor();
}

void RegisterIngameInterfaceClasses()
{
    cSelectionManager::GetClassDescriptor();
    cSelectionManager::cSelectonForSave::GetClassDescriptor();
    cSelectionManager::cSelectonsForSave::GetClassDescriptor();
    cRange::GetClassDescriptor();
    cCmdIcon::GetClassDescriptor();
    cRangeIcon::GetClassDescriptor();
    cRangeManager::GetClassDescriptor();
}
