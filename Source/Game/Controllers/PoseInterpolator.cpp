#include "Source/Game/Controllers/PoseInterpolator.h"

void cPoseInterpolator::Attach(cEntity* entity)
{
    SetEntity(entity);
}

void cPoseInterpolator::AdvanceSample(float /*time*/) {}

void cPoseInterpolator::Reset() {}

void cPoseInterpolator::Interpolate(float /*time*/) {}
