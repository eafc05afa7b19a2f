#include "Source/Game/Controllers/EntityAnimator.h"

#include "Libs/Engine/Entity.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/Scheduler.h"

QV_DEFINE_DESCRIPTOR(cEntityAnimatorBase, cControllerBase, Creatable)
QV_DEFINE_DESCRIPTOR(cEntityAnimator, cController, Creatable)

void cEntityAnimator::Start()
{
    cController::Start();
    BindToOwner();
}

void cEntityAnimator::Stop()
{
    GetTimeManager()->RemoveTimers(this);
    m_TimerRegistered = false;
}

void cEntityAnimator::BindToOwner()
{
    cEntity* owner = GetOwner();
    m_Group = owner != nullptr ? owner->GetModel() : tRefPtr<cTGroup>();
}

void cEntityAnimator::Update(float /*elapsed*/) {}
void cEntityAnimator::ApplyEndFrame(tSectionPlay& /*record*/) {}
void cEntityAnimator::StopAnimation(const cString& /*name*/) {}
void cEntityAnimator::StopTrack(int32_t /*section*/) {}
void cEntityAnimator::PlayAnimation(const cString& /*name*/, float /*speed*/, int32_t /*mode*/, bool /*ticks*/) {}
void cEntityAnimator::PlayTrack(int32_t /*section*/, float /*speed*/, int32_t /*mode*/, bool /*ticks*/) {}
