/*
 * Builds, animates and draws two kinds of textured part: a quad of four corners and a sprite of a
 * single vertex. The templates hold the settings and describe them as properties; CreateSubEffect
 * makes a live part that owns its model and reads the template's curves afresh on each update.
 * Reset draws the random values that stay fixed for a run, Update fills the vertex buffers and
 * places the model, and Render draws what the last Update left there. Both live constructors end
 * with Reset, so a new part can be updated at once.
 */
#include "Libs/Effects/SEPlane.h"

#include <cmath>

#include "Libs/Effects/EffectSystem.h"
#include "Libs/Objects/Attribute.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/Property.h"

namespace
{
constexpr uint32_t kPlaneStreams = 0x6D;  // positions, colours, texture coordinates 0, triangles, draw range
constexpr uint32_t kSpriteStreams = 0x5F; // positions, normals, colours, texture coordinates 0 and 1, draw range
constexpr uint32_t kTriangleKind = 0;
constexpr uint32_t kSpriteKind = 2;

// Adds to the effect system's count of drawn particles; with no system running the draw simply
// goes uncounted.
void AddParticlesDrawn(int32_t count)
{
    if (cEffectSystem* system = cEffectSystem::GetSystem())
        system->AddParticles(count);
}
} // namespace

// Plane and sprite

cSEBFlatPart::cSEBFlatPart()
{
    SubEffects::SetDefaultKey(m_TextureIndex, 0.0f, 0.0f, 256.0f, 1.0f);
}

bool cSEBFlatPart::References(const cObject* object) const
{
    return object == this || object == m_Texture.Get();
}

