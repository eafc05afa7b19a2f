/*
 * Draws a band as a model of just two vertices, one for each end. The constructor allocates the
 * model and writes its index triple once; each Update then samples the template's curves and
 * refills the vertex streams in place before placing the model with the part's matrix. Render
 * submits whatever the last Update wrote. The template is read afresh every time, so changed keys
 * show at the next update, while the model takes its texture when it is constructed.
 */
#include "Libs/Effects/SELine.h"

#include "Libs/Objects/Attribute.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/Property.h"

namespace
{
// Positions, normals, colours, texture coordinates 0 and 1, triangles, draw range.
constexpr uint32_t kLineStreams = 0x7F;
constexpr uint32_t kLineKind = 3;
} // namespace

void cSEBLine::DescribeClass(cClassDescriptor& descriptor)
{
    using C = cSEBLine;
    descriptor.SetClassData(kClassDataDisplayName, new cNameAttribute("Line"));
    SubEffects::AddTextureProperty(descriptor, cProperty::InitObjectPtr<&C::GetTexture, &C::SetTexture>("Texture"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetZSortShift, &C::SetZSortShift>("ZSortShift"));
    descriptor.AddProperty(cProperty::InitKeyedFloat<&C::GetTextureIndex>("TextureIndex"));
    descriptor.AddProperty(cProperty::InitKeyedArgb<&C::GetColor1>("Color1"));
    descriptor.AddProperty(cProperty::InitKeyedArgb<&C::GetColor2>("Color2"));
    descriptor.AddProperty(cProperty::InitKeyedFloat<&C::GetSize1>("Size1"));
    descriptor.AddProperty(cProperty::InitKeyedFloat<&C::GetSize2>("Size2"));
    descriptor.AddProperty(cProperty::InitKeyedFloat<&C::GetHeigth>("Heigth"));
}

QV_DEFINE_DESCRIPTOR(cSEBLine, cSubEffectBase, Creatable, &cSEBLine::DescribeClass)

cSEBLine::cSEBLine()
{
    SubEffects::SetDefaultKey(m_TextureIndex, 0.0f, 0.0f, 256.0f, 1.0f);
    SubEffects::SetDefaultKey(m_Color1, 0xFFFFFFFFu, 0.0f, 255.0f, 255.0f);
    SubEffects::SetDefaultKey(m_Color2, 0xFFFFFFFFu, 0.0f, 255.0f, 255.0f);
    SubEffects::SetDefaultKey(m_Size1, 1.0f, 0.0f, 1000000.0f, 100.0f);
    SubEffects::SetDefaultKey(m_Size2, 1.0f, 0.0f, 1000000.0f, 100.0f);
    SubEffects::SetDefaultKey(m_Heigth, 50.0f, 0.0f, 1000000.0f, 100.0f);
}

bool cSEBLine::References(const cObject* object) const
{
    // The texture counts as referenced as well, so a caller asking about it finds this template as
    // a user.
    return object == this || object == m_Texture.Get();
}

cSubEffect* cSEBLine::CreateSubEffect(cEffectSystemEffect* effect)
{
    return new cSELine(effect, this);
}

cSELine::cSELine(cEffectSystemEffect* effect, cSEBLine* line) : cSubEffect(effect, line)
{
    m_Model = SubEffects::NewModel("SELine", kLineKind, 2, 1, kLineStreams, line->GetTexture());
    if (m_Model->m_Triangles)
        if (tTriangleIndices* out = m_Model->m_Triangles->Lock())
        {
            // The triple names both ends and repeats the first, so it spans no area by itself; the
            // band's width comes from the values Update stores at the vertices. The indices stay
            // the same for every length and width, which is why they are written only here.
            out[0] = tTriangleIndices{{0, 1, 0}};
            m_Model->m_Triangles->Unlock();
        }
}

void cSELine::Update(float, float, float t, float, const tMatrix4& world, uint32_t color, float)
{
    cSEBLine& line = Template();
    const float p = 100.0f * t;
    const float index = EvaluateFloatLinear(line.GetTextureIndex().Keys, p);
    const uint32_t c1 = EvaluateColorCurve(line.GetColor1().Keys, p);
    const uint32_t c2 = EvaluateColorCurve(line.GetColor2().Keys, p);
    const float s1 = EvaluateFloatCurve(line.GetSize1().Keys, p);
    const float s2 = EvaluateFloatCurve(line.GetSize2().Keys, p);
    const float h = EvaluateFloatCurve(line.GetHeigth().Keys, p);
    const tAtlasCell cell = line.GetTexture()->GetCell(index);
    const tVertexStreams& streams = m_Model->m_Streams;
    // Each stream is filled only if it exists and Lock yields memory, and Unlock is paired with a
    // successful Lock. A stream that cannot be locked is skipped without holding up the others.
    if (cTPositionBuffer* positions = streams.GetPositions(0))
        if (tVec3* out = positions->Lock())
        {
            out[0] = tVec3(0.0f, 0.0f, 0.0f);
            // The ends are in the part's own space, so h = 50 gives (0, 0, 50); position and
            // rotation come in through PlaceModel at the end.
            out[1] = tVec3(0.0f, 0.0f, h);
            positions->Unlock();
        }
    if (cTNormalBuffer* normals = streams.GetNormals(0))
        if (tVec3* out = normals->Lock())
        {
            // The renderer reads the widths at both ends from the normals.
            out[0] = tVec3(s1, 0.0f, 0.0f);
            out[1] = tVec3(s2, 0.0f, 0.0f);
            normals->Unlock();
        }
    // One side of the cell in set 0, the other in set 1; the cell runs along the band.
    const tVec2 c = cell.Corner;
    const tVec2 d = cell.Size;
    if (cTVector2Buffer* side = streams.GetTexCoords(0))
        if (tVec2* out = side->Lock())
        {
            // For a cell with corner (0.25, 0.5) and size (0.25, 0.25), set 0 holds (0.25, 0.5)
            // and (0.25, 0.75), and set 1 below holds (0.5, 0.5) and (0.5, 0.75). Both sets must
            // use the same vertex order, or the image would twist along the band.
            out[0] = c;
            out[1] = tVec2(c.x, c.y + d.y);
            side->Unlock();
        }
    if (cTVector2Buffer* side = streams.GetTexCoords(1))
        if (tVec2* out = side->Lock())
        {
            out[0] = tVec2(c.x + d.x, c.y);
            out[1] = tVec2(c.x + d.x, c.y + d.y);
            side->Unlock();
        }
    if (cTColorBuffer* colours = streams.GetColors(0))
        if (tColor* out = colours->Lock())
        {
            // The colour handed down by the effect is applied to each end separately, after its
            // curve, so a tint or fade affects both ends alike.
            out[0] = SubEffects::ModulateColor(c1, color);
            out[1] = SubEffects::ModulateColor(c2, color);
            colours->m_Translucent = 1;
            colours->Unlock();
        }
    SubEffects::PlaceModel(*m_Model, world, line.GetZSortShift());
}

void cSELine::Render()
{
    m_Model->Render(0);
}
