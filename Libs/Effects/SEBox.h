// The box part: an authored box (centre, edge lengths, colour, each keyed) kept, edited and stored with its
// effect template. Nothing reads it while an effect runs: its live part draws nothing and does nothing. The
// inherited Position, Scale, Rotate and Color are hidden from the editor and still stored; the box's own
// Color is a second property of that name, found by name only after the hidden one.
#pragma once

#include "Libs/Effects/SubEffect.h"

class cSEBBox : public cSubEffectBase
{
public:
    QV_DECLARE_DESCRIPTOR(cSEBBox)

    cSEBBox();

    cSubEffect* CreateSubEffect(cEffectSystemEffect* effect) override;
    // Both "Color" properties in the order the class declares them, the part's first: found by name, the
    // box's own would never be written or read.
    void Serialize(cInfArchiveContext& context) override;
    // The property of the index-th of the class's property names (GetAllPropertyNames), the second "Color"
    // being the box's own: what the editor's grid lists, row by row. Null outside the names.
    static const cProperty* GetDeclaredProperty(int32_t index);

    cKeyedVec3& GetPos() { return m_Pos; }
    cKeyedVec3& GetSize() { return m_Size; }
    cKeyedArgb& GetBoxColor() { return m_BoxColor; }

    static void DescribeClass(cClassDescriptor& descriptor);

private:
    cKeyedVec3 m_Pos;
    cKeyedVec3 m_Size;
    cKeyedArgb m_BoxColor;
};

class cSEBox : public cSubEffect
{
public:
    QV_DECLARE_DESCRIPTOR(cSEBox)

    cSEBox(cEffectSystemEffect* effect, cSEBBox* box) : cSubEffect(effect, box) {}

    void Reset() override {}
    void Update(float, float, float, float, const tMatrix4&, uint32_t, float) override {}
    void Render() override {}
};
