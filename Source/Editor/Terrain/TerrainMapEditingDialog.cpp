/*
 * Builds the terrain tools and brushes with their property windows and lets the two lists choose
 * which pair the painter uses. Create makes the window and calls Initialise once; from then on
 * showing the window makes the selected pair current and hiding it makes none current. A list row
 * is the index of its tool in m_Tools or its brush in m_Brushes, so the rows, these vectors, the
 * values windows and the saved selections must keep one order.
 */
#include "Source/Editor/Terrain/TerrainMapEditingDialog.h"

#include "Platform/Ui/Profile.h"
#include "Platform/Ui/WindowTypes.h"
#include "Source/Editor/Terrain/HeightTools.h"
#include "Source/Editor/Terrain/MapValueModifier.h"
#include "Source/Editor/Terrain/TerrainBrush.h"
#include "Source/Editor/Terrain/TerrainMapPainter.h"
#include "Source/Editor/Terrain/TerrainPropertiesDialog.h"
#include "Source/Editor/Terrain/TerrainValuesDialog.h"
#include "Source/Editor/Terrain/TileMapDialog.h"
#include "Source/Editor/Terrain/TileMapTool.h"
#include "Source/Game/Terrain/TerrainMap.h"
#include "Source/Game/Terrain/TerrainMapTable.h"

namespace
{
constexpr int32_t kTerrainEditingOk = 1;
constexpr int32_t kTerrainEditingCancel = 2;
constexpr uint32_t kTerrainEditingEnter = 0x0D;
constexpr const char* kTerrainEditingSelections = "Editor";

Platform::DialogTemplate MakeTerrainMapEditingTemplate()
{
    using Platform::DialogControlTemplate;
    Platform::DialogTemplate dialog;
    // No visible style: the window starts hidden.
    dialog.style = Platform::kStylePopup | Platform::kStyleCaption | Platform::kStyleSystemMenu;
    dialog.rect = {0, 0, 110, 170};
    dialog.caption = "Terrain map editing";
    dialog.fontName = "MS Sans Serif";
    const uint32_t child = Platform::kStyleChild | Platform::kStyleVisible;
    // The rectangles hold edges, not sizes: the tool list ends at 100 and the next label starts at
    // 104. The labels share the id -1, since nothing here looks them up.
    dialog.controls = {
        DialogControlTemplate{"Static", "Editing tools:", -1, {5, 4, 105, 12}, child},
        DialogControlTemplate{"ListBox", "", kTerrainMapEditingToolsId, {5, 14, 105, 100}, child},
        DialogControlTemplate{"Static", "Brushes:", -1, {5, 104, 105, 112}, child},
        DialogControlTemplate{"ListBox", "", kTerrainMapEditingBrushesId, {5, 114, 105, 165}, child},
    };
    return dialog;
}

const Platform::DialogTemplate& TerrainMapEditingTemplate()
{
    static const Platform::DialogTemplate dialog = MakeTerrainMapEditingTemplate();
    return dialog;
}

// The value tools' maps in their list order; the tile map sits between them.
constexpr const char* kTerrainEditingListedMaps[] = {"Passability", "StaticFOWMap", "TileMap", "TileMapBlend"};
} // namespace

// The context is kept by reference and passed on to every tool, so it must outlive the window.
cTerrainMapEditingDialog::cTerrainMapEditingDialog(tTerrainEditContext& context)
    : cEditorDialog(kTerrainMapEditingTemplate), m_Context(context)
{
}

cTerrainMapEditingDialog::~cTerrainMapEditingDialog()
{
    Release();
}

bool cTerrainMapEditingDialog::Create()
{
    // A second call keeps the existing tools and brushes with their settings.
    if (GetHandle() != Platform::kNoWindow)
        return true;
    if (!CreateDialog(TerrainMapEditingTemplate(), Platform::kNoWindow, kTerrainMapEditingTemplate))
        return false;
    // Ties the list members to their controls through DoDataExchange; Initialise fills the lists
    // and needs them tied.
    UpdateData(false);
    Initialise();
    return true;
}

void cTerrainMapEditingDialog::DoDataExchange(Platform::DataExchange& exchange)
{
    exchange.Control(kTerrainMapEditingBrushesId, m_BrushList);
    exchange.Control(kTerrainMapEditingToolsId, m_ToolList);
}

void cTerrainMapEditingDialog::Release()
{
    // The painter lets go of its brush and tool while they still exist. The windows then go before
    // the tools and brushes, which they were given by reference.
    if (m_Painter != nullptr)
        MakeNoneCurrent();
    m_BrushWindows.clear();
    m_ToolWindows.clear();
    m_ValuesWindows.clear();
    m_TileWindow.reset();
    m_Tools.clear();
    m_Brushes.clear();
    m_Painter.reset();
}

