/*
 * Calls GetClassDescriptor on the screen classes one after another, so that their descriptors are
 * asked for in one known sequence.
 */
#include "Source/UI/Dialog/DialogClassRegistration.h"

#include "Source/UI/Dialog/Dialog.h"
#include "Source/UI/Dialog/DummyMovie.h"
#include "Source/UI/Dialog/HintsDialog.h"
#include "Source/UI/Dialog/ManagementDialog/AmountWindows.h"
#include "Source/UI/Dialog/MessageWindow.h"
#include "Source/UI/Dialog/MissionEnd.h"
#include "Source/UI/Dialog/ObjectivesDialog.h"
#include "Source/UI/Dialog/ScreenRegistry.h"
#include "Source/UI/Dialog/UserInterface.h"

void RegisterDialogClasses()
{
    // The returned descriptors are not used; the calls and their order are the whole point, so a
    // class must not be moved within the list.
    cScreenRegistry::GetClassDescriptor();
    cUserInterface::GetClassDescriptor();
    cDialog::GetClassDescriptor();
    cMessageWindow::GetClassDescriptor();
    cMissionEndDialog::GetClassDescriptor();
    cMissionEndDialog2::GetClassDescriptor();
    cObjectivesDialog::GetClassDescriptor();
    cDummyMovie::GetClassDescriptor();
    cHintsDialog::GetClassDescriptor();
    cMultiMountWindow::GetClassDescriptor();
    cMultiTransferWindow::GetClassDescriptor();
}
