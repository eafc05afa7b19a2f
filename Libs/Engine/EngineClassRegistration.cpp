/*
 * Asks one class after another for its descriptor and drops the result, since the request itself
 * is what registers the class. The sequence of calls is the real content here: moving or inserting
 * a line can shift the ids of the classes after it.
 */
#include "Libs/Engine/EngineClassRegistration.h"

#include "Libs/Engine/Shell/AppMode.h"
#include "Libs/Engine/Effects/EffectServer.h"
#include "Libs/Engine/Sound/AmbientSound.h"
#include "Libs/Engine/Sound/NamedSoundEffectSet.h"
#include "Libs/Engine/Sound/SoundSet.h"
#include "Libs/Engine/Sound/SpeechActor.h"
#include "Libs/SoundSystem/SoundSystem.h"
#include "Libs/Objects/ClassDescriptor.h"

// Does not run the two sound lists below, so start-up has to call those separately.
void RegisterEngineClasses()
{
    IAppMode::GetClassDescriptor();
    RegisterShellClasses();
    RegisterEntityClasses();
    RegisterWorldClasses();
    RegisterCameraClasses();
    RegisterCollisionClasses();
    RegisterControllerClasses();
    RegisterLevelScriptClasses();
    // The effect templates of the effect file.
    cEffectBase::GetClassDescriptor();
}

void RegisterEngineSoundClasses()
{
    // The sound sets and their entries, and the sound system's own class.
    cSampleObject::GetClassDescriptor();
    // The nested entry class is requested just before its set, as with cRandomSound below.
    cSoundSet::cSound::GetClassDescriptor();
    cSoundSet::GetClassDescriptor();
    cRandomSoundSet::cRandomSound::GetClassDescriptor();
    cRandomSoundSet::GetClassDescriptor();
    cStateSoundSet::GetClassDescriptor();
    cEventSoundSet::GetClassDescriptor();
    cSoundSystem::GetClassDescriptor();
}

void RegisterEngineAmbientClasses()
{
    // Each component's Base class comes directly ahead of its partner, for example cCpSpeakerBase
    // before cCpSpeaker.
    cAmbientSound::GetClassDescriptor();
    cWorldAmbientSound::GetClassDescriptor();
    cCpAmbientSoundBase::GetClassDescriptor();
    cCpAmbientSound::GetClassDescriptor();
    // Named sound-effect sets.
    cCpSoundEffectSetBase::GetClassDescriptor();
    cCpSoundEffectSet::GetClassDescriptor();
    // Speech actors and the speaker component.
    cSpeechActor::cSpeechSet::GetClassDescriptor();
    cSpeechActor::GetClassDescriptor();
    cCpSpeakerBase::GetClassDescriptor();
    cCpSpeaker::GetClassDescriptor();
}

