/*
 * Calls GetClassDescriptor on one class after another and uses none of the results: what counts is
 * the request itself and its place in the order. A line put in the middle would come before the
 * requests below it.
 */
#include "Libs/Interface/InterfaceClassRegistration.h"

#include "Libs/Engine/Entities/ObjectGroups.h"
#include "Libs/Interface/Font.h"
#include "Libs/Interface/InputRecording.h"
#include "Libs/Interface/TextServer.h"
#include "Libs/Interface/Vitrel.h"
#include "Libs/Interface/VitrelCheckBox.h"
#include "Libs/Interface/VitrelEditField.h"

void RegisterInterfaceClasses()
{
    // The named groups' classes live in the engine library; their announcements are this library's.
    cSelectorEventEntry::GetClassDescriptor();
    cSelectorItem::GetClassDescriptor();
    cTextServer::GetClassDescriptor();
    cBaseFont::GetClassDescriptor();
    cFont::GetClassDescriptor();
    cVitrel::GetClassDescriptor();
    cVitrelEditField::GetClassDescriptor();
    cVitrelRadioButton::GetClassDescriptor();
    cInputRecording::GetClassDescriptor();
}
