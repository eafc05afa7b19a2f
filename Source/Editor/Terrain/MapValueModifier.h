// The value tools: paint one of a map's named values ("Passability", "StaticFOWMap", "TileMapBlend")
// and the vertex colours through the colour map "VertexColor". Both pick what they paint from a grid
// window listing the map's named values with their colours.
#pragma once

#include <cstdint>

#include "Libs/Runtime/String.h"
#include "Source/Editor/Terrain/TerrainMapModifier.h"

class cTerrainMap;
class cVertexColorGrid;

// A grid window of a map's named values: a header row ("Name", "Color") and one row per named value.
// The window calls back the tool's pick when the user selects a row.
class ITerrainValuesWindow : public ITerrainToolWindow
{
public:
    // The rows of the map (none without one) and the tool the picks go to.
    virtual void Fill(const cTerrainMap* map) = 0;
};

// The saved-state section of a value tool's window: one per map.
cString GetTerrainValuesSection(const cString& mapName);

// A tool whose window is a grid of its map's named values.
class cNamedValuesTool : public cTerrainMapModifier
{
public:
    using cTerrainMapModifier::cTerrainMapModifier;
    // The window is filled for the map bound now.
    void SetValuesWindow(ITerrainValuesWindow* window);

protected:
    void FillValuesWindow();

private:
    ITerrainValuesWindow* m_Values = nullptr;
};

class cMapValueModifier : public cNamedValuesTool
{
public:
    cMapValueModifier(tTerrainEditContext& context, const cString& mapName);

    void Activate() override;
    void Deactivate() override { HideWindow(); }
    void ApplyCell(int32_t x, int32_t y, float strength) override;

    // The row the user picked (0 = the first named value): a linear map paints the value itself,
    // another map the value's index. A row past the list picks nothing.
    void SetValueIndex(int32_t index);
    int32_t GetValue() const { return m_Value; }
    const cString& GetMapName() const { return m_MapName; }

private:
    int32_t m_Value = 0;
    cString m_MapName;
};

class cVertexColorModifier : public cNamedValuesTool
{
public:
    static constexpr uint32_t kWhite = 0xFFFFFFFFu;

    explicit cVertexColorModifier(tTerrainEditContext& context);

    // The renderer's colours are the map's while the tool is current; they go back when it stops.
    void Activate() override;
    void Deactivate() override;
    void ApplyCell(int32_t x, int32_t y, float strength) override;

    virtual void SetColor(uint32_t argb) { m_Color = argb; }
    virtual uint32_t GetColor() const { return m_Color; }
    // The colour of the named value the user picked; a row past the list picks nothing.
    void SetColorIndex(int32_t index);

    // Each byte is the two weighted halves, each truncated before they are added.
    static uint32_t Blend(uint32_t colour, uint32_t old, float amount);

private:
    // The renderer's grid, sized first when empty; null without a map or a renderer.
    cVertexColorGrid* GetRendererColours();
    void CopyIntoMap();
    void CopyBack();

    uint32_t m_Color = kWhite;
};
