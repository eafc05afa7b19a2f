// What the world creates for its level beside the entities, as far as the engine needs them: the text view
// (the interface library's viewport that also draws text and lines), the ambient-sound manager (the sound
// library's) and the script-setup holder (the editor tools'). The later libraries give them their behaviour;
// here they are constructed, handed their scene and deleted. Main thread only.
#pragma once

#include "Libs/Scene/Viewport.h"

// A viewport that also draws text and lines; it hands its scene on to its own drawing.
class cTextView : public cTViewport
{
public:
    void SetScene(cTScene* scene) override;
    // The scene the text drawing got, which is the viewport's.
    cTScene* GetTextScene() const { return m_TextScene; }

private:
    cTScene* m_TextScene = nullptr;
};

// The level's ambient sounds, organised by world sectors.
class cAmbientSoundManager
{
public:
    cAmbientSoundManager() = default;
    cAmbientSoundManager(const cAmbientSoundManager&) = delete;
    cAmbientSoundManager& operator=(const cAmbientSoundManager&) = delete;
    virtual ~cAmbientSoundManager() = default;
};

class cScriptSetupHolder;
