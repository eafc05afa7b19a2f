#include "Source/Game/Game/GameClassRegistration.h"

#include "Source/Game/Game/ConquerOptions.h"
#include "Source/Game/Game/QVGame.h"
#include "Source/Game/Game/Recycler.h"
#include "Source/Game/Game/SoundMessageManager.h"

void RegisterGameClasses()
{
    cQVGame::GetClassDescriptor();
    cRecycler::GetClassDescriptor();
    cSoundMessageManager::GetClassDescriptor();
    cSoundMessageManager::cSoundMessage::GetClassDescriptor();
    cConquerOptions::GetClassDescriptor();
}