void cTerrainMapEditingDialog::Initialise()
{
    Release();
    m_Painter = std::make_unique<cTerrainMapPainter>(m_Context);
    auto circular = std::make_unique<cCircularBrush>();
    auto rectangular = std::make_unique<cRectangularBrush>();
    auto single = std::make_unique<cSingleTileBrush>();
    // Each window takes its brush by reference. Moving the unique_ptr below does not move the
    // brush itself, so the reference stays good.
    m_BrushWindows.push_back(std::make_unique<cCircularBrushDialog>(*circular));
    m_BrushWindows.push_back(std::make_unique<cRectangularBrushDialog>(*rectangular));
    m_BrushWindows.push_back(std::make_unique<cSingleTileBrushDialog>(*single));
    m_Brushes.push_back(std::move(circular));
    m_Brushes.push_back(std::move(rectangular));
    m_Brushes.push_back(std::move(single));

    auto airbrush = std::make_unique<cHeightAirbrushModifier>(m_Context);
    auto heightSet = std::make_unique<cHeightSetModifier>(m_Context);
    // Only two height tools get a window here, so this index is not the tool's: window 1 belongs
    // to the height set tool, which is tool 2.
    m_ToolWindows.push_back(std::make_unique<cAirbrushDialog>(*airbrush));
    m_ToolWindows.push_back(std::make_unique<cHeightSetDialog>(*heightSet));
    // The order from here on is that of the list: 0 to 3 are the height tools, 4 and 5 the first
    // two value maps, 6 the tile map, 7 the blend map and 8 the vertex colours.
    m_Tools.push_back(std::move(airbrush));
    m_Tools.push_back(std::make_unique<cHeightLevelModifier>(m_Context));
    m_Tools.push_back(std::move(heightSet));
    m_Tools.push_back(std::make_unique<cHeightSmoothModifier>(m_Context));
    // Four empty slots for the height tools, so that a values window has the index of its tool.
    m_ValuesWindows.resize(4);
    auto addValues = [this](const char* map) {
        auto tool = std::make_unique<cMapValueModifier>(m_Context, cString(map));
        m_ValuesWindows.push_back(std::make_unique<cTerrainMapValuesDialog>(*tool));
        m_Tools.push_back(std::move(tool));
    };
    addValues("Passability");
    addValues("StaticFOWMap");
    auto tiles = std::make_unique<cTileMapModifier>(m_Context);
    m_TileWindow = std::make_unique<cTileMapDialog>(*tiles, m_Context);
    m_Tools.push_back(std::move(tiles));
    // The tile tool's window is kept in m_TileWindow; an empty slot 6 holds its place, so the
    // blend map's window lands at 7.
    m_ValuesWindows.push_back(nullptr);
    addValues("TileMapBlend");
    auto colours = std::make_unique<cVertexColorModifier>(m_Context);
    m_ValuesWindows.push_back(std::make_unique<cVertexColorDialog>(*colours));
    m_Tools.push_back(std::move(colours));

    m_ToolList.ResetContent();
    for (const char* name : {"Height airbrush", "Height level", "Height set", "Height smooth"})
        m_ToolList.AddString(name);
    for (const char* name : kTerrainEditingListedMaps)
    {
        // A world without the map lists the tool by the name it looks for.
        const cTerrainMap* map = m_Context.Maps != nullptr ? m_Context.Maps->FindMap(cString(name)) : nullptr;
        cString entry = map != nullptr ? map->GetName() : cString(name);
        entry += " set";
        m_ToolList.AddString(entry.GetText());
    }
    m_ToolList.AddString("VertexColorAirbrush");
    m_ToolList.SetCurSel(0);
    m_BrushList.ResetContent();
    for (const char* name : {"Circular", "Rectangular", "Single Tile"})
        m_BrushList.AddString(name);
    m_BrushList.SetCurSel(0);
    // The first brush and tool become current once and are let go at once, so the painter has
    // neither while the window is still hidden.
    MakeSelectedCurrent();
    MakeNoneCurrent();
}

cTerrainMapModifier* cTerrainMapEditingDialog::GetTool(int32_t index) const
{
    // An index outside the list, such as a negative one, gives null, which the painter takes as no
    // tool.
    return index >= 0 && index < int32_t(m_Tools.size()) ? m_Tools[size_t(index)].get() : nullptr;
}

cTerrainBrush* cTerrainMapEditingDialog::GetBrush(int32_t index) const
{
    return index >= 0 && index < int32_t(m_Brushes.size()) ? m_Brushes[size_t(index)].get() : nullptr;
}

cTerrainPropertiesDialog* cTerrainMapEditingDialog::GetBrushWindow(int32_t index) const
{
    return index >= 0 && index < int32_t(m_BrushWindows.size()) ? m_BrushWindows[size_t(index)].get() : nullptr;
}

