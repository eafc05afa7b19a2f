#include "Libs/Scene/TVertexAnimation.h"

#include <cmath>

#include "Libs/Scene/TModel.h"

QV_DEFINE_DESCRIPTOR(cTVertexanimExtension, cTExtension, NotCreatable)

tRefPtr<cTObject> cTVertexanimExtension::Clone()
{
    tRefPtr<cTVertexanimExtension> clone = NewClone<cTVertexanimExtension>();
    if (clone)
        clone->m_Tracks = m_Tracks;
    return clone;
}

void cTVertexanimExtension::OnAttach()
{
    if (GetOwnerAs<cTModel>() != nullptr)
        m_Flags |= kExtensionAllFlags;
    if (m_Owner != nullptr)
        m_Owner->QueueAnimationRequest(0, 0, 0.0f, 1.0f, 2);
}

namespace
{
// Makes the frame's stream 0 the model's; a null one gives the model's stream 0 up, the last stream
// taking its place. Answers whether the list changed.
template <typename T>
bool SwapInFrame(tRefPtrArray<T>& modelList, const tRefPtrArray<T>& frameList)
{
    return !frameList.IsEmpty() && modelList.SetAt(0, frameList[0]);
}
} // namespace

void cTVertexanimExtension::Update()
{
    if (m_Tracks.IsEmpty() || (m_Flags & kExtensionActive) == 0 || m_Owner == nullptr)
        return;
    m_Requests.SetCount(0);
    const tArray<tAnimationRequest>& queued = m_Owner->GetQueuedRequests();
    for (int32_t i = queued.GetCount() - 1; i >= 0; --i)
    {
        // Requests naming no track (negative ones included) are dropped.
        if (m_Tracks.IsValidIndex(queued[i].trackIndex))
            m_Requests.Add(queued[i]);
    }
    m_Owner->ClearQueuedRequests();
    if (m_Requests.IsEmpty() || RequestLoad(kRequestExtensionWork) != 0)
        return;

    // The heaviest request; of equal weights the first in the list, that is the last queued.
    const tAnimationRequest* chosen = &m_Requests[0];
    for (const tAnimationRequest& request : m_Requests)
    {
        if (request.weight > chosen->weight)
            chosen = &request;
    }
    cTVertexTrack* track = m_Tracks[chosen->trackIndex];
    cTModel* model = GetOwnerAs<cTModel>();
    // A time outside the track's frames names no frame; nothing is swapped.
    const float time = std::trunc(chosen->time);
    if (track == nullptr || model == nullptr || !(time >= 0.0f) || time >= float(track->GetFrameCount()))
        return;
    const tVertexStreams* frame = track->GetFrame(int32_t(time));
    if (SwapInFrame(model->m_Streams.positions, frame->positions))
        model->RequestLoad(kRequestModelStreams);
    if (SwapInFrame(model->m_Streams.normals, frame->normals))
        model->RequestLoad(kRequestModelStreams);
}
