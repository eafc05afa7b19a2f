/*
 * Asks the game's classes for their descriptors, one call after another. A class's id depends on
 * how many were asked for earlier, so the order of the calls matters.
 */
#include "Source/Game/Game/GameClassRegistration.h"


#include "Source/Game/Game/AutoHints.h"
#include "Source/Game/Game/ConquerOptions.h"
#include "Source/Game/Game/GameTables.h"
#include "Source/Game/Game/HudPanels.h"
#include "Source/Game/Game/QVGame.h"
#include "Source/Game/Game/Recycler.h"
#include "Source/Game/Game/SoundMessageManager.h"
#include "Source/Game/Game/SupportParameters.h"

void RegisterGameClasses()
{
    // Moving or inserting a line here shifts the ids of the classes after it.
    cQVGame::GetClassDescriptor();
    cRecycler::GetClassDescriptor();
    cSoundMessageManager::GetClassDescriptor();
    cSoundMessageManager::cSoundMessage::GetClassDescriptor();
    cConquerOptions::GetClassDescriptor();
    cHUDPanel::GetClassDescriptor();
    cCountDown::GetClassDescriptor();
    cAutoHints::GetClassDescriptor();
    cSupport::GetClassDescriptor();
    cSupport::cSupportMessages::GetClassDescriptor();
    cDamageTable::GetClassDescriptor();
    cHitEffectTable::GetClassDescriptor();
}

void RegisterGameTableClasses()
{
    // The item's descriptor is asked for before the table's.
    cNationalityItem::GetClassDescriptor();
    cNationalityTable::GetClassDescriptor();
}
