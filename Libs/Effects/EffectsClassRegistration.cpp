/*
 * Puts the effect framework behind the engine's effect seam. InstallEffectSystem is the way in: it
 * runs RegisterEffectsClasses, which asks the framework's classes for their descriptors, then
 * gives cEffectBase a function that makes templates with parts, and last makes a cEffectSystem the
 * server instance. Code that works through the seam then gets this framework's objects without
 * naming their classes.
 */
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

// Boxes and shock waves: parts that are data only.
#include "Libs/Effects/SEBox.h"
#include "Libs/Effects/SEShockWave.h"
// The effect editor's preview.
#include "Libs/Effects/EffectPreview.h"

// Particle batches and emitter kinds.
#include "Libs/Effects/ParticleBatches.h"
#include "Libs/Effects/ParticleEmitters.h"
#include "Libs/Effects/ParticleModifiers.h"

// Spawning primitives, dust and model emitters.
#include "Libs/Effects/ParticleDustEmitters.h"
#include "Libs/Effects/ParticleSpawning.h"

namespace
{
// Returns the template as a cEffectBase, so the seam can call this through a plain function
// pointer without knowing the class. Each call makes a new object and no pointer to it is kept
// here.
cEffectBase* MakeEffectSystemBase()
{
    return new cEffectSystemBase();
}
} // namespace

// Apart from the one of cEffectBase, the descriptors returned are dropped: the calls are made for
// the effect of asking. Run by itself, the function makes no server and leaves the template maker
// as it is. A new class needs its header included above and its own line in this list.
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
    // cEffectSystemBase has no descriptor of its own, so its list of parts is added as a property
    // to the descriptor of cEffectBase. The list itself is a member of cEffectSystemBase, which is
    // why the maker set in InstallEffectSystem has to produce that class.
    cEffectSystemBase::DescribeFrameworkProperties(*cEffectBase::GetClassDescriptor());
    // Particle sub-effects
    cSEBParticle::GetClassDescriptor();
    cSEBPEmitter::GetClassDescriptor();
    cSEBPEmitterKind::GetClassDescriptor();
    cSEBPModifier::GetClassDescriptor();
    cSEBPAction::GetClassDescriptor();
    cSEBPPrimitive::GetClassDescriptor();
    cSEPPrimitives::GetClassDescriptor();
    cSEPAction::GetClassDescriptor();
    cSEPModifier::GetClassDescriptor();
    cSEPEmitter::GetClassDescriptor();
    // Particle batches and emitter kinds
    cSEBPPPlane::GetClassDescriptor();
    // From the line above down to cSEPMFrameCube the classes stand in pairs, so a further batch,
    // emitter or modifier kind that follows the pattern takes two lines. The second name of a
    // batch is a plural, as in cSEBPPPlane and cSEPPPlanes.
    cSEPPPlanes::GetClassDescriptor();
    cSEBPPLine::GetClassDescriptor();
    cSEPPLines::GetClassDescriptor();
    cSEBPPSprite::GetClassDescriptor();
    cSEPPSprites::GetClassDescriptor();
    cSEBPESpray::GetClassDescriptor();
    cSEPESpray::GetClassDescriptor();
    cSEBPESphere::GetClassDescriptor();
    cSEPESphere::GetClassDescriptor();
    cSEBPESpaceCylinder::GetClassDescriptor();
    cSEPESpaceCylinder::GetClassDescriptor();
    cSEBPESpaceSphere::GetClassDescriptor();
    cSEPESpaceSphere::GetClassDescriptor();
    cSEBPESpaceCube::GetClassDescriptor();
    cSEPESpaceCube::GetClassDescriptor();
    cSEBPEPlane::GetClassDescriptor();
    cSEPEPlane::GetClassDescriptor();
    cSEBPECylinder::GetClassDescriptor();
    cSEPECylinder::GetClassDescriptor();
    cSEBPECircle::GetClassDescriptor();
    cSEPECircle::GetClassDescriptor();
    // Particle modifier kinds
    cSEBPMGravity::GetClassDescriptor();
    cSEPMGravity::GetClassDescriptor();
    cSEBPMWind::GetClassDescriptor();
    cSEPMWind::GetClassDescriptor();
    cSEBPMFriction::GetClassDescriptor();
    cSEPMFriction::GetClassDescriptor();
    cSEBPMVacuum::GetClassDescriptor();
    cSEPMVacuum::GetClassDescriptor();
    cSEBPMVentilator::GetClassDescriptor();
    cSEPMVentilator::GetClassDescriptor();
    cSEBPMMotor::GetClassDescriptor();
    cSEPMMotor::GetClassDescriptor();
    cSEBPMColorSet::GetClassDescriptor();
    cSEPMColorSet::GetClassDescriptor();
    cSEBPMAlphaByDistance::GetClassDescriptor();
    cSEPMAlphaByDistance::GetClassDescriptor();
    cSEBPMAlphaByVelocity::GetClassDescriptor();
    cSEPMAlphaByVelocity::GetClassDescriptor();
    cSEBPMRollByVelocity::GetClassDescriptor();
    cSEPMRollByVelocity::GetClassDescriptor();
    cSEBPMMoveWithEmitter::GetClassDescriptor();
    cSEPMMoveWithEmitter::GetClassDescriptor();
    cSEBPMTurbulance::GetClassDescriptor();
    cSEPMTurbulance::GetClassDescriptor();
    cSEBPMWave::GetClassDescriptor();
    cSEPMWave::GetClassDescriptor();
    cSEBPMFrameCube::GetClassDescriptor();
    cSEPMFrameCube::GetClassDescriptor();
    // The sound part
    cSEBSoundFile::GetClassDescriptor();
    cSEBSound::GetClassDescriptor();
    // Boxes and shock waves
    cSEBBox::GetClassDescriptor();
    cSEBox::GetClassDescriptor();
    cSEBShockWave::GetClassDescriptor();
    cSEShockWave::GetClassDescriptor();
    // The preview
    cEffectPreview::GetClassDescriptor();
    // Spawning primitives, dust and model emitters
    cSEBPPSubEffect::GetClassDescriptor();
    // The pairs go on from here to the end of the list.
    cSEPPSubEffects::GetClassDescriptor();
    cSEBPPEmitter::GetClassDescriptor();
    cSEPPEmitters::GetClassDescriptor();
    cSEBPPEffect::GetClassDescriptor();
    cSEPPEffects::GetClassDescriptor();
    cSEBPPModel::GetClassDescriptor();
    cSEPPModels::GetClassDescriptor();
    cSEBPEDustCircle::GetClassDescriptor();
    cSEPEDustCircle::GetClassDescriptor();
    cSEBPEDustPlane::GetClassDescriptor();
    cSEPEDustPlane::GetClassDescriptor();
    cSEBPEDustPoint::GetClassDescriptor();
    cSEPEDustPoint::GetClassDescriptor();
    cSEBPEModel::GetClassDescriptor();
    cSEPEModel::GetClassDescriptor();
}

void InstallEffectSystem()
{
    // The descriptors come first, so the class data and the "SubEffectBases" property are already
    // there when the server is made.
    RegisterEffectsClasses();
    // The maker is set before the new server is installed, so templates made through that server
    // already come from MakeEffectSystemBase.
    cEffectBase::SetMaker(&MakeEffectSystemBase);
    // The server is handed over and no pointer is kept here; cEffectSystem::GetSystem is the way
    // to reach it afterwards.
    cEffectServer::SetInstance(new cEffectSystem());
}
