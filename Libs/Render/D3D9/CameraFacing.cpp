// Sprite and ribbon models: their quads are made on the processor, facing the camera of the view
// being drawn, in the shared 24-byte dynamic vertex buffer; a record is made again only when the
// buffer was discarded since.
#include <cmath>

#include "Libs/Render/D3D9/D3D9Render.h"
#include "Libs/Render/D3D9/DeviceItems.h"
#include "Libs/Scene/TModel.h"

namespace
{
struct tQuadVertex
{
    float x, y, z;
    uint32_t colour;
    float u, v;
};
// The size doubles as the stride that selects the dynamic buffer and turns a vertex index into a
// byte offset, so a new field would affect both.
static_assert(sizeof(tQuadVertex) == 24);

// One engine buffer's elements by index, with a default for a missing buffer or index.
template <typename T>
struct tElements
{
    const T* data = nullptr;
    int32_t count = 0;

    // The index is 64 bits wide and checked at both ends, so a negative or too large index from
    // model data yields the fallback instead of a read outside the buffer.
    T At(int64_t index, const T& fallback) const
    {
        return data != nullptr && index >= 0 && index < count ? data[index] : fallback;
    }
};

// Borrows the buffer's memory without owning it. A null buffer or null data leaves the count at 0,
// and At then returns its fallback for every index, so callers need no check for a stream the
// model lacks. The caller must name the T that the buffer really holds.
template <typename T, typename B>
tElements<T> ElementsOf(B* buffer)
{
    tElements<T> elements;
    if (buffer != nullptr)
    {
        elements.data = static_cast<const T*>(buffer->GetReadData());
        elements.count = elements.data != nullptr ? buffer->GetCount() : 0;
    }
    return elements;
}

tVec3 Add(const tVec3& a, const tVec3& b) { return tVec3(a.x + b.x, a.y + b.y, a.z + b.z); }
tVec3 Sub(const tVec3& a, const tVec3& b) { return tVec3(a.x - b.x, a.y - b.y, a.z - b.z); }
tVec3 Scale(const tVec3& a, float s) { return tVec3(a.x * s, a.y * s, a.z * s); }
float Length(const tVec3& a) { return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z); }

tQuadVertex Vertex(const tVec3& p, uint32_t colour, float u, float v) { return tQuadVertex{p.x, p.y, p.z, colour, u, v}; }
} // namespace

