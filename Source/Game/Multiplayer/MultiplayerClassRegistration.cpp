/*
 * Asks for the descriptors of the multiplayer classes in a fixed order and has their property
 * lists built ahead of use. The descriptors are fetched in the order written, so the order of the
 * entries is part of the behaviour.
 */
#include "Source/Game/Multiplayer/MultiplayerClassRegistration.h"

#include "Libs/Objects/ClassDescriptor.h"
#include "Source/Game/Multiplayer/ClientInfo.h"
#include "Source/Game/Multiplayer/GameMessages.h"
#include "Source/Game/Multiplayer/Orders.h"
#include "Source/Game/Multiplayer/SyncCheck.h"

void RegisterMultiplayerClasses()
{
    cSyncChecker::GetClassDescriptor();
    for (cClassDescriptor* descriptor :
         {cSCRChecksum::GetClassDescriptor(), cSCRACK::GetClassDescriptor(), cSCRIDChecksums::GetClassDescriptor(),
          cQVClientInfo::cUnit::GetClassDescriptor(), cQVClientInfo::GetClassDescriptor()})
    {
        // The network threads read the property lists; they are built here, on the main thread.
        descriptor->GetAllPropertyNames();
    }
}

void RegisterMultiplayerGameClasses()
{
    // A braced list is evaluated from left to right, so all eight descriptors have been fetched
    // before the loop builds the first property list.
    for (cClassDescriptor* descriptor :
         {cMultiCommand::GetClassDescriptor(), cTargetMultiCommand::GetClassDescriptor(), cMsgChat::GetClassDescriptor(),
          cMsgState::GetClassDescriptor(), cMsgExtraMP::GetClassDescriptor(), cMsgPauseOff::GetClassDescriptor(),
          cMsgReplayGame::GetClassDescriptor(), cMsgClientDropped::GetClassDescriptor()})
        descriptor->GetAllPropertyNames();
}
