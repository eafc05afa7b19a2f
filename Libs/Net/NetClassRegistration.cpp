#include "Libs/Net/NetClassRegistration.h"

#include "Libs/Net/NetworkMessage.h"
#include "Libs/Objects/ClassDescriptor.h"

void RegisterNetClasses()
{
    cNetworkMessage::GetClassDescriptor();
    cGameMessage::GetClassDescriptor();
    // The network threads read the property lists; they are built here, on the main thread.
    cNetworkMessage::GetClassDescriptor()->GetAllPropertyNames();
    cGameMessage::GetClassDescriptor()->GetAllPropertyNames();
}
