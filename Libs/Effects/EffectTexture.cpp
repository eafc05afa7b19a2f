/*
 * Keeps an engine material and an engine texture in step with one texture record, and turns an
 * animation value into a cell of the texture's atlas. The constructor and SetMaterial go through
 * BindMaterial, which writes the record's texture, two-sidedness and depth bias into the material
 * and then requests its load. SetName puts another texture into the same material object. The cell
 * methods pass the counts to a tAtlasGrid, which does the arithmetic. cTextureHolder owns one
 * record for a template and replaces it as a whole.
 */
#include "Libs/Effects/EffectTexture.h"

#include "Libs/Objects/Attribute.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/Property.h"
#include "Libs/Runtime/File.h"

namespace
{
constexpr uint32_t kRequestMaterialLoad = 1;
constexpr int32_t kTextureStageSlot = 1;

// The atlas counts a file may hold as 0: one cell.
int32_t AtLeastOne(int32_t value) { return value >= 1 ? value : 1; }
} // namespace

void cEffectTexture::DescribeClass(cClassDescriptor& descriptor)
{
    using C = cEffectTexture;
    descriptor.SetClassData(kClassDataDisplayName, new cNameAttribute("Texture"));
    descriptor.SetClassData(kClassDataPrincipalProperty, new cNameAttribute("Name"));
    descriptor.AddProperty(cProperty::InitString<&C::GetMaterialName, &C::SetMaterial>("Material"));
    descriptor.AddProperty(cProperty::InitBool<&C::GetTwoSided, &C::SetTwoSided>("TwoSided"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetZBias, &C::SetZBias>("ZBias"));
    descriptor.AddProperty(cProperty::InitString<&C::GetName, &C::SetName>("Name"));
    // The limits are attributes of the property only: SetUVNum stores whatever number it is given,
    // which is why the cell methods raise counts below 1 themselves.
    descriptor.AddProperty(cProperty::InitInt<&C::GetUVNum, &C::SetUVNum>("UVNum"))
        ->SetAttribute(kAttributeLimits, new cMinMaxAttribute(1.0f, 65536.0f));
    descriptor.AddProperty(cProperty::InitInt<&C::GetUVStart, &C::SetUVStart>("UVStart"))
        ->SetAttribute(kAttributeLimits, new cMinMaxAttribute(0.0f, 65535.0f));
    descriptor.AddProperty(cProperty::InitInt<&C::GetUVColumn, &C::SetUVColumn>("UVColumn"))
        ->SetAttribute(kAttributeLimits, new cMinMaxAttribute(0.0f, 255.0f));
    descriptor.AddProperty(cProperty::InitInt<&C::GetUVRow, &C::SetUVRow>("UVRow"))
        ->SetAttribute(kAttributeLimits, new cMinMaxAttribute(0.0f, 255.0f));
}

QV_DEFINE_DESCRIPTOR(cEffectTexture, cObject, Creatable, &cEffectTexture::DescribeClass)

cEffectTexture::cEffectTexture()
{
    // The material is made once and kept: SetMaterial renames it instead of replacing it, so a
    // part that took it earlier still holds the record's material.
    m_Material = new cTMaterial();
    m_Material->Register();
    m_Material->SetName(m_MaterialName);
    BindMaterial();
}

cEffectTexture::~cEffectTexture() = default;

void cEffectTexture::BindMaterial()
{
    m_Material->m_Textures[kTextureStageSlot] = m_Texture;
    SetTwoSided(m_TwoSided);
    SetZBias(m_ZBias);
    m_Material->RequestLoad(kRequestMaterialLoad);
}

void cEffectTexture::SetMaterial(const cString& name)
{
    m_MaterialName = name;
    m_Material->SetName(name);
    BindMaterial();
}

void cEffectTexture::SetName(const cString& fileName)
{
    m_Name = fileName;
    if (fileName.IsEmpty())
    {
        // The material keeps what it drew with.
        m_Texture = nullptr;
        return;
    }
    // FLARE.DDS is looked up as "FLARE.", with the dot kept.
    const cString engineName = RemoveExtension(fileName) + ".";
    tRefPtr<cTTexture> found = cTTexture::FindOrLoad(engineName);
    // The name it holds given again reloads the file: a texture of its own, loaded anew.
    if (found == m_Texture)
    {
        found = new cTTexture();
        found->Register();
        found->SetName(engineName);
        found->RequestLoad(cTTexture::kRequestLoadFile);
    }
    m_Texture = found;
    m_Material->m_Textures[kTextureStageSlot] = m_Texture;
}

void cEffectTexture::SetTwoSided(bool twoSided)
{
    m_TwoSided = twoSided;
    const uint32_t flags = m_Material->GetFlags();
    m_Material->SetFlags(twoSided ? flags | kMaterialTwoSided : flags & ~kMaterialTwoSided);
}

void cEffectTexture::SetZBias(float bias)
{
    m_ZBias = bias;
    m_Material->m_DepthBias = bias;
}

// The inner division is in whole pixels: a width of 256 in 3 columns gives cells of 85 pixels, so
// the result is 85 / 256 = 0.332 and not 1/3.
tVec2 cEffectTexture::GetCellSize() const
{
    const int32_t w = m_Texture ? m_Texture->GetWidth() : 0;
    const int32_t h = m_Texture ? m_Texture->GetHeight() : 0;
    // Remainder pixels lie outside every cell, at the right and bottom.
    const float cw = w > 0 ? float(w / AtLeastOne(m_UVColumn)) / float(w) : 1.0f;
    const float ch = h > 0 ? float(h / AtLeastOne(m_UVRow)) / float(h) : 1.0f;
    return tVec2(cw, ch);
}

// With UVNum 4 and UVStart 2, v = 0.6 gives 2.4, cut to 2, and so cell 4; v = 1 gives 4 mod 4 = 0
// and is back at cell 2.
int32_t cEffectTexture::GetCellIndex(float v) const
{
    return tAtlasGrid{AtLeastOne(m_UVNum), m_UVStart}.Index(v);
}

tAtlasCell cEffectTexture::GetCell(float v) const
{
    return GetGrid().Cell(v);
}

tAtlasGrid cEffectTexture::GetGrid() const
{
    return tAtlasGrid{AtLeastOne(m_UVNum), m_UVStart, AtLeastOne(m_UVColumn), AtLeastOne(m_UVRow), GetCellSize()};
}

cTextureHolder::cTextureHolder() : m_Texture(new cEffectTexture()) {}

cTextureHolder::~cTextureHolder()
{
    m_Texture->Destroy();
}

// Takes ownership of the record passed in. The test for the same pointer has to come first, or the
// record would be destroyed and then kept.
void cTextureHolder::Set(cEffectTexture* texture)
{
    if (texture == m_Texture)
        return;
    m_Texture->Destroy();
    m_Texture = texture != nullptr ? texture : new cEffectTexture();
}
