/*
 * Paints named values and vertex colours into terrain maps. The value tool stores an index
 * outright in a map that is not linear, and moves the cell toward the chosen value in a linear
 * one. The colour tool paints on a map that serves as a working copy: Activate fills it from the
 * renderer's colours and Deactivate writes it back and refreshes the renderer. Both tools do
 * nothing while no map is bound.
 */
#include "Source/Editor/Terrain/MapValueModifier.h"

#include <cmath>

#include "Source/Game/Terrain/MapVisualization.h"
#include "Source/Game/Terrain/TerrainMap.h"
#include "Source/Game/Terrain/VertexColorGrid.h"

namespace
{
constexpr const char* kVertexColorMapName = "VertexColor";
} // namespace

cString GetTerrainValuesSection(const cString& mapName)
{
    return cString("TerrainMapValues") + mapName;
}

void cNamedValuesTool::SetValuesWindow(ITerrainValuesWindow* window)
{
    // The same window is kept twice, here under its own type for Fill and in the base for showing
    // and hiding. Null is accepted and leaves nothing to fill.
    m_Values = window;
    SetWindow(window);
    FillValuesWindow();
}

void cNamedValuesTool::FillValuesWindow()
{
    if (m_Values != nullptr)
        m_Values->Fill(m_Map);
}

cMapValueModifier::cMapValueModifier(tTerrainEditContext& context, const cString& mapName)
    : cNamedValuesTool(context), m_MapName(mapName)
{
    // Bound already here so that SetValueIndex can work before the first Activate.
    BindMap(m_MapName.GetText());
}

// The map is found again each time: a level loaded since brings maps of its own.
void cMapValueModifier::Activate()
{
    ShowWindow();
    BindMap(m_MapName.GetText());
    FillValuesWindow();
}

void cMapValueModifier::SetValueIndex(int32_t index)
{
    if (m_Map == nullptr || index < 0 || index >= m_Map->GetNamedValueCount())
        return;
    // In a linear map the cells hold the named value itself, otherwise its index. A refused index
    // keeps the previous choice.
    m_Value = m_Map->GetLinear() ? m_Map->GetNamedValue(index).Value : index;
}

void cMapValueModifier::ApplyCell(int32_t x, int32_t y, float strength)
{
    if (m_Map == nullptr || strength == 0.0f)
        return;
    if (!m_Map->GetLinear())
    {
        // Indices are not blended: halfway between 2 and 6 would be 4, an unrelated entry.
        m_Map->SetValue(x, y, uint32_t(m_Value));
        return;
    }
    const int32_t raw = m_Map->GetValueClamped(x, y);
    // The sign of the strength is dropped, so a negative one also moves toward the value. From 100
    // toward 200 at strength 0.25 gives 125.
    int32_t value = raw + int32_t(float(m_Value - raw) * std::fabs(strength));
    value = value < 0 ? 0 : (value > 255 ? 255 : value);
    m_Map->SetValue(x, y, uint32_t(value));
}

cVertexColorModifier::cVertexColorModifier(tTerrainEditContext& context) : cNamedValuesTool(context)
{
    BindMap(kVertexColorMapName);
}

void cVertexColorModifier::Activate()
{
    ShowWindow();
    BindMap(kVertexColorMapName);
    // Needs the map bound just above, and overwrites whatever that map held.
    CopyIntoMap();
}

void cVertexColorModifier::Deactivate()
{
    HideWindow();
    CopyBack();
}

void cVertexColorModifier::SetColorIndex(int32_t index)
{
    if (m_Map != nullptr && index >= 0 && index < m_Map->GetNamedValueCount())
        SetColor(m_Map->GetNamedValue(index).Color);
}

uint32_t cVertexColorModifier::Blend(uint32_t colour, uint32_t old, float amount)
{
    uint32_t result = 0;
    // Each of the four bytes is blended on its own, the top one included.
    for (int32_t shift = 0; shift < 32; shift += 8)
    {
        const float mine = float((colour >> shift) & 0xFFu);
        const float theirs = float((old >> shift) & 0xFFu);
        // Channels 200 over 100 with amount 0.25 give 50 + 75 = 125.
        const uint32_t byte = uint32_t(int32_t(mine * amount) + int32_t(theirs * (1.0f - amount)));
        // The cap keeps a sum above 255 from spilling into the next channel.
        result |= (byte > 255u ? 255u : byte) << shift;
    }
    return result;
}

void cVertexColorModifier::ApplyCell(int32_t x, int32_t y, float strength)
{
    if (m_Map == nullptr || strength == 0.0f)
        return;
    // A negative strength erases toward white, and its size still sets how far.
    const uint32_t colour = strength < 0.0f ? kWhite : m_Color;
    const uint32_t old = uint32_t(m_Map->GetValueClamped(x, y));
    m_Map->SetValue(x, y, Blend(colour, old, std::fabs(strength)));
}

cVertexColorGrid* cVertexColorModifier::GetRendererColours()
{
    // Null tells both copy directions to do nothing.
    if (m_Map == nullptr || m_Context.Renderer == nullptr)
        return nullptr;
    cVertexColorGrid& colours = m_Context.Renderer->GetVertexColours();
    // A level without a colour image has an empty grid, which stores nothing: it is sized to the map,
    // white as it was drawn, so that the copy back keeps what is painted.
    if (colours.IsEmpty())
        colours.Reset(m_Map->GetWidth(), m_Map->GetHeight(), cVertexColorGrid::kWhite);
    return &colours;
}

void cVertexColorModifier::CopyIntoMap()
{
    cVertexColorGrid* colours = GetRendererColours();
    if (colours == nullptr)
        return;
    for (int32_t y = 0; y < m_Map->GetHeight(); ++y)
        for (int32_t x = 0; x < m_Map->GetWidth(); ++x)
            m_Map->SetValue(x, y, colours->GetColor(x, y));
}

void cVertexColorModifier::CopyBack()
{
    cVertexColorGrid* colours = GetRendererColours();
    if (colours == nullptr)
        return;
    for (int32_t y = 0; y < m_Map->GetHeight(); ++y)
        for (int32_t x = 0; x < m_Map->GetWidth(); ++x)
            colours->SetColor(x, y, m_Map->GetValue(x, y));
    // Once, after all cells are stored, so that the refresh takes in the whole painting.
    m_Context.Renderer->RefreshVertexColours();
}
