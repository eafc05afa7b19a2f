/*
 * Each frame Update drains the owner's request queue, has each requested track build a matrix from
 * its three key tracks, folds these matrices into one by weight and stores it on the node. A track
 * index also selects the animation section of the group above, which is how the info text pairs
 * key counts with section names and notifications. Cloning an extension shares its tracks, while
 * cloning a track copies its keys.
 */
#include "Libs/Scene/TAnimation.h"

#include <cstdarg>

#include "Libs/Scene/TGroup.h"
#include "Libs/Scene/TNode.h"

QV_DEFINE_DESCRIPTOR(cTAnimTrack, cTObject, NotCreatable)
QV_DEFINE_DESCRIPTOR(cTKeyframeExtension, cTExtension, NotCreatable)
QV_DEFINE_DESCRIPTOR(cTVertexTrack, cTObject, NotCreatable)

namespace
{
// The attribute lets the compiler check the arguments against the format, which is parameter 2
// with its values from parameter 3 on. It sits on a separate declaration because GCC does not
// accept it in this place on a definition.
void AppendFormat(cString& text, const char* format, ...) __attribute__((format(printf, 2, 3)));
void AppendFormat(cString& text, const char* format, ...)
{
    cString part;
    va_list arguments;
    va_start(arguments, format);
    part.FormatV(format, arguments);
    va_end(arguments);
    text += part;
}

// Fractions this close to an end take that end's matrix as it is.
constexpr float kBlendEnd = 0.00001f;
} // namespace

tRefPtr<cTObject> cTAnimTrack::Clone()
{
    // A track in this state is not copied; callers have to expect null.
    if (GetState() == kRequestFromFile)
        return nullptr;
    tRefPtr<cTAnimTrack> clone = new cTAnimTrack();
    InitClone(*clone);
    clone->m_RotationKeys = m_RotationKeys;
    clone->m_PositionKeys = m_PositionKeys;
    clone->m_ScaleKeys = m_ScaleKeys;
    // Key tracks without keys read the rest pose, so the clone keeps its source's.
    clone->m_RestRotation = m_RestRotation;
    clone->m_RestPosition = m_RestPosition;
    clone->m_RestScale = m_RestScale;
    return clone;
}

int32_t cTAnimTrack::GetKeyCount() const
{
    int32_t count = m_RotationKeys.Keys.GetCount();
    if (m_PositionKeys.Keys.GetCount() > count)
        count = m_PositionKeys.Keys.GetCount();
    if (m_ScaleKeys.Keys.GetCount() > count)
        count = m_ScaleKeys.Keys.GetCount();
    return count;
}

tMatrix4 cTAnimTrack::Evaluate(float time)
{
    // The empty test must come before ValueAt, which would answer an empty track with a
    // value-initialised result instead of the rest pose. ValueAt may also prepare tangents, so
    // evaluating can change the track.
    const tQuat rotation = m_RotationKeys.Keys.IsEmpty() ? m_RestRotation : m_RotationKeys.ValueAt(time);
    const tVec3 position = m_PositionKeys.Keys.IsEmpty() ? m_RestPosition : m_PositionKeys.ValueAt(time);
    const tVec3 scale = m_ScaleKeys.Keys.IsEmpty() ? m_RestScale : m_ScaleKeys.ValueAt(time);
    return tMatrix4::FromTranslationRotationScale(position, rotation, scale);
}

tMatrix4 BlendLocalMatrices(const tMatrix4& a, const tMatrix4& b, float fraction)
{
    // Written as a negation so that a fraction that is not a number also gives a.
    if (!(fraction >= kBlendEnd))
        return a;
    if (fraction > 1.0f - kBlendEnd)
        return b;
    // The rotation r with a x r = b: transpose(a) x b over the upper 3 x 3.
    tMatrix4 r = tMatrix4::Identity;
    // Element [4 * row + column]; the translation sits in 12 to 14. The transpose equals the
    // inverse for an upper 3 x 3 that is a pure rotation.
    for (int i = 0; i < 3; ++i)
    {
        for (int j = 0; j < 3; ++j)
        {
            float sum = 0.0f;
            for (int k = 0; k < 3; ++k)
                sum += a[4 * k + i] * b[4 * k + j];
            r[4 * i + j] = sum;
        }
    }
    tVec4 axisAngle = tQuat::ToAxisAngle(tQuat::FromMatrix(r));
    // Scaling only the angle keeps the axis: a quarter of a 90 degree turn is 22.5 degrees about
    // the same axis.
    axisAngle.w *= fraction;
    const tMatrix4 part = tMatrix4::FromQuat(tQuat::FromAxisAngle(axisAngle));
    tMatrix4 result = tMatrix4::Multiply(part, a); // a first, then the part rotation
    // This replaces the translation left by the product, which the part rotation has turned, with
    // a straight interpolation: 2 and 10 at fraction 0.25 give 4.
    for (int i = 12; i < 15; ++i)
        result[i] = a[i] + fraction * (b[i] - a[i]);
    result[15] = 1.0f;
    return result;
}

