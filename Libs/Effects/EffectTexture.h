// The texture record of the textured parts (impacts, planes, sprites, fast emitters): a material file,
// a texture file and the texture's atlas of UVColumn x UVRow equal cells, of which an animation runs
// through UVNum cells from UVStart. The record owns its engine material and holds the texture; the parts
// take the material once and ask for the cell of a value every frame. Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Objects/Object.h"
#include "Libs/Runtime/String.h"
#include "Libs/Runtime/Vector.h"
#include "Libs/Scene/TMaterial.h"
#include "Libs/Scene/TTexture.h"

// One cell's corner and size in texture coordinates.
struct tAtlasCell
{
    tVec2 Corner;
    tVec2 Size;
};

// The atlas rule with the record's counts (each at least 1) and cell size read once, for the parts that
// ask for many cells a frame.
struct tAtlasGrid
{
    int32_t Count = 1;
    int32_t Start = 0;
    int32_t Columns = 1;
    int32_t Rows = 1;
    tVec2 Size{1.0f, 1.0f};

    int32_t Index(float v) const
    {
        // Out of int range (or not a number) counts as the first cell; the start wraps as a 32-bit int.
        const float scaled = float(Count) * v;
        const int32_t step = scaled > -2.0e9f && scaled < 2.0e9f ? int32_t(scaled) : 0;
        return int32_t(uint32_t(Start) + uint32_t(step % Count));
    }
    tAtlasCell CellAt(int32_t index) const
    {
        const int32_t column = index % Columns;
        const int32_t row = (index / Columns) % Rows;
        return tAtlasCell{tVec2(float(column) * Size.x, float(row) * Size.y), Size};
    }
    tAtlasCell Cell(float v) const { return CellAt(Index(v)); }
};

class cEffectTexture : public cObject
{
public:
    QV_DECLARE_DESCRIPTOR(cEffectTexture)

    static constexpr const char* kDefaultMaterial = "ADD.MAT";
    static constexpr const char* kFileFilter = "DDS Files (*.dds)|*.dds||";

    cEffectTexture();
    ~cEffectTexture() override;

    const cString& GetMaterialName() const { return m_MaterialName; }
    // The material takes the name and is loaded again, with the texture on its stage slot 1.
    virtual void SetMaterial(const cString& name);
    const cString& GetName() const { return m_Name; }
    // The texture of the file (engine name: the name without its extension, then "."); empty releases it.
    virtual void SetName(const cString& fileName);
    bool GetTwoSided() const { return m_TwoSided; }
    virtual void SetTwoSided(bool twoSided);
    float GetZBias() const { return m_ZBias; }
    virtual void SetZBias(float bias);
    int32_t GetUVNum() const { return m_UVNum; }
    virtual void SetUVNum(int32_t value) { m_UVNum = value; }
    int32_t GetUVStart() const { return m_UVStart; }
    virtual void SetUVStart(int32_t value) { m_UVStart = value; }
    int32_t GetUVColumn() const { return m_UVColumn; }
    virtual void SetUVColumn(int32_t value) { m_UVColumn = value; }
    int32_t GetUVRow() const { return m_UVRow; }
    virtual void SetUVRow(int32_t value) { m_UVRow = value; }

    const tRefPtr<cTMaterial>& GetMaterial() const { return m_Material; }
    const tRefPtr<cTTexture>& GetTexture() const { return m_Texture; }

    // The size of one cell: (width div UVColumn) / width, likewise down. A count below 1 counts as 1
    // (a file may hold 0); without a texture size a cell is the whole texture.
    tVec2 GetCellSize() const;
    // The cell of v: UVStart + (trunc(UVNum x v) mod UVNum), counted row by row.
    int32_t GetCellIndex(float v) const;
    tAtlasCell GetCell(float v) const;
    tAtlasGrid GetGrid() const;

    static void DescribeClass(cClassDescriptor& descriptor);

private:
    void BindMaterial();

    cString m_MaterialName{kDefaultMaterial};
    bool m_TwoSided = false;
    float m_ZBias = 0.0f;
    cString m_Name;
    int32_t m_UVNum = 1;
    int32_t m_UVStart = 0;
    int32_t m_UVColumn = 1;
    int32_t m_UVRow = 1;
    tRefPtr<cTMaterial> m_Material;
    tRefPtr<cTTexture> m_Texture;
};

// The texture record a textured template owns: always one (null puts a default record in), the one held
// before destroyed when another takes its place.
class cTextureHolder
{
public:
    cTextureHolder();
    ~cTextureHolder();
    cTextureHolder(const cTextureHolder&) = delete;
    cTextureHolder& operator=(const cTextureHolder&) = delete;

    cEffectTexture* Get() const { return m_Texture; }
    void Set(cEffectTexture* texture);

private:
    cEffectTexture* m_Texture;
};
