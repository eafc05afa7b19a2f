// The grid windows of the value tools: "Values" (template 106, one per map, the section
// "TerrainMapValues" + the map's name) and "VertexColor" (template 152, "VertexColorAirBrush"). A
// header row "Name", "Color" and one row per named value, its colour as the second cell's back; the
// row the user makes current is handed to the tool. Enter and Escape hide the window. Main thread only.
#pragma once

#include <cstdint>
#include <functional>

#include "Libs/Runtime/String.h"
#include "Platform/Ui/Grid.h"
#include "Platform/Ui/Resources.h"
#include "Source/Editor/Terrain/MapValueModifier.h"
#include "Source/Editor/Terrain/TerrainToolDialog.h"

constexpr int32_t kTerrainValuesTemplate = 106;
constexpr int32_t kTerrainValuesGridId = 1050;
constexpr int32_t kVertexColorTemplate = 152;
constexpr int32_t kVertexColorGridId = 2060;

class cTerrainValuesDialog : public tTerrainToolDialog<ITerrainValuesWindow>
{
public:
    // pick gets the picked row's index among the named values (the grid's row - 1).
    cTerrainValuesDialog(int32_t templateId, const cString& section, std::function<void(int32_t)> pick);

    // The hidden window with its grid.
    bool Create() override;

    void Fill(const cTerrainMap* map) override;

    cString GetProfileName() const override { return m_Section; }
    Platform::GridControl& GetGrid() { return m_Grid; }

    bool OnCommand(uintptr_t wParam, intptr_t lParam) override;

protected:
    void DoDataExchange(Platform::DataExchange& exchange) override;

private:
    const Platform::DialogTemplate& GetTemplate() const;
    int32_t GetGridId() const;

    cString m_Section;
    std::function<void(int32_t)> m_Pick;
    Platform::GridControl m_Grid;
};

// The windows of the two tools, made hidden and joined to them.
class cTerrainMapValuesDialog : public cTerrainValuesDialog
{
public:
    explicit cTerrainMapValuesDialog(cMapValueModifier& tool);
};

class cVertexColorDialog : public cTerrainValuesDialog
{
public:
    explicit cVertexColorDialog(cVertexColorModifier& tool);
};
