#include "Libs/Net/NetClassRegistration.h"

#include "Libs/Net/MPApi.h"
#include "Libs/Net/NetworkMessage.h"
#include "Libs/Net/SystemMessages.h"
#include "Libs/Objects/ClassDescriptor.h"

void RegisterNetClasses()
{
    cNetworkMessage::GetClassDescriptor();
    cGameMessage::GetClassDescriptor();
    // The session's messages follow, in their fixed order.
    const std::vector<cClassDescriptor*> systemClasses = Network::GetSystemMessageClasses();
    cMPApi::GetClassDescriptor();
    // The network threads read the property lists; they are built here, on the main thread.
    cNetworkMessage::GetClassDescriptor()->GetAllPropertyNames();
    cGameMessage::GetClassDescriptor()->GetAllPropertyNames();
    for (cClassDescriptor* descriptor : systemClasses)
        descriptor->GetAllPropertyNames();
}
