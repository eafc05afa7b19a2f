#include "Libs/Effects/EffectsClassRegistration.h"

#include "Libs/Effects/EffectSystem.h"
#include "Libs/Effects/EffectTexture.h"
#include "Libs/Effects/Particle.h"
#include "Libs/Effects/SEFastEmitter.h"
#include "Libs/Effects/SEImpact.h"
#include "Libs/Effects/SEPlane.h"
#include "Libs/Effects/SubEffect.h"
#include "Libs/Objects/ClassDescriptor.h"

// Further parts: lines, lights, camera shakes, fog spheres, events, models and nesting.
#include "Libs/Effects/SECameraShake.h"
#include "Libs/Effects/SEEvent.h"
#include "Libs/Effects/SEFogSphere.h"
#include "Libs/Effects/SELight.h"
#include "Libs/Effects/SELine.h"
#include "Libs/Effects/SEModel.h"
#include "Libs/Effects/SEMulti.h"
#include "Libs/Effects/SESound.h"

namespace
{
cEffectBase* MakeEffectSystemBase()
{
    return new cEffectSystemBase();
}
} // namespace

void RegisterEffectsClasses()
{
    cEffectSystem::GetClassDescriptor();
    cEffectTexture::GetClassDescriptor();
    cSubEffectBase::GetClassDescriptor();
    cSubEffect::GetClassDescriptor();
    cSEBImpact::GetClassDescriptor();
    cSEBPlane::GetClassDescriptor();
    cSEBSprite::GetClassDescriptor();
    cSEBFastEmitterCylinder::GetClassDescriptor();
    cSEBFastEmitterSpray::GetClassDescriptor();
    cSEBFastEmitterSphere::GetClassDescriptor();
    cSEBLine::GetClassDescriptor();
    cSEBLight::GetClassDescriptor();
    cSEBCameraShake::GetClassDescriptor();
    cSEBFogSphere::GetClassDescriptor();
    cSEEventParam::GetClassDescriptor();
    cSEBEvent::GetClassDescriptor();
    cSEBModel::GetClassDescriptor();
    cSEBMultiSubEffect::GetClassDescriptor();
    cMultiEffectEnum::GetClassDescriptor();
    cSEBMultiEffect::GetClassDescriptor();
    cEffectSystemBase::DescribeFrameworkProperties(*cEffectBase::GetClassDescriptor());
    // Particle sub-effects
    cSEBParticle::GetClassDescriptor();
    cSEBPEmitter::GetClassDescriptor();
    cSEBPEmitterKind::GetClassDescriptor();
    cSEBPModifier::GetClassDescriptor();
    cSEBPAction::GetClassDescriptor();
    cSEBPPrimitive::GetClassDescriptor();
    // The sound part
    cSEBSoundFile::GetClassDescriptor();
    cSEBSound::GetClassDescriptor();
}

void InstallEffectSystem()
{
    RegisterEffectsClasses();
    cEffectBase::SetMaker(&MakeEffectSystemBase);
    cEffectServer::SetInstance(new cEffectSystem());
}
