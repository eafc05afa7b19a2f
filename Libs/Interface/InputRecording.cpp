/*
 * Connects the recorder to the input state's notifications and disconnects it again. m_Registered
 * pairs the two calls: a second Start adds no second set of listeners, and Stop without a
 * successful Start does nothing.
 */
#include "Libs/Interface/InputRecording.h"

#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/Scheduler.h"
#include "Libs/Runtime/InputState.h"

QV_DEFINE_DESCRIPTOR(cInputRecording, cObject, Creatable)

cInputRecording::~cInputRecording()
{
    // Stopped first: no notification may reach a dying recorder.
    Stop();
}

void cInputRecording::Start()
{
    IInputQuery* input = GetInputQuery();
    if (m_Registered || input == nullptr)
        return;
    for (int32_t kind : {kInputStateMouseMove, kInputStateKeyDown, kInputStateKeyDownAfter, kInputStateKeyUp,
                         kInputStateCharacter, kInputStateRecord})
        input->AddListener(kind, this, &cInputRecording::OnInputNotification);
    m_Registered = true;
}

void cInputRecording::Stop()
{
    if (!m_Registered)
        return;
    m_Registered = false;
    // The input state may already be gone at this point; the timers still have to be withdrawn.
    if (IInputQuery* input = GetInputQuery())
        for (int32_t kind : {kInputStateMouseMove, kInputStateKeyDown, kInputStateKeyUp, kInputStateKeyDownAfter,
                             kInputStateCharacter, kInputStateRecord})
            input->RemoveListener(kind, this);
    GetTimeManager()->RemoveTimers(this);
}
