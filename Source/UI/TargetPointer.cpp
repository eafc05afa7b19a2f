/*
 * Turns mouse releases on a targeting pointer into routed messages for whoever armed it. A right
 * release reports the choice if the current animation allows it, while a left release cancels.
 * Both go through PostTargetMessage, and no order is issued here.
 */
#include "Source/UI/TargetPointer.h"

#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/MessageParameter.h"
#include "Libs/Objects/MessageRouter.h"
#include "Source/Game/Entities/GameObjectSeams.h"
#include "Source/UI/TargetProviderParameter.h"

QV_DEFINE_DESCRIPTOR(cTargetPointer, cInGamePointer, NotCreatable)

cTargetPointer::cTargetPointer(const cString& name) : cInGamePointer(name) {}

void cTargetPointer::Activate(cPointer* previous)
{
    cInGamePointer::Activate(previous);
    m_PreviousPointer = previous;
}

void cTargetPointer::Deactivate()
{
    cInGamePointer::Deactivate();
    m_DeactivatedPrevious = m_PreviousPointer;
}

void cTargetPointer::PostTargetMessage(int32_t number, bool withProvider)
{
    // The id is cTargetPointer's own even when a derived pointer sends, so the message number
    // alone tells accepted from cancelled.
    const int32_t classId = int32_t(cTargetPointer::GetClassDescriptor()->GetClassId());
    if (withProvider)
    {
        // A tracked reference: a pointer that dies while the message travels reads as no target.
        cTargetProviderParameter parameter(this);
        GetMessageManager()->Dispatch(this, classId, number, cString(), &parameter);
        return;
    }
    tMessageParameter<float> parameter(kPointerMessageValue);
    GetMessageManager()->Dispatch(this, classId, number, cString(), &parameter);
}

void cTargetPointer::OnRightUp()
{
    const cPointerAnimation* animation = GetCurrentAnimation();
    const bool accepts = animation != nullptr && animation->flagE;
    // The two flags are independent: with flagE and flagT both set, the error sound plays and the
    // target is still accepted. Without a current animation, the sound plays and nothing is
    // posted.
    if (!accepts || animation->flagT)
        GetUnitWarningSeam().PlaySample(cString(kTargetErrorSound));
    if (!accepts)
        return;
    PostTargetMessage(kTargetPointerMsgAccepted, true);
    // The plain handling: the in-game pointer's command 28 is for the default pointer only.
    cPointer::OnRightUp();
}

void cTargetPointer::OnLeftUp()
{
    cInGamePointer::OnLeftUp();
    // Listeners get the cancellation before the left-up message.
    Cancel();
    SendPointerMessage(kPointerMsgLeftUp);
}

void cTargetPointer::Cancel() { PostTargetMessage(kTargetPointerMsgCancelled, false); }
