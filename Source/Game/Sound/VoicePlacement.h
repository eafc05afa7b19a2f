// Moving a positioned voice: written, and marked for the worker cycle, only when the place changes, so that
// an unmoved voice costs the device nothing. The caller holds the sound lock.
#pragma once

#include "Libs/Runtime/Vector.h"
#include "Libs/SoundSystem/SoundVoice.h"

inline void PlaceVoice(cSoundVoice3D& voice, const tVec3& position)
{
    if (voice.m_Position.x == position.x && voice.m_Position.y == position.y && voice.m_Position.z == position.z)
        return;
    voice.m_Position = position;
    voice.m_ParametersChanged = true;
}
