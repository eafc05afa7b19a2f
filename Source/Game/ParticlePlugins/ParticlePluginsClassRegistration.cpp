/*
 * Registers the particle kinds by asking each class for its descriptor; the order of calls matters
 * because ids are given out as classes register.
 */
#include "Source/Game/ParticlePlugins/ParticlePluginsClassRegistration.h"

#include "Source/Game/ParticlePlugins/ParticlePlugins.h"

void RegisterParticlePluginsClasses()
{
    cSEBPMGround::GetClassDescriptor();
    cSEPMGround::GetClassDescriptor();
    cSEBPAGround::GetClassDescriptor();
    cSEPAGround::GetClassDescriptor();
    cSEBPMFogOfWar::GetClassDescriptor();
    cSEPMFogOfWar::GetClassDescriptor();
    cSEBPEDustGround::GetClassDescriptor();
    cSEPEDustGround::GetClassDescriptor();
}
