/*
 * Shows a map's named values in a two-column grid window and hands the row made current to a tool.
 * The derived constructors pass a callback that captures the tool, create the window, then
 * register it with that tool. Create joins the grid and its events once, and Fill rewrites the
 * rows from whichever map it is given. A cell change then travels from the grid through m_Pick to
 * the tool as a value index. No map pointer is kept, so the rows show the map as it was at the
 * last Fill.
 */
#include "Source/Editor/Terrain/TerrainValuesDialog.h"

#include "Platform/Ui/Canvas.h"
#include "Platform/Ui/Framework.h"
#include "Platform/Ui/WindowTypes.h"
#include "Source/Game/Terrain/TerrainMap.h"

namespace
{
constexpr int32_t kTerrainValuesOk = 1;
constexpr int32_t kTerrainValuesCancel = 2;
constexpr int32_t kTerrainValuesNameTwips = 1600;
constexpr uint32_t kTerrainValuesEnter = 13;
constexpr uint32_t kTerrainValuesEscape = 27;

Platform::DialogTemplate MakeTerrainValuesTemplate(const char* caption, int32_t gridId)
{
    Platform::DialogTemplate dialog;
    dialog.style = Platform::kStylePopup | Platform::kStyleCaption | Platform::kStyleSystemMenu |
                   Platform::kStyleThickFrame;
    dialog.rect = {0, 0, 120, 140};
    dialog.caption = caption;
    dialog.fontName = "MS Sans Serif";
    dialog.controls = {
        Platform::DialogControlTemplate{"Grid", "", gridId, {0, 0, 120, 140},
                                        Platform::kStyleChild | Platform::kStyleVisible},
    };
    return dialog;
}
} // namespace

cTerrainValuesDialog::cTerrainValuesDialog(int32_t templateId, const cString& section,
                                           std::function<void(int32_t)> pick)
    : tTerrainToolDialog(templateId), m_Section(section), m_Pick(std::move(pick))
{
}

// Each template is built once, on the first call, and lives as long as the program, so the
// returned reference stays valid. An id other than kVertexColorTemplate gets the "Values" window.
const Platform::DialogTemplate& cTerrainValuesDialog::GetTemplate() const
{
    static const Platform::DialogTemplate values = MakeTerrainValuesTemplate("Values", kTerrainValuesGridId);
    static const Platform::DialogTemplate colours = MakeTerrainValuesTemplate("VertexColor", kVertexColorGridId);
    return GetDialogTemplateId() == kVertexColorTemplate ? colours : values;
}

// Must make the same choice as GetTemplate: DoDataExchange looks the grid up by this id in the
// window built from that template.
int32_t cTerrainValuesDialog::GetGridId() const
{
    return GetDialogTemplateId() == kVertexColorTemplate ? kVertexColorGridId : kTerrainValuesGridId;
}

bool cTerrainValuesDialog::Create()
{
    // Show and LoadState in the base call Create every time; the early return keeps one window and
    // sets its handlers once.
    if (GetHandle() != Platform::kNoWindow)
        return true;
    if (!CreateDialog(GetTemplate(), Platform::kNoWindow, GetDialogTemplateId()))
        return false;
    UpdateData(false);
    ShowWindow(Platform::kShowHide);
    // Row 0 is the header, so grid row 3 reports value index 2. An empty m_Pick is skipped because
    // calling it would throw.
    m_Grid.Events().cellChanged = [this](int32_t, int32_t, int32_t row, int32_t) {
        if (m_Pick && row >= 1)
            m_Pick(row - 1);
    };
    // The grid keeps the keys: Enter and Escape come as its key-up.
    m_Grid.Events().keyUp = [this](uint32_t key) {
        if (key == kTerrainValuesEnter || key == kTerrainValuesEscape)
            Hide();
    };
    return true;
}

void cTerrainValuesDialog::DoDataExchange(Platform::DataExchange& exchange)
{
    exchange.Control(GetGridId(), m_Grid);
}

// A null map counts as one without values and leaves the header row alone.
void cTerrainValuesDialog::Fill(const cTerrainMap* map)
{
    const int32_t count = map != nullptr ? map->GetNamedValueCount() : 0;
    m_Grid.SetRowCount(0);
    m_Grid.SetColumnCount(0);
    // One row more than the values, for the header: 5 values make 6 rows, and value i sits in row
    // i + 1.
    m_Grid.SetRowCount(count + 1);
    m_Grid.SetColumnCount(2);
    m_Grid.SetFixedRows(1);
    m_Grid.SetFixedColumns(0);
    m_Grid.SetColumnWidth(0, kTerrainValuesNameTwips);
    m_Grid.SetColumnWidth(1, GetDialogTemplateId() == kVertexColorTemplate ? 500 : 200);
    m_Grid.SetText(0, 0, "Name");
    m_Grid.SetText(0, 1, "Color");
    for (int32_t i = 0; i < count; ++i)
    {
        const cTerrainMapValue& value = map->GetNamedValue(i);
        m_Grid.SetText(i + 1, 0, value.Name.GetText());
        const uint32_t argb = value.Color;
        // The colour is split into red, green and blue, and the top byte is dropped: 0xFF336699
        // gives 0x33, 0x66 and 0x99.
        m_Grid.SetCell(Platform::GridCellSetting::BackColour, i + 1, 1,
                       Platform::Variant(int32_t(Platform::MakeColourRef((argb >> 16) & 0xFFu, (argb >> 8) & 0xFFu,
                                                                         argb & 0xFFu))));
    }
}

// The control id is the low 16 bits of wParam. OK and Cancel only hide the window, so its grid and
// handlers survive for the next Show.
bool cTerrainValuesDialog::OnCommand(uintptr_t wParam, intptr_t lParam)
{
    const int32_t id = int32_t(wParam & 0xFFFF);
    if (id == kTerrainValuesOk || id == kTerrainValuesCancel)
    {
        Hide();
        return true;
    }
    return cEditorDialog::OnCommand(wParam, lParam);
}

// The callback holds the tool by reference, so the tool must live as long as picks can arrive.
cTerrainMapValuesDialog::cTerrainMapValuesDialog(cMapValueModifier& tool)
    : cTerrainValuesDialog(kTerrainValuesTemplate, GetTerrainValuesSection(tool.GetMapName()),
                           [&tool](int32_t index) { tool.SetValueIndex(index); })
{
    Create();
    tool.SetValuesWindow(this);
}

cVertexColorDialog::cVertexColorDialog(cVertexColorModifier& tool)
    : cTerrainValuesDialog(kVertexColorTemplate, cString("VertexColorAirBrush"),
                           [&tool](int32_t index) { tool.SetColorIndex(index); })
{
    Create();
    tool.SetValuesWindow(this);
}
