/*
 * Hands out the installed sound system, or a default created on first request and deleted through
 * the exit list.
 */
#include "Source/Game/Game/SoundSystemSeam.h"

#include "Libs/Runtime/ExitList.h"

namespace
{
cSoundSystemSeam* g_DefaultSoundSystem = nullptr;
cSoundSystemSeam* g_SoundSystem = nullptr;

void DestroyDefaultSoundSystem()
{
    // An installed sound system is not owned, so its pointer is merely cleared.
    delete g_DefaultSoundSystem;
    g_DefaultSoundSystem = nullptr;
    g_SoundSystem = nullptr;
}
} // namespace

cSoundSystemSeam* GetSoundSystem()
{
    if (g_SoundSystem != nullptr)
        return g_SoundSystem;
    if (g_DefaultSoundSystem == nullptr)
    {
        g_DefaultSoundSystem = new cSoundSystemSeam();
        RegisterAtExit(&DestroyDefaultSoundSystem);
    }
    return g_DefaultSoundSystem;
}

void SetSoundSystem(cSoundSystemSeam* soundSystem)
{
    g_SoundSystem = soundSystem;
}
