/*
 * Routes a sender's small number through the message manager, typed by class id, with a fixed
 * filler parameter.
 */
#include "Source/Game/Weapons/PlainMessage.h"

#include "Libs/Objects/MessageParameter.h"
#include "Libs/Objects/MessageRouter.h"

void DispatchPlainMessage(cReferencedObject* sender, uint32_t classId, int32_t number)
{
    tMessageParameter<float> parameter(kPlainMessageValue);
    GetMessageManager()->Dispatch(sender, static_cast<int32_t>(classId), number, cString(), &parameter);
}