tRefPtr<cTObject> cTKeyframeExtension::Clone()
{
    tRefPtr<cTKeyframeExtension> clone = NewClone<cTKeyframeExtension>();
    // NewClone gives null for an extension whose content came from a file. The array copy refers
    // to the same track objects, so changing a track's keys affects both extensions.
    if (clone)
        clone->m_Tracks = m_Tracks;
    return clone;
}

void cTKeyframeExtension::OnAttach()
{
    // The owner tests the every-frame bit after this call, and a clone starts with flags 0, so the
    // flags have to be set here.
    m_Flags = kExtensionAllFlags;
}

tRefPtr<cTAnimTrack> cTKeyframeExtension::GetTrack(int32_t index) const
{
    return m_Tracks.IsValidIndex(index) ? m_Tracks[index] : nullptr;
}

void cTKeyframeExtension::Update()
{
    cTNode* node = m_Owner;
    if (node == nullptr)
        return;
    // Requests live for one frame: all are consumed, the last queued first.
    const tArray<tAnimationRequest> requests = node->GetQueuedRequests();
    // The loop works on its own copy of the queue. Requests that name no usable track are dropped
    // with the rest.
    node->ClearQueuedRequests();
    bool applied = false;
    tMatrix4 result;
    float weightSum = 0.0f;
    for (int32_t i = requests.GetCount() - 1; i >= 0; --i)
    {
        const tAnimationRequest& request = requests[i];
        cTAnimTrack* track = m_Tracks.IsValidIndex(request.trackIndex) ? m_Tracks[request.trackIndex] : nullptr;
        // A track without keys adds neither pose nor weight, so a rest pose alone is never written
        // to the node.
        if (track == nullptr || track->GetKeyCount() == 0)
            continue;
        const tMatrix4 pose = track->Evaluate(request.time);
        if (!applied)
        {
            result = pose;
            weightSum = request.weight;
            applied = true;
            continue;
        }
        // Each pose enters with its share of the weight so far, which keeps a running average:
        // weights 1, 1, 2 give fractions 1/2 and 2/4, hence final shares of 1/4, 1/4 and 1/2. A
        // total of 0 keeps the result so far.
        const float total = weightSum + request.weight;
        const float fraction = total != 0.0f ? request.weight / total : 0.0f;
        result = BlendLocalMatrices(result, pose, fraction);
        weightSum = total;
    }
    // Without a usable request the node keeps the local matrix it had.
    if (applied)
        node->SetLocalMatrix(result);
}

cString cTKeyframeExtension::GetInfoText()
{
    const cTGroup* group = FindGroupAbove();
    return BuildInfoText(group, group != nullptr ? &group->GetAnimSections() : nullptr);
}

cString cTKeyframeExtension::BuildInfoText(const cTGroup* group, const tArray<tAnimSection>* sections) const
{
    cString text;
    AppendFormat(text, "Number of Anim tracks: %d\n", int(m_Tracks.GetCount()));
    if (group == nullptr)
    {
        text += "<Couldn't find parent TGroup to locate AnimsectionDesc>\n";
        return text;
    }
    for (int32_t i = 0; i < m_Tracks.GetCount(); ++i)
    {
        // Sections are matched to tracks by index alone; a track beyond the section list gets a
        // placeholder line and the listing goes on.
        if (sections == nullptr || !sections->IsValidIndex(i))
        {
            AppendFormat(text, "<couldn't locate animsectiondesc(%d)\n", int(i));
            continue;
        }
        const tAnimSection& section = (*sections)[i];
        const cTAnimTrack* track = m_Tracks[i];
        AppendFormat(text, "  %d:%s\n", int(i), section.name.GetText());
        AppendFormat(text, "      Length: %.0f\n", double(section.length));
        AppendFormat(text, "      Pos keys: %d\n", int(track->m_PositionKeys.Keys.GetCount()));
        AppendFormat(text, "      Rot keys: %d\n", int(track->m_RotationKeys.Keys.GetCount()));
        AppendFormat(text, "      Scale keys: %d\n", int(track->m_ScaleKeys.Keys.GetCount()));
        if (section.notifications.IsEmpty())
            continue;
        text += "      Notifications: ";
        for (int32_t n = 0; n < section.notifications.GetCount(); ++n)
        {
            // Entries share one line as name:time, with a comma before each but the first, as in
            // "a:10, b:20".
            const tAnimNotification& notification = section.notifications[n];
            AppendFormat(text, "%s%s:%.0f", n > 0 ? ", " : "", notification.name.GetText(), double(notification.time));
        }
        text += "\n";
    }
    return text;
}

tRefPtr<cTObject> cTVertexTrack::Clone()
{
    if (GetState() == kRequestFromFile)
        return nullptr;
    tRefPtr<cTVertexTrack> clone = new cTVertexTrack();
    InitClone(*clone);
    return clone;
}