cTerrainPropertiesDialog* cTerrainMapEditingDialog::GetHeightToolWindow(int32_t index) const
{
    return index >= 0 && index < int32_t(m_ToolWindows.size()) ? m_ToolWindows[size_t(index)].get() : nullptr;
}

cTerrainValuesDialog* cTerrainMapEditingDialog::GetValuesWindow(int32_t index) const
{
    // Null also for an index in range whose slot is empty: 0 to 3 and 6.
    return index >= 0 && index < int32_t(m_ValuesWindows.size()) ? m_ValuesWindows[size_t(index)].get() : nullptr;
}

void cTerrainMapEditingDialog::MakeSelectedCurrent()
{
    if (m_Painter == nullptr)
        return;
    m_Painter->SetBrush(GetBrush(m_BrushList.GetCurSel()));
    m_Painter->SetModifier(GetTool(m_ToolList.GetCurSel()));
}

void cTerrainMapEditingDialog::MakeNoneCurrent()
{
    if (m_Painter == nullptr)
        return;
    m_Painter->SetBrush(nullptr);
    m_Painter->SetModifier(nullptr);
}

intptr_t cTerrainMapEditingDialog::WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    // Closing only hides the window, and the base class never sees the message, so the tools and
    // their settings live on.
    if (message == Platform::kMessageClose)
    {
        MakeNoneCurrent();
        ShowWindow(Platform::kShowHide);
        return 0;
    }
    const intptr_t result = cEditorDialog::WindowProc(message, wParam, lParam);
    // Showing and hiding through ShowWindow arrives here, so this is where the painter gains or
    // loses its pair; wParam is nonzero when the window is being shown.
    if (message == Platform::kMessageShowWindow)
    {
        if (wParam != 0)
            MakeSelectedCurrent();
        else
            MakeNoneCurrent();
    }
    return result;
}

bool cTerrainMapEditingDialog::PreTranslateMessage(Platform::QueuedMessage& message)
{
    // Enter is turned into the OK command, which does nothing, so it cannot close the window;
    // Escape hides it.
    if (message.message == Platform::kMessageKeyDown &&
        (message.wParam == Platform::kVirtualKeyEscape || message.wParam == kTerrainEditingEnter))
        return OnCommand(message.wParam == Platform::kVirtualKeyEscape ? kTerrainEditingCancel : kTerrainEditingOk, 0);
    return cEditorDialog::PreTranslateMessage(message);
}

bool cTerrainMapEditingDialog::OnCommand(uintptr_t wParam, intptr_t lParam)
{
    const int32_t id = int32_t(wParam & 0xFFFF);
    const uint32_t code = uint32_t((wParam >> 16) & 0xFFFF);
    if (id == kTerrainEditingOk)
        return true;
    if (id == kTerrainEditingCancel)
    {
        ShowWindow(Platform::kShowHide);
        return true;
    }
    // Only the part whose list changed is replaced; the other stays current.
    if (code == Platform::kListSelectionChange && m_Painter != nullptr)
    {
        if (id == kTerrainMapEditingToolsId)
        {
            m_Painter->SetModifier(GetTool(m_ToolList.GetCurSel()));
            return true;
        }
        if (id == kTerrainMapEditingBrushesId)
        {
            m_Painter->SetBrush(GetBrush(m_BrushList.GetCurSel()));
            return true;
        }
    }
    return cEditorDialog::OnCommand(wParam, lParam);
}

void cTerrainMapEditingDialog::SaveState(Platform::Profile& profile)
{
    // Without a window nothing is written, so the values of an earlier session stay in the
    // profile.
    if (GetHandle() == Platform::kNoWindow)
        return;
    for (const auto& brush : m_Brushes)
        brush->SaveState();
    for (const auto& tool : m_Tools)
        tool->SaveState();
    cEditorDialog::SaveState(profile);
    // Plain row numbers are stored: a saved 6 means the tile map tool, so inserting a tool before
    // it would change what existing profiles select.
    profile.WriteInt(kTerrainEditingSelections, "CurrentBrush", m_BrushList.GetCurSel());
    profile.WriteInt(kTerrainEditingSelections, "CurrentModifier", m_ToolList.GetCurSel());
}

// The selections are only shown: they reach the painter when the window is next shown or a list changes.
void cTerrainMapEditingDialog::LoadState(Platform::Profile& profile)
{
    if (GetHandle() == Platform::kNoWindow)
        return;
    cEditorDialog::LoadState(profile);
    for (const auto& brush : m_Brushes)
        brush->LoadState();
    for (const auto& tool : m_Tools)
        tool->LoadState();
    // With nothing stored the first row is selected.
    m_BrushList.SetCurSel(profile.GetInt(kTerrainEditingSelections, "CurrentBrush", 0));
    m_ToolList.SetCurSel(profile.GetInt(kTerrainEditingSelections, "CurrentModifier", 0));
}
