// Views and what they record: lights, point entries, sprites and matrix entries; the box test that
// scene nodes ask before they submit themselves; the radix sort of the frame's draw items.
#include "Libs/Render/D3D9/RenderQueue.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

#include "Libs/Render/D3D9/D3D9Render.h"
#include "Libs/Render/D3D9/DeviceValues.h"
#include "Libs/Scene/TCamera.h"
#include "Libs/Scene/TLight.h"
#include "Libs/Scene/TSprite.h"
#include "Libs/Scene/Viewport.h"

using namespace Platform;

namespace
{
// Tests against w instead of dividing by it, so points behind the eye get a usable answer too:
// with a negative w at least one bit is set on each axis. A point exactly on a plane counts as
// inside. For example (3, 0, 1, 2) gives 2, because x = 3 lies beyond w = 2 and the other axes
// pass.
uint32_t Outcode(const float p[4])
{
    uint32_t code = 0;
    if (p[0] < -p[3])
        code |= 1;
    else if (p[0] > p[3])
        code |= 2;
    if (p[1] < -p[3])
        code |= 4;
    else if (p[1] > p[3])
        code |= 8;
    if (p[2] < 0.0f)
        code |= 16;
    else if (p[2] > p[3])
        code |= 32;
    return code;
}

// The top byte of argb is ignored; the caller gives the alpha. Nothing is clamped, so an intensity
// above 1 can push a channel past 1: red 0x80 at intensity 2 becomes 128 * 2 / 255, about 1.004.
GfxColourValue ColourOf(uint32_t argb, float intensity, float alpha)
{
    return GfxColourValue{float((argb >> 16) & 0xFF) * intensity / 255.0f,
                          float((argb >> 8) & 0xFF) * intensity / 255.0f, float(argb & 0xFF) * intensity / 255.0f,
                          alpha};
}

void CopyVec(float out[3], const tVec3& v)
{
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}

// A point or spot light without a positive range reaches everywhere.
float LightRange(float range)
{
    // The root of the largest float is the greatest range Direct3D 9 accepts, since its square
    // still fits a float. A range that is not a number fails the comparison and ends up here too.
    return range > 0.0f ? range : std::sqrt(std::numeric_limits<float>::max());
}
} // namespace

