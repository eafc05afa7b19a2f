// What the game shows while no level is loaded: the sample models of "Models/" in a row, lit by one
// sun and seen by one camera, drawn through the renderer's whole queue every frame. A sample file
// that is missing or cannot be read is left out. Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Runtime/Array.h"
#include "Libs/Scene/TCamera.h"
#include "Libs/Scene/TLight.h"
#include "Libs/Scene/TModel.h"
#include "Libs/Scene/TNode.h"
#include "Libs/Scene/Viewport.h"

// The showcase's way of seeing: a registered camera at the eye looking at the target (z up, as the level's
// camera controller places its camera), the viewport drawing the scene with it on the background colour,
// and the scene's sun and ambient light. The effect editor's preview is seen the same way.
struct tShowcaseView
{
    void SetUp(cTScene& scene, cTViewport& viewport, const tVec3& eye, const tVec3& target, uint32_t background);

    tRefPtr<cTCamera> camera;
    tRefPtr<cTLight> sun;
    tRefPtr<cTLight> ambient;
};

class cSampleShowcase
{
public:
    cSampleShowcase();
    cSampleShowcase(const cSampleShowcase&) = delete;
    cSampleShowcase& operator=(const cSampleShowcase&) = delete;
    ~cSampleShowcase();

    // One view of the samples; nothing when none could be read.
    void Render();
    int32_t GetModelFileCount() const { return m_Roots.GetCount(); }

private:
    cTScene m_Scene;
    cTViewport m_Viewport;
    tShowcaseView m_View;
    tArray<tRefPtr<cTNode>> m_Roots{4};
};
