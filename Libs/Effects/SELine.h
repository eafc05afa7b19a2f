// The line part: one textured band from the part's origin along its local Z axis. Its length, the widths
// and colours at both ends and the atlas cell follow keyed curves over the part's window; the two
// vertices of a line-kind model carry the widths (in their normals) and the cell's edges for the renderer.
#pragma once

#include "Libs/Effects/EffectTexture.h"
#include "Libs/Effects/SubEffect.h"

class cSEBLine : public cSubEffectBase
{
public:
    QV_DECLARE_DESCRIPTOR(cSEBLine)

    cSEBLine();

    bool References(const cObject* object) const override;
    cSubEffect* CreateSubEffect(cEffectSystemEffect* effect) override;

    cEffectTexture* GetTexture() const { return m_Texture.Get(); }
    virtual void SetTexture(cEffectTexture* texture) { m_Texture.Set(texture); }
    float GetZSortShift() const { return m_ZSortShift; }
    virtual void SetZSortShift(float shift) { m_ZSortShift = shift; }
    cKeyedFloat& GetTextureIndex() { return m_TextureIndex; }
    cKeyedArgb& GetColor1() { return m_Color1; }
    cKeyedArgb& GetColor2() { return m_Color2; }
    cKeyedFloat& GetSize1() { return m_Size1; }
    cKeyedFloat& GetSize2() { return m_Size2; }
    // The band's length ("Heigth" in the file).
    cKeyedFloat& GetHeigth() { return m_Heigth; }

    static void DescribeClass(cClassDescriptor& descriptor);

private:
    cTextureHolder m_Texture;
    float m_ZSortShift = 0.0f;
    cKeyedFloat m_TextureIndex;
    cKeyedArgb m_Color1;
    cKeyedArgb m_Color2;
    cKeyedFloat m_Size1;
    cKeyedFloat m_Size2;
    cKeyedFloat m_Heigth;
};

class cSELine : public cSubEffect
{
public:
    cSELine(cEffectSystemEffect* effect, cSEBLine* line);

    void Update(float elapsed, float step, float t, float dt, const tMatrix4& world, uint32_t color,
                float intensity) override;
    void Render() override;

    const tRefPtr<cTModel>& GetModel() const { return m_Model; }

private:
    cSEBLine& Template() const { return *static_cast<cSEBLine*>(GetBase()); }

    tRefPtr<cTModel> m_Model;
};
