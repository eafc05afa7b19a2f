// Keyframe animation. A cTAnimTrack holds the rotation, position and scale key tracks of one node for
// one animation section, with a rest pose for the quantities without keys. A node's
// cTKeyframeExtension owns one track per section; every frame the game queues play requests on the
// node ({track, time, weight}), and the extension evaluates the requested tracks, blends them by
// weight and writes the node's local matrix. Times are ticks of 1/4800 second. cTVertexTrack is the
// frame store of vertex animation. Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Runtime/Array.h"
#include "Libs/Runtime/Matrix.h"
#include "Libs/Runtime/String.h"
#include "Libs/Scene/Spline.h"
#include "Libs/Scene/TExtension.h"
#include "Libs/Scene/TGroup.h"
#include "Libs/Scene/TModel.h"
#include "Libs/Scene/TObject.h"

// Ticks of track time per second.
constexpr float kTrackTicksPerSecond = 4800.0f;

class cTAnimTrack : public cTObject
{
public:
    QV_DECLARE_DESCRIPTOR(cTAnimTrack)

    // Copies the keys, the dirty flags and the rest pose.
    tRefPtr<cTObject> Clone() override;

    // The node's local matrix at that time: scale, then rotation, then translation.
    tMatrix4 Evaluate(float time);
    // The largest of the three key counts.
    int32_t GetKeyCount() const;

    tRotationKeyTrack m_RotationKeys;
    tVectorKeyTrack m_PositionKeys;
    tVectorKeyTrack m_ScaleKeys;
    // The loader's defaults until it writes the node's own pose.
    tQuat m_RestRotation = tQuat::Identity;
    tVec3 m_RestPosition = tVec3::Zero;
    tVec3 m_RestScale = tVec3::One;
};

class cTKeyframeExtension : public cTExtension
{
public:
    QV_DECLARE_DESCRIPTOR(cTKeyframeExtension)

    // Shares the tracks.
    tRefPtr<cTObject> Clone() override;
    cString GetInfoText() override;
    // Consumes the owner's queued requests and writes the blended pose.
    void Update() override;
    void OnAttach() override;

    // Null when the index names no track.
    tRefPtr<cTAnimTrack> GetTrack(int32_t index) const;
    void AddTrack(const tRefPtr<cTAnimTrack>& track) { m_Tracks.Add(track.Get()); }
    int32_t GetTrackCount() const { return m_Tracks.GetCount(); }

    // The info text for the given sections of the group above (GetInfoText passes that group's own).
    cString BuildInfoText(const cTGroup* group, const tArray<tAnimSection>* sections) const;

private:
    tRefPtrArray<cTAnimTrack> m_Tracks{2};
};

// The weighted blend of two local matrices: a below 0.00001 gives a, above 0.99999 b; otherwise a
// followed by the fraction of the rotation from a to b, with the translation interpolated.
tMatrix4 BlendLocalMatrices(const tMatrix4& a, const tMatrix4& b, float fraction);

class cTVertexTrack : public cTObject
{
public:
    QV_DECLARE_DESCRIPTOR(cTVertexTrack)

    // A new registered track without frames.
    tRefPtr<cTObject> Clone() override;

    // Null when the index names no frame.
    tVertexStreams* GetFrame(int32_t index) { return m_Frames.IsValidIndex(index) ? &m_Frames[index] : nullptr; }
    int32_t GetFrameCount() const { return m_Frames.GetCount(); }

    tArray<tVertexStreams> m_Frames{2};
};
