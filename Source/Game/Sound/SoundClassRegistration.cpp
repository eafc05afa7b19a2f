/*
 * Asks each sound class for its descriptor in a fixed order, which settles the order in which the
 * classes get their ids, so moving a line here can change them. Nested classes come before the
 * class that holds them.
 */
#include "Source/Game/Sound/SoundClassRegistration.h"

#include "Libs/Engine/EngineClassRegistration.h"
#include "Source/Game/Sound/LocalAmbientSound.h"
#include "Source/Game/Sound/QVSound.h"
#include "Source/Game/Sound/SoundEffectSet.h"
#include "Source/Game/Sound/SpeechSet.h"

void RegisterSoundClasses()
{
    cQVSound::GetClassDescriptor();
    cSoundEffectSetBase::cProspect::GetClassDescriptor();
    cSoundEffectSetBase::cSoundEffectInfo::GetClassDescriptor();
    cSoundEffectSetBase::GetClassDescriptor();
    cSoundEffectSet::GetClassDescriptor();
    RegisterEngineAmbientClasses();
    cQVLocalAmbientSoundBase::GetClassDescriptor();
    cQVLocalAmbientSound::cProspect::GetClassDescriptor();
    cQVLocalAmbientSound::GetClassDescriptor();
    cQVAmbientSound::GetClassDescriptor();
    cSpeechSetBase::GetClassDescriptor();
    cSpeechSet::GetClassDescriptor();
}