// Called from both DescribeClass functions before they add their size curves, so the shared
// properties come first in each list.
void cSEBFlatPart::DescribeFlatPart(cClassDescriptor& descriptor)
{
    using C = cSEBFlatPart;
    SubEffects::AddTextureProperty(descriptor, cProperty::InitObjectPtr<&C::GetTexture, &C::SetTexture>("Texture"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetZSortShift, &C::SetZSortShift>("ZSortShift"));
    descriptor.AddProperty(cProperty::InitVec2<&C::GetRollStart, &C::SetRollStart>("RollStart"));
    descriptor.AddProperty(cProperty::InitVec2<&C::GetRollSpeed, &C::SetRollSpeed>("RollSpeed"));
    // Keyed properties take only a getter: it returns a reference that is not const, so keys are
    // changed in place and no setter runs.
    descriptor.AddProperty(cProperty::InitKeyedFloat<&C::GetTextureIndex>("TextureIndex"));
}

// Plane

void cSEBPlane::DescribeClass(cClassDescriptor& descriptor)
{
    using C = cSEBPlane;
    descriptor.SetClassData(kClassDataDisplayName, new cNameAttribute("Plane"));
    DescribeFlatPart(descriptor);
    descriptor.AddProperty(cProperty::InitKeyedVec2<&C::GetSizeMin>("SizeMin"));
    descriptor.AddProperty(cProperty::InitKeyedVec2<&C::GetSizeMax>("SizeMax"));
}

QV_DEFINE_DESCRIPTOR(cSEBPlane, cSubEffectBase, Creatable, &cSEBPlane::DescribeClass)

cSEBPlane::cSEBPlane()
{
    SubEffects::SetDefaultKey(m_SizeMin, tVec2(1.0f, 1.0f), 0.0f, 1000000.0f, 100.0f);
    SubEffects::SetDefaultKey(m_SizeMax, tVec2(5.0f, 5.0f), 0.0f, 1000000.0f, 100.0f);
}

cSubEffect* cSEBPlane::CreateSubEffect(cEffectSystemEffect* effect)
{
    return new cSEPlane(effect, this);
}

cSEPlane::cSEPlane(cEffectSystemEffect* effect, cSEBPlane* plane) : cSubEffect(effect, plane)
{
    // Four vertices and two triangles. Update rewrites the vertices, while the indices never
    // change and are written once here.
    m_Model = SubEffects::NewModel("SEPlane", kTriangleKind, 4, 2, kPlaneStreams, plane->GetTexture());
    if (m_Model->m_Triangles)
        if (tTriangleIndices* out = m_Model->m_Triangles->Lock())
        {
            // Both triangles share the diagonal from corner 0 to corner 2 and wind the same way,
            // so they face the same side. The numbers depend on the corner order that Update
            // writes.
            out[0] = tTriangleIndices{{0, 1, 2}};
            out[1] = tTriangleIndices{{2, 3, 0}};
            m_Model->m_Triangles->Unlock();
        }
    Reset();
}

void cSEPlane::Reset()
{
    const cSEBPlane& plane = Template();
    const float u1 = SubEffects::Uniform();
    const float u2 = SubEffects::Uniform();
    const float u3 = SubEffects::Uniform();
    // Picks a point between the range's ends and turns it into radians: a range of 0 to 90 with a
    // draw of 0.5 gives 45 degrees, about 0.785.
    m_RollStart = (plane.GetRollStart().x + u1 * (plane.GetRollStart().y - plane.GetRollStart().x)) *
                  SubEffects::kDegreesToRadians;
    m_RollSpeed = (plane.GetRollSpeed().x + u2 * (plane.GetRollSpeed().y - plane.GetRollSpeed().x)) *
                  SubEffects::kDegreesToRadians;
    // Kept as a bare fraction, because the two sizes it blends move along their curves; Update
    // applies it to their current values.
    m_SizeFactor = u3;
}

void cSEPlane::Update(float elapsed, float, float t, float, const tMatrix4& world, uint32_t color, float)
{
    cSEBPlane& plane = Template();
    // The curves are keyed in percent of the part's window, so t = 0.25 reads them at 25.
    const float p = 100.0f * t;
    const float index = EvaluateFloatLinear(plane.GetTextureIndex().Keys, p);
    const tVec2 largest = EvaluateVec2Curve(plane.GetSizeMax().Keys, p);
    const tVec2 smallest = EvaluateVec2Curve(plane.GetSizeMin().Keys, p);
    // One factor serves both axes. With sizes (1, 1) and (5, 5) and a factor of 0.25 the size is
    // (2, 2), so the corners lie at -1 and 1 around the origin.
    const tVec2 size = SubEffects::Lerp(smallest, largest, m_SizeFactor);
    const float w = size.x * 0.5f;
    const float h = size.y * 0.5f;
    const tAtlasCell cell = plane.GetTexture()->GetCell(index);
    const tVertexStreams& streams = m_Model->m_Streams;
    if (cTPositionBuffer* positions = streams.GetPositions(0))
        if (tVec3* out = positions->Lock())
        {
            out[0] = tVec3(-w, -h, 0.0f);
            out[1] = tVec3(w, -h, 0.0f);
            out[2] = tVec3(w, h, 0.0f);
            out[3] = tVec3(-w, h, 0.0f);
            positions->Unlock();
        }
    if (cTVector2Buffer* uvs = streams.GetTexCoords(0))
        if (tVec2* out = uvs->Lock())
        {
            const tVec2 c = cell.Corner;
            const tVec2 d = cell.Size;
            // The corners run in the same order as the positions above. A cell at (0.25, 0.5) of
            // size (0.25, 0.25) gives corner 2 the coordinates (0.5, 0.75).
            out[0] = c;
            out[1] = tVec2(c.x + d.x, c.y);
            out[2] = tVec2(c.x + d.x, c.y + d.y);
            out[3] = tVec2(c.x, c.y + d.y);
            uvs->Unlock();
        }
    if (cTColorBuffer* colours = streams.GetColors(0))
        if (tColor* out = colours->Lock())
        {
            for (int32_t i = 0; i < 4; ++i)
                out[i] = color;
            colours->m_Translucent = 1;
            colours->Unlock();
        }
    // Worked out from the total elapsed time rather than summed step by step, so the angle does
    // not depend on how the frames were cut.
    const float a = m_RollStart + m_RollSpeed * elapsed;
    tMatrix4 roll = tMatrix4::Identity;
    roll.m[0] = std::cos(a);
    roll.m[1] = std::sin(a);
    roll.m[4] = -std::sin(a);
    roll.m[5] = std::cos(a);
    // The roll is combined with the world matrix, not baked into the corners, so the quad turns in
    // the part's own frame about its centre.
    SubEffects::PlaceModel(*m_Model, tMatrix4::Multiply(world, roll), plane.GetZSortShift());
}

void cSEPlane::Render()
{
    m_Model->Render(0);
    AddParticlesDrawn(1);
}

// Sprite

void cSEBSprite::DescribeClass(cClassDescriptor& descriptor)
{
    using C = cSEBSprite;
    descriptor.SetClassData(kClassDataDisplayName, new cNameAttribute("Sprite"));
    DescribeFlatPart(descriptor);
    descriptor.AddProperty(cProperty::InitKeyedVec2<&C::GetSize>("Size"));
}

QV_DEFINE_DESCRIPTOR(cSEBSprite, cSubEffectBase, Creatable, &cSEBSprite::DescribeClass)

cSEBSprite::cSEBSprite()
{
    SubEffects::SetDefaultKey(m_Size, tVec2(1.0f, 1.0f), 0.0f, 1000000.0f, 100.0f);
}

cSubEffect* cSEBSprite::CreateSubEffect(cEffectSystemEffect* effect)
{
    return new cSESprite(effect, this);
}

cSESprite::cSESprite(cEffectSystemEffect* effect, cSEBSprite* sprite) : cSubEffect(effect, sprite)
{
    // One vertex stands for the whole sprite; its size, roll and atlas cell travel in the other
    // streams.
    m_Model = SubEffects::NewModel("SESprite", kSpriteKind, 1, 1, kSpriteStreams, sprite->GetTexture());
    Reset();
}

void cSESprite::Reset()
{
    const cSEBSprite& sprite = Template();
    const float u1 = SubEffects::Uniform();
    const float u2 = SubEffects::Uniform();
    m_RollStart = sprite.GetRollStart().x + u1 * (sprite.GetRollStart().y - sprite.GetRollStart().x);
    m_RollSpeed = sprite.GetRollSpeed().x + u2 * (sprite.GetRollSpeed().y - sprite.GetRollSpeed().x);
    // The roll restarts from RollStart with each run. m_Roll itself keeps its old value until the
    // next Update.
    m_RunProgress = 0.0f;
}

void cSESprite::Update(float, float, float t, float dt, const tMatrix4& world, uint32_t color, float)
{
    cSEBSprite& sprite = Template();
    const float p = 100.0f * t;
    // dt is a share of the window, so the sum counts percent passed since the reset; unlike p, it
    // is accumulated here.
    m_RunProgress += 100.0f * dt;
    const float index = EvaluateFloatLinear(sprite.GetTextureIndex().Keys, p);
    const tVec2 size = EvaluateVec2Curve(sprite.GetSize().Keys, p);
    // Degrees become half turns, then radians; 18000 is 180 times the 100 percent of a pass. A
    // start of 90 and a speed of 360 at progress 50 give (0.5 + 1) * pi, or 270 degrees.
    m_Roll = (m_RollStart / 180.0f + m_RollSpeed * m_RunProgress / 18000.0f) * 3.14159265358979f;
    const tAtlasCell cell = sprite.GetTexture()->GetCell(index);
    const tVertexStreams& streams = m_Model->m_Streams;
    if (cTPositionBuffer* positions = streams.GetPositions(0))
        if (tVec3* out = positions->Lock())
        {
            // The vertex stays at the origin; the matrix given to PlaceModel alone decides where
            // the sprite appears.
            out[0] = tVec3(0.0f, 0.0f, 0.0f);
            positions->Unlock();
        }
    if (cTNormalBuffer* normals = streams.GetNormals(0))
        if (tVec3* out = normals->Lock())
        {
            // The renderer reads the sprite's size and roll from its normal.
            out[0] = tVec3(size.x, size.y, m_Roll);
            normals->Unlock();
        }
    // Set 0 carries the cell's corner and set 1 its size, since a single vertex cannot hold four
    // corner coordinates as the plane does.
    if (cTVector2Buffer* corners = streams.GetTexCoords(0))
        if (tVec2* out = corners->Lock())
        {
            out[0] = cell.Corner;
            corners->Unlock();
        }
    if (cTVector2Buffer* extents = streams.GetTexCoords(1))
        if (tVec2* out = extents->Lock())
        {
            out[0] = cell.Size;
            extents->Unlock();
        }
    if (cTColorBuffer* colours = streams.GetColors(0))
        if (tColor* out = colours->Lock())
        {
            out[0] = color;
            colours->m_Translucent = 1;
            colours->Unlock();
        }
    SubEffects::PlaceModel(*m_Model, world, sprite.GetZSortShift());
}

void cSESprite::Render()
{
    m_Model->Render(0);
    AddParticlesDrawn(1);
}
