// Vertex animation. A cTVertexanimExtension on a model plays whole vertex frames of its tracks: every
// update it takes this frame's animation requests off the model and, when the renderer does not take
// them, puts the buffers of the heaviest request's frame into stream 0 of the model's position and
// normal lists in place of the model's own. Only buffer references move; no vertex is touched.
#pragma once

#include <cstdint>

#include "Libs/Runtime/Array.h"
#include "Libs/Scene/TAnimation.h"
#include "Libs/Scene/TExtension.h"
#include "Libs/Scene/TNode.h"

class cTVertexanimExtension : public cTExtension
{
public:
    QV_DECLARE_DESCRIPTOR(cTVertexanimExtension)

    // Shares the tracks; requests are not copied.
    tRefPtr<cTObject> Clone() override;
    void Update() override;
    // Queues the first frame of track 0.
    void OnAttach() override;

    void AddTrack(const tRefPtr<cTVertexTrack>& track) { m_Tracks.Add(track.Get()); }

    tRefPtrArray<cTVertexTrack> m_Tracks{2};
    tArray<tAnimationRequest> m_Requests{1}; // this frame's, the last queued first
};