// Writes four vertices per sprite or ribbon segment into the dynamic buffer, then notes in the
// record where they start and which buffer generation they belong to. Without a usable element
// count or a lock, both notes become -1.
void cTD3D9Render::ExpandCameraFacing(tModelRecord& record)
{
    const cModelItem* item = record.modelItem;
    cTModel* model = record.model.Get();
    // These exits leave the record's stamp and offset untouched. Past them the kind is one of the
    // two, so "not sprites" means ribbons below.
    if (item == nullptr || model == nullptr || m_CurrentView == nullptr ||
        (item->primitiveKind != kPrimitiveSprites && item->primitiveKind != kPrimitiveRibbons))
        return;
    const bool sprites = item->primitiveKind == kPrimitiveSprites;
    tDynamicVertexBuffer* buffer = GetDynamicVertexBuffer(int32_t(sizeof(tQuadVertex)));
    cTTrisetBuffer* sets = record.triangleSets.Get();
    if (buffer == nullptr || sets == nullptr)
        return;
    // A sprite is one vertex of the model and a ribbon segment is one entry of its triangle list,
    // so the range comes from different spans.
    const int64_t first = sprites ? sets->m_Spans.vertexStart : sets->m_Spans.triangleStart;
    const int64_t elements = sprites ? sets->m_Spans.vertexCount : sets->m_Spans.triangleCount;
    // More than the buffer holds (16384 quads) is not written; the record is then not drawn.
    if (elements <= 0 || elements * 4 > buffer->capacity)
    {
        record.expansionStamp = -1;
        record.expansionOffset = -1;
        return;
    }

    if ((record.flags & kRecordInverseValid) == 0)
    {
        // The inverse is kept in the record for later calls, so code that changes record.world
        // must also clear kRecordInverseValid. The copy comes first because InvertAffine works in
        // place.
        record.inverseWorld = record.world;
        record.inverseWorld.InvertAffine();
        record.flags |= kRecordInverseValid;
    }
    // The camera's frame in the model's space: right, up.
    const tMatrix4 frame = tMatrix4::Multiply(record.inverseWorld, m_CurrentView->camera);
    tVec3 right(frame.m[0], frame.m[1], frame.m[2]);
    tVec3 up(frame.m[4], frame.m[5], frame.m[6]);
    if (sprites)
    {
        // Scaling to length 0.5 drops any scale from the inverse world matrix and makes the sizes
        // full widths: size.x = 2 puts the corners 1 unit to either side. A zero vector is left
        // alone to avoid dividing by 0. Ribbons keep the unscaled vectors and halve their widths
        // themselves.
        const float r = Length(right);
        const float u = Length(up);
        right = r > 0.0f ? Scale(right, 0.5f / r) : right;
        up = u > 0.0f ? Scale(up, 0.5f / u) : up;
    }

    // From a successful lock on, every path has to reach the Unlock below.
    auto* out = static_cast<tQuadVertex*>(LockDynamicVertices(*buffer, int32_t(elements * 4)));
    if (out == nullptr)
    {
        record.expansionStamp = -1;
        record.expansionOffset = -1;
        return;
    }
    const tVertexStreams& streams = model->m_Streams;
    // The streams are reused: for sprites a normal holds width, height and angle, for ribbons its
    // x is the width at that vertex.
    const auto positions = ElementsOf<tVec3>(streams.GetPositions(0));
    const auto normals = ElementsOf<tVec3>(streams.GetNormals(0));
    const auto colours = ElementsOf<uint32_t>(streams.GetColors(0));
    const auto corners = ElementsOf<tVec2>(streams.GetTexCoords(0));
    const auto extents = ElementsOf<tVec2>(streams.GetTexCoords(1));
    const tVec3 zero(0.0f, 0.0f, 0.0f);
    const tVec2 origin(0.0f, 0.0f);
    const tVec2 unit(1.0f, 1.0f);
    if (sprites)
    {
        for (int64_t e = 0; e < elements; ++e)
        {
            const int64_t i = first + e;
            const tVec3 p = positions.At(i, zero);
            // Without normals a sprite is 1 by 1 and unturned; the other fallbacks make it white
            // with the whole texture.
            const tVec3 size = normals.At(i, tVec3(1.0f, 1.0f, 0.0f));
            const uint32_t colour = colours.At(i, 0xFFFFFFFFu);
            const tVec2 uv = corners.At(i, origin);
            const tVec2 duv = extents.At(i, unit);
            const float c = std::cos(size.z);
            const float s = std::sin(size.z);
            // size.x scales the camera's right and size.y its up at any angle. A 4 by 2 sprite at
            // a quarter turn therefore still covers 4 by 2, with its texture turned.
            const tVec3 d1 = Sub(Scale(right, size.x * c), Scale(up, size.y * s));
            const tVec3 d2 = Add(Scale(right, size.x * s), Scale(up, size.y * c));
            // At angle 0 the order is top left, bottom left, top right, bottom right, with v
            // growing downwards.
            out[0] = Vertex(Add(Sub(p, d1), d2), colour, uv.x, uv.y);
            out[1] = Vertex(Sub(Sub(p, d1), d2), colour, uv.x, uv.y + duv.y);
            out[2] = Vertex(Add(Add(p, d1), d2), colour, uv.x + duv.x, uv.y);
            out[3] = Vertex(Sub(Add(p, d1), d2), colour, uv.x + duv.x, uv.y + duv.y);
            out += 4;
        }
    }
    else
    {
        const auto segments = ElementsOf<tTriangleIndices>(model->m_Triangles.Get());
        const tMatrix4& wv = record.worldView;
        const tTriangleIndices none{{0, 0, 0}};
        for (int64_t e = 0; e < elements; ++e)
        {
            // Only the first two indices are used, as the segment's ends. The fallback joins
            // vertex 0 to itself, which gives a quad without area.
            const tTriangleIndices segment = segments.At(first + e, none);
            const int64_t a = segment.vertex[0];
            const int64_t b = segment.vertex[1];
            const tVec3 pa = positions.At(a, zero);
            const tVec3 pb = positions.At(b, zero);
            const float wa = normals.At(a, tVec3(1.0f, 0.0f, 0.0f)).x;
            const float wb = normals.At(b, tVec3(1.0f, 0.0f, 0.0f)).x;
            const tVec3 d = Sub(pb, pa);
            // The segment's direction in view space. It is a difference of points, so the matrix's
            // translation is left out, and depth does not matter for the angle on screen.
            const float x = d.x * wv.m[0] + d.y * wv.m[4] + d.z * wv.m[8];
            const float y = d.x * wv.m[1] + d.y * wv.m[5] + d.z * wv.m[9];
            // The two angles are half a turn apart, and the corners of b use the opposite signs,
            // so both ends are offset to the same side. For a segment straight up, alpha is pi and
            // beta 0: corners 0 and 2 fall on the left, 1 and 3 on the right.
            const float alpha = std::atan2(-x, -y);
            const float beta = std::atan2(x, y);
            const float ca = std::cos(alpha) * wa * 0.5f;
            const float sa = std::sin(alpha) * wa * 0.5f;
            const float cb = std::cos(beta) * wb * 0.5f;
            const float sb = std::sin(beta) * wb * 0.5f;
            const tVec2 a0 = corners.At(a, origin);
            // Unlike for sprites, the second texture set is a finished coordinate for the other
            // edge, not an extent to add.
            const tVec2 a1 = extents.At(a, unit);
            const tVec2 b0 = corners.At(b, origin);
            const tVec2 b1 = extents.At(b, unit);
            const uint32_t colourA = colours.At(a, 0xFFFFFFFFu);
            const uint32_t colourB = colours.At(b, 0xFFFFFFFFu);
            // Each end has its own width and colour, so a ribbon can taper and fade along its
            // length.
            out[0] = Vertex(Sub(Add(pa, Scale(right, ca)), Scale(up, sa)), colourA, a0.x, a0.y);
            out[1] = Vertex(Add(Sub(pa, Scale(right, ca)), Scale(up, sa)), colourA, a1.x, a1.y);
            out[2] = Vertex(Add(Sub(pb, Scale(right, cb)), Scale(up, sb)), colourB, b0.x, b0.y);
            out[3] = Vertex(Sub(Add(pb, Scale(right, cb)), Scale(up, sb)), colourB, b1.x, b1.y);
            out += 4;
        }
    }
    buffer->buffer->Unlock();
    // Stored only after the vertices are complete. The offset is in bytes: a start of 8 vertices
    // gives 192.
    record.expansionStamp = buffer->generation;
    record.expansionOffset = buffer->start * int32_t(sizeof(tQuadVertex));
}
