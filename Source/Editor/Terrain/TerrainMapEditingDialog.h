// cTerrainMapEditingDialog: the level editor's modeless "Terrain map editing" window (template 105):
// the editing tools (list 1030) and the brushes (list 1023) it owns, and the painter through which the
// terrain tool applies the selected pair. Something is current in the painter only while the window is
// shown. Enter does nothing, Escape and the close box hide it. Its state goes to the profile under
// "TerrainMapEditing", the selections under "Editor". Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Libs/Editor/Properties/EditorDialog.h"
#include "Platform/Ui/Controls.h"
#include "Platform/Ui/Resources.h"
#include "Source/Editor/Terrain/TerrainEditContext.h"

class cTerrainBrush;
class cTerrainPropertiesDialog;
class cTerrainMapModifier;
class cTerrainMapPainter;
class cTerrainValuesDialog;
class cTileMapDialog;

constexpr int32_t kTerrainMapEditingTemplate = 105;
constexpr int32_t kTerrainMapEditingToolsId = 1030;
constexpr int32_t kTerrainMapEditingBrushesId = 1023;

class cTerrainMapEditingDialog : public cEditorDialog
{
public:
    explicit cTerrainMapEditingDialog(tTerrainEditContext& context);
    ~cTerrainMapEditingDialog() override;

    // The hidden window, its brushes and tools made anew; false when the desktop refuses a window.
    bool Create();

    cString GetProfileName() const override { return cString("TerrainMapEditing"); }
    void SaveState(Platform::Profile& profile) override;
    void LoadState(Platform::Profile& profile) override;

    // Null until the window is made.
    cTerrainMapPainter* GetPainter() const { return m_Painter.get(); }
    Platform::ListBoxControl& GetToolList() { return m_ToolList; }
    Platform::ListBoxControl& GetBrushList() { return m_BrushList; }
    int32_t GetToolCount() const { return int32_t(m_Tools.size()); }
    cTerrainMapModifier* GetTool(int32_t index) const;
    cTerrainBrush* GetBrush(int32_t index) const;
    // The tool's grid window, for the value and colour tools; null for the others.
    cTerrainValuesDialog* GetValuesWindow(int32_t index) const;
    // The tile tool's "TileMap" window.
    cTileMapDialog* GetTileWindow() const { return m_TileWindow.get(); }
    cTerrainPropertiesDialog* GetBrushWindow(int32_t index) const;
    // 0 the airbrush's, 1 the height set tool's.
    cTerrainPropertiesDialog* GetHeightToolWindow(int32_t index) const;

    intptr_t WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam) override;
    // Escape and Enter pressed in the window or its lists are its cancel and OK.
    bool PreTranslateMessage(Platform::QueuedMessage& message) override;
    bool OnCommand(uintptr_t wParam, intptr_t lParam) override;

protected:
    void DoDataExchange(Platform::DataExchange& exchange) override;

private:
    void Initialise();
    void Release();
    void MakeSelectedCurrent();
    void MakeNoneCurrent();

    tTerrainEditContext& m_Context;
    Platform::ListBoxControl m_BrushList;
    Platform::ListBoxControl m_ToolList;
    std::unique_ptr<cTerrainMapPainter> m_Painter;
    std::vector<std::unique_ptr<cTerrainBrush>> m_Brushes;
    std::vector<std::unique_ptr<cTerrainMapModifier>> m_Tools;
    // Index of the tools: the windows of the value and colour tools, the others null.
    std::vector<std::unique_ptr<cTerrainValuesDialog>> m_ValuesWindows;
    // Index of the brushes; they go before their brushes.
    std::vector<std::unique_ptr<cTerrainPropertiesDialog>> m_BrushWindows;
    // The airbrush's and the height set tool's.
    std::vector<std::unique_ptr<cTerrainPropertiesDialog>> m_ToolWindows;
    std::unique_ptr<cTileMapDialog> m_TileWindow;
};