namespace
{
// The corners' outcodes keep a box that lies beside an edge or a corner of the view, outside it but with
// no one side that has every corner beyond it (a terrain patch off a corner of the screen is drawn whole
// for no pixel). With every corner in front of the eye, the box on the screen is the hull of its eight
// projected corners: an edge of that hull with the whole screen beyond it shows the box outside.
bool HullMissesTheScreen(const float (&clip)[8][4])
{
    struct tPoint
    {
        float x, y;
    };
    tPoint points[8];
    for (int32_t i = 0; i < 8; ++i)
    {
        // A corner at or behind the eye has no usable projection, so the hull would be meaningless
        // and the box is kept. Written as a negated "greater" so that not-a-number is caught as
        // well.
        if (!(clip[i][3] > 1e-6f))
            return false;
        points[i] = {clip[i][0] / clip[i][3], clip[i][1] / clip[i][3]};
        if (!std::isfinite(points[i].x) || !std::isfinite(points[i].y))
            return false;
    }
    // The chains below need the points from left to right, with ties in x broken by y.
    std::sort(std::begin(points), std::end(points),
              [](const tPoint& a, const tPoint& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    const auto cross = [](const tPoint& o, const tPoint& a, const tPoint& b) {
        // Positive when the path o, a, b turns left, negative when it turns right, zero when the
        // three lie on one line.
        return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
    };
    // The hull counter-clockwise (lower chain, then upper), at most eight points and back to the first.
    tPoint hull[17];
    int32_t count = 0;
    for (int32_t i = 0; i < 8; ++i)
    {
        // Drops the last point while it makes no strict left turn, which also removes duplicates
        // and points in the middle of an edge.
        while (count >= 2 && cross(hull[count - 2], hull[count - 1], points[i]) <= 0.0f)
            --count;
        hull[count++] = points[i];
    }
    // Walks back from point 6, as point 7 already ends the lower chain, and finishes on point 0 so
    // that the hull is closed. The bound in lower keeps this walk from removing points of the
    // lower chain.
    for (int32_t i = 6, lower = count + 1; i >= 0; --i)
    {
        while (count >= lower && cross(hull[count - 2], hull[count - 1], points[i]) <= 0.0f)
            --count;
        hull[count++] = points[i];
    }
    static constexpr tPoint kScreen[4] = {{-1.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, 1.0f}};
    for (int32_t i = 0; i + 1 < count; ++i)
    {
        const tPoint& from = hull[i];
        const tPoint& to = hull[i + 1];
        const float length = std::hypot(to.x - from.x, to.y - from.y);
        // Dividing by the length of a collapsed edge would give no usable distance, so such an
        // edge proves nothing.
        if (!(length > 1e-6f))
            continue;
        // Right of a counter-clockwise edge is outside; a margin for rounding, in screen units.
        bool beyond = true;
        // The cross product over the length is the signed distance of the screen corner from the
        // edge. For the edge (2, 1) to (2, -1) and the corner (1, 1) it is -2 / 2 = -1, outside;
        // all four corners must lie outside for the edge to separate box and screen.
        for (const tPoint& corner : kScreen)
            beyond = beyond && cross(from, to, corner) / length < -1e-4f;
        if (beyond)
            return true;
    }
    return false;
}

} // namespace

// Cheap tests come first: the AND of the outcodes finds a plane with all corners beyond it, the OR
// finds a box wholly inside. Only a box that neither settles pays for the hull, which can still
// turn a crossing answer into invisible.
uint32_t TestBoxOutcodes(const tBoundingBox& box, const tMatrix4& world, const tMatrix4& viewProjection)
{
    const tMatrix4 m = tMatrix4::Multiply(viewProjection, world); // world first
    uint32_t all = ~0u;
    uint32_t any = 0;
    float clip[8][4];
    for (int32_t corner = 0; corner < 8; ++corner)
    {
        // Each bit of the corner number picks min or max on one axis: corner 5, binary 101, is
        // max.x, min.y, max.z.
        const float x = (corner & 1) != 0 ? box.max.x : box.min.x;
        const float y = (corner & 2) != 0 ? box.max.y : box.min.y;
        const float z = (corner & 4) != 0 ? box.max.z : box.min.z;
        float* p = clip[corner];
        // The translation sits in elements 12 to 15 and the corner has an implied w of 1. The
        // result stays undivided, as both Outcode and the hull test need w.
        for (int32_t c = 0; c < 4; ++c)
            p[c] = x * m.m[c] + y * m.m[4 + c] + z * m.m[8 + c] + m.m[12 + c];
        const uint32_t code = Outcode(p);
        all &= code;
        any |= code;
    }
    if (all != 0)
        return kBoxInvisible;
    if (any == 0)
        return kBoxInView;
    return HullMissesTheScreen(clip) ? kBoxInvisible : (kBoxCrossing | kBoxInView);
}

// A counting sort on one byte of the key. Source and destination must be different arrays, because
// entries are written while others are still to be read.
void RadixSortPass(const tSortEntry* source, tSortEntry* destination, uint32_t shift, int32_t count,
                   uint32_t* counts)
{
    std::memset(counts, 0, 256 * sizeof(uint32_t));
    for (int32_t i = 0; i < count; ++i)
        ++counts[(source[i].key >> shift) & 0xFF];
    uint32_t position = 0;
    // Turns the counts into the first output place of each bucket: counts of 2, 0, 3 become 0, 2,
    // 2.
    for (int32_t bucket = 0; bucket < 256; ++bucket)
    {
        const uint32_t n = counts[bucket];
        counts[bucket] = position;
        position += n;
    }
    // Reading in source order and moving the bucket's place on after each write keeps entries with
    // equal bytes in their order, which the later passes of RadixSort rely on.
    for (int32_t i = 0; i < count; ++i)
        destination[counts[(source[i].key >> shift) & 0xFF]++] = source[i];
}

// Goes from the lowest byte to the highest, so each pass keeps the order made by the ones before
// it among equal bytes. The number of passes must stay even for the result to land in work;
// scratch needs room for count entries and its contents are lost.
void RadixSort(tSortEntry* work, tSortEntry* scratch, int32_t count, uint32_t* counts)
{
    RadixSortPass(work, scratch, 0, count, counts);
    RadixSortPass(scratch, work, 8, count, counts);
    RadixSortPass(work, scratch, 16, count, counts);
    RadixSortPass(scratch, work, 24, count, counts);
}

// The bits of non-negative floats order as unsigned integers just as the floats do, so the radix
// sort can work on depths. Depth 0 gives 100000.0f, or 0x47C35000. Floats of that size are 1/128
// apart, so closer depths can share a key and then keep their queue order.
uint32_t DepthSortKey(float depth)
{
    // Below zero the sign bit would make the farthest-drawn key of all; not-a-number likewise.
    const float biased = depth + kSortDepthBias;
    return biased >= 0.0f ? std::bit_cast<uint32_t>(biased) : 0u;
}

// A later pass gets a smaller key, so it comes before the earlier ones in ascending order. A
// negative pass counts as 0, and the subtraction stops at zero instead of wrapping to a huge key:
// base 1 with pass 3 gives 0.
uint32_t PassSortKey(uint32_t base, int32_t pass)
{
    const uint32_t p = pass > 0 ? uint32_t(pass) : 0u;
    return base > p ? base - p : 0u;
}

// Takes the next view record and resets it completely, since a record may still hold the values of
// an earlier frame. The model, item, matrix and sprite queues are shared by the frame's views;
// each view only notes where its part starts, and EndView notes where it stops.
void cTD3D9Render::BeginView(cTViewport* viewport)
{
    cTRender::BeginView(viewport); // the running count of views begun
    m_State |= kD3DStateInView;
    // Adds a record only when all existing ones are taken, so the light and point arrays inside
    // older records keep their storage.
    if (m_ViewsInFrame == m_Views.GetCount())
        m_Views.Add(tViewRecord());
    tViewRecord& view = m_Views[m_ViewsInFrame++];
    // Taken after the Add, because growing an array can move its elements.
    m_CurrentView = &view;
    ++m_ViewCount;

    // Defaults go in first; a null viewport leaves identity matrices, the full rectangle and
    // opaque black.
    view.viewport = viewport;
    view.camera = tMatrix4::Identity;
    view.view = tMatrix4::Identity;
    view.projection = tMatrix4::Identity;
    view.aspect = 1.0f;
    view.clearSuppression = 0;
    view.clearColour = 0xFF000000u;
    view.rect[0] = 0.0f;
    view.rect[1] = 0.0f;
    view.rect[2] = 1.0f;
    view.rect[3] = 1.0f;
    view.fogStart = 0.0f;
    view.fogEnd = 0.0f;
    if (viewport != nullptr)
    {
        // The aspect as the viewport last computed it, before the projection is brought up to date.
        view.aspect = viewport->GetAspect();
        view.clearSuppression = viewport->m_SecondRenderValue;
        view.clearColour = viewport->m_BackgroundColor;
        view.projection = viewport->GetProjection();
        view.rect[0] = viewport->m_Left;
        view.rect[1] = viewport->m_Top;
        view.rect[2] = viewport->m_WidthFraction;
        view.rect[3] = viewport->m_HeightFraction;
        view.fogStart = viewport->m_FurtherValues[0];
        view.fogEnd = viewport->m_FurtherValues[1];
        // Without a camera both matrices stay identity, and the combined matrix below is then the
        // projection alone.
        if (tRefPtr<cTCamera> camera = viewport->GetCamera())
        {
            view.camera = camera->GetWorldMatrix();
            view.view = camera->GetInverseWorldMatrix();
        }
    }
    // Must follow the viewport and camera reads; IsBoxVisible tests against this product.
    view.viewProjection = tMatrix4::Multiply(view.projection, view.view);

    view.points.SetCount(0);
    view.pointFlags = 0;
    view.lights.SetCount(0);
    for (float& channel : view.ambient)
        channel = 0.0f;
    view.lightMasks = 0;
    view.backgroundSprites = 0;
    view.foregroundSprites = 0;
    view.shadowPassUsed = 0;
    view.shadowLight = -1;
    view.mainLightIndex = -1;
    view.mainLight = nullptr;
    // The range starts at the queue's present length and stays empty until EndView closes it.
    view.models.first = m_ModelRecords.GetCount();
    view.items.first = m_DrawItems.GetCount();
    view.matrices.first = m_MatrixEntries.GetCount();
    view.sprites.first = m_SpriteRecords.GetCount();
    view.models.end = view.models.first;
    view.items.end = view.items.first;
    view.matrices.end = view.matrices.first;
    view.sprites.end = view.sprites.first;
    view.models.count = view.items.count = view.matrices.count = view.sprites.count = 0;
    SetCurrentViewport(viewport);
}

// Closes the ranges opened by BeginView: a first of 10 and a queue length of 25 give a count of
// 15. The state bit goes, but m_CurrentView still points at the record afterwards.
void cTD3D9Render::EndView()
{
    m_State &= ~kD3DStateInView;
    tViewRecord* view = m_CurrentView;
    if (view == nullptr)
        return;
    const auto close = [](tQueueRange& range, int32_t count) {
        range.end = count;
        range.count = count - range.first;
    };
    close(view->models, m_ModelRecords.GetCount());
    close(view->items, m_DrawItems.GetCount());
    close(view->matrices, m_MatrixEntries.GetCount());
    close(view->sprites, m_SpriteRecords.GetCount());
    // The fog and its colour as the viewport holds them at the view's end: the world's frame, which runs
    // inside the view, hands the frame's effect fog on to it.
    if (view->viewport != nullptr)
    {
        view->clearColour = view->viewport->m_BackgroundColor;
        view->fogStart = view->viewport->m_FurtherValues[0];
        view->fogEnd = view->viewport->m_FurtherValues[1];
    }
    if (m_ShadowMode != kShadowMapNone && view->shadowPassUsed != 0)
    {
        if (m_AlphaCasterMaterial)
            m_AlphaCasterMaterial->m_Textures[1] = nullptr;
        // A slope bias left on the device would go on shifting the depths of later draws.
        if (m_ShadowMode == kShadowMapDepthTexture && m_Cache.renderStates[kGfxRsSlopeScaleDepthBias] != 0)
            SetRenderStateCached(kGfxRsSlopeScaleDepthBias, 0);
    }
}

// An ambient light is only summed into the view. Any other light becomes a record with two device
// lights, one as given and one with black diffuse. Lights with group 0 are ignored.
void cTD3D9Render::SubmitLight(const tRefPtr<cTLight>& light)
{
    if (!light || !IsQueueing() || m_CurrentView == nullptr || light->m_GroupID == 0)
        return;
    tViewRecord& view = *m_CurrentView;
    const int32_t kind = light->m_LightType;
    // The present count is the index this light's record will get further down. With several suns
    // the last one submitted is kept.
    if (kind == kLightSun)
        view.shadowLight = view.lights.GetCount();
    // Sums without clamping, and returns before a record, a mask bit or a main-light index is
    // made.
    if (kind == kLightAmbient)
    {
        const GfxColourValue colour = ColourOf(light->m_Color, light->m_Intensity, 0.0f);
        view.ambient[0] += colour.r;
        view.ambient[1] += colour.g;
        view.ambient[2] += colour.b;
        return;
    }
    tLightRecord& record = *view.lights.Add(tLightRecord());
    record.attenuation = light->m_RangeInner;
    record.range = light->m_RangeOuter;
    record.cone = light->m_LightValue;
    record.kind = kind;
    record.secondary = light->m_LightMode;
    record.mask = uint32_t(light->m_GroupID);
    record.world = light->GetWorldMatrix();
    // The light stands at the translation of its world matrix and shines along its third axis.
    record.position = tVec3(record.world.m[12], record.world.m[13], record.world.m[14]);
    record.direction = tVec3(record.world.m[8], record.world.m[9], record.world.m[10]);

    GfxLight lit;
    lit.diffuse = ColourOf(light->m_Color, light->m_Intensity, 1.0f);
    lit.specular = GfxColourValue{1.0f, 1.0f, 1.0f, 1.0f};
    lit.ambient = GfxColourValue{};
    lit.direction[2] = 0.0f;
    switch (kind)
    {
    // Direct3D divides by attenuation0 + attenuation1 * d here: an attenuation of 0.5 at distance
    // 2 gives 1 / (1 + 1), half the light.
    case kLightPoint:
        lit.type = kLightTypePoint;
        CopyVec(lit.position, record.position);
        lit.range = LightRange(record.range);
        lit.attenuation0 = 1.0f;
        lit.attenuation1 = record.attenuation;
        lit.attenuation2 = 0.0f;
        break;
    case kLightDirectional:
    case kLightDirectional2:
    case kLightSun:
        lit.type = kLightTypeDirectional;
        CopyVec(lit.direction, record.direction);
        break;
    // With only the linear term set, a spot light fades as 1 / d. Theta is the inner cone and phi
    // the outer one, both in radians as Direct3D expects.
    case kLightSpot:
        lit.type = kLightTypeSpot;
        CopyVec(lit.position, record.position);
        CopyVec(lit.direction, record.direction);
        lit.range = LightRange(record.range);
        lit.attenuation0 = 0.0f;
        lit.attenuation1 = 1.0f;
        lit.attenuation2 = 0.0f;
        lit.falloff = 1.0f;
        lit.theta = record.cone;
        lit.phi = light->m_LightAngle;
        break;
    default:
        // Nothing but the colours; such a light is never handed to the device (see SetViewLights).
        lit.type = 0;
        break;
    }
    // The copy differs only in its black diffuse colour; position, range, specular and diffuse
    // alpha stay equal.
    record.lit = lit;
    record.unlit = lit;
    record.unlit.diffuse.r = record.unlit.diffuse.g = record.unlit.diffuse.b = 0.0f;
    // The record has been added by now, so count - 1 is its index. The last light with mode 0
    // wins.
    if (record.secondary == 0)
        view.mainLightIndex = view.lights.GetCount() - 1;
    view.lightMasks |= record.mask;
    if (m_ShadowMode != kShadowMapNone && kind == kLightSun)
        UpdateShadowProjection(record);
}

void cTD3D9Render::SubmitLightIndex(const tRefPtr<cTLight>& light)
{
    if (!light || !IsQueueing() || m_CurrentView == nullptr || light->m_LightType == -1)
        return;
    tViewRecord& view = *m_CurrentView;
    const int32_t kind = light->m_LightType;
    const bool cameraRelative = kind == kLightDirectional || kind == kLightDirectional2 || kind == kLightSun;
    tPointEntry& entry = *view.points.Add(tPointEntry());
    entry.index = kind;
    // Directional kinds and suns have no place of their own to measure from, so the entry takes
    // the camera's position.
    const tMatrix4& place = cameraRelative ? view.camera : light->GetWorldMatrix();
    entry.position = tVec3(place.m[12], place.m[13], place.m[14]);
    entry.values[0] = light->m_RangeInner;
    entry.values[1] = light->m_RangeOuter;
    entry.flags = uint32_t(light->m_GroupID);
    view.pointFlags |= entry.flags;
}

void cTD3D9Render::SubmitSprite(const tRefPtr<cTSprite>& sprite)
{
    if (!sprite || !IsQueueing() || m_CurrentView == nullptr)
        return;
    tSpriteRecord& record = *m_SpriteRecords.Add(tSpriteRecord());
    record.material = sprite->GetMaterial();
    record.x = sprite->m_Position.x;
    record.y = sprite->m_Position.y;
    record.width = sprite->m_Size.x;
    record.height = sprite->m_Size.y;
    // With a texture in slot 1 the sprite's size is a scale: 0.5 by 1 on a 256 by 128 texture
    // records 128 by 128. Without one the size is taken as it stands.
    const cTTexture* texture = record.material ? record.material->m_Textures[1].Get() : nullptr;
    if (texture != nullptr)
    {
        record.width *= float(texture->GetWidth());
        record.height *= float(texture->GetHeight());
    }
    record.u = sprite->m_SourceRect.left;
    record.v = sprite->m_SourceRect.top;
    record.du = sprite->m_SourceRect.right - sprite->m_SourceRect.left;
    record.dv = sprite->m_SourceRect.bottom - sprite->m_SourceRect.top;
    record.depth = sprite->m_RenderParam;
    record.rotation = sprite->m_Rotation;
    record.colour = sprite->m_Color;
    // The sign of the depth alone splits the sprites into two counts; a depth of 0 belongs to the
    // foreground.
    if (record.depth < 0.0f)
        ++m_CurrentView->backgroundSprites;
    else
        ++m_CurrentView->foregroundSprites;
}

void cTD3D9Render::SubmitGeometry(const tRefPtr<cTObject>& first, const tRefPtr<cTObject>& second,
                                  const tRefPtr<cTObject>& third, const tRefPtr<cTObject>& fourth,
                                  const tMatrix4& matrix, int32_t flags)
{
    // Recorded and dropped with the frame; nothing draws them.
    if (!IsQueueing() || m_CurrentView == nullptr)
        return;
    tMatrixEntry& entry = *m_MatrixEntries.Add(tMatrixEntry());
    entry.objects[0] = first;
    entry.objects[1] = second;
    entry.objects[2] = third;
    entry.objects[3] = fourth;
    entry.matrix = matrix;
    entry.value = uint32_t(flags);
}

// A box outside the view can still matter because its shadow may fall into it, so a failed view
// test is followed by one against the frame's shadow projection. A null box always counts as in
// view.
uint32_t cTD3D9Render::IsBoxVisible(const tBoundingBox* localBox, const tMatrix4& worldMatrix)
{
    if (localBox == nullptr)
        return kBoxInView;
    const tMatrix4& viewProjection = m_CurrentView != nullptr ? m_CurrentView->viewProjection : tMatrix4::Identity;
    const uint32_t inView = TestBoxOutcodes(*localBox, worldMatrix, viewProjection);
    if (inView != kBoxInvisible || !HasFrameShadowProjection())
        return inView;
    const uint32_t inShadow = TestBoxOutcodes(*localBox, worldMatrix, m_ShadowViewProjection);
    // Keeps the crossing bit but replaces the in-view bit: 0x80000001 becomes 0x80000002, and 1
    // becomes 2.
    return inShadow == kBoxInvisible ? kBoxInvisible : (inShadow & kBoxCrossing) | kBoxInShadowOnly;
}
