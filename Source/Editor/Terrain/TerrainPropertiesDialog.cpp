/*
 * Runs the small property windows where the values of a brush or height tool are typed or dragged.
 * A table of rows describes each window; the base class builds the template from it, binds the
 * controls and checks typed text. An edit losing focus, a moved slider or a clicked box ends in a
 * handler of the derived class, which brings m_Values, the controls and the brush or tool into
 * step. Each derived constructor calls Create in its own body and then gives the window to its
 * brush or tool.
 */
#include "Source/Editor/Terrain/TerrainPropertiesDialog.h"

#include <cstdio>
#include <string>

#include "Platform/Ui/Dialogs.h"
#include "Platform/Ui/Framework.h"
#include "Platform/Ui/ModalHost.h"
#include "Platform/Ui/WindowTypes.h"
#include "Source/Editor/Terrain/HeightTools.h"
#include "Source/Editor/Terrain/TerrainBrush.h"

namespace
{
constexpr int32_t kTerrainPropertiesOk = 1;
constexpr int32_t kTerrainPropertiesCancel = 2;
constexpr int32_t kBrushRowHeight = 20;
// Turns a percentage into a fraction: a hardness of 50 reaches the brush as 0.5.
constexpr float kBrushPercent = 0.01f;
constexpr uintptr_t kTerrainPropertiesEnter = 13;

// The order of the rows matters, since the handlers pick values by row number: here 0 is the
// pressure, 1 the diameter and 2 the hardness.
constexpr tTerrainPropertyRow kCircularBrushRows[] = {
    {"&Pressure", 1017, 1010, 0.0f, 100.0f, 100.0f},
    {"&Diameter:", 1018, 1020, 1.0f, 100.0f, 10.0f},
    {"&Hardness:", 1019, 1029, 0.0f, 100.0f, 50.0f},
};
constexpr tTerrainPropertyRow kRectangularBrushRows[] = {
    {"&Pressure", 1033, 1035, 0.0f, 100.0f, 100.0f},
    {"&Width:", 1031, 1032, 1.0f, 100.0f, 5.0f},
    {"&Height:", 1022, 1024, 1.0f, 100.0f, 5.0f},
    {"&Hardness:", 1034, 1036, 0.0f, 100.0f, 50.0f},
};
constexpr tTerrainPropertyRow kSingleTileBrushRows[] = {
    {"&Pressure", 2026, 2027, 0.0f, 100.0f, 0.0f},
};
constexpr tTerrainPropertyRow kAirbrushRows[] = {
    {"&Strength", 1043, 1044, 0.0f, 50.0f, 5.0f},
};
constexpr tTerrainPropertyRow kHeightSetRows[] = {
    {"&Target:", 1045, 1046, -200.0f, 200.0f, 0.0f},
};
} // namespace

cTerrainPropertiesDialog::cTerrainPropertiesDialog(int32_t templateId, const char* caption, const char* section,
                                               const tTerrainPropertyRow* rows, int32_t rowCount)
    : tTerrainToolDialog(templateId), m_Caption(caption), m_Section(section), m_Rows(rows), m_RowCount(rowCount)
{
    // Filled before the window exists, because Create writes these values into the edits. The row
    // count must not exceed kMaxRows, the size of the array.
    for (int32_t row = 0; row < m_RowCount; ++row)
        m_Values[size_t(row)] = m_Rows[row].Initial;
}

Platform::DialogTemplate cTerrainPropertiesDialog::MakeTemplate() const
{
    using Platform::DialogControlTemplate;
    Platform::DialogTemplate dialog;
    dialog.style = Platform::kStylePopup | Platform::kStyleCaption | Platform::kStyleSystemMenu;
    // The caption comes out of the template's height.
    const int32_t checkRows = m_CheckLabel != nullptr ? 1 : 0;
    // Three rows without a check box give 30 + 20 x 3 = 90; the airbrush's single row and its box
    // give 30 + 20 x 2 = 70.
    dialog.rect = {0, 0, 200, 30 + kBrushRowHeight * (m_RowCount + checkRows)};
    dialog.caption = m_Caption;
    dialog.fontName = "MS Sans Serif";
    const uint32_t child = Platform::kStyleChild | Platform::kStyleVisible;
    for (int32_t row = 0; row < m_RowCount; ++row)
    {
        const int32_t top = 5 + kBrushRowHeight * row;
        dialog.controls.push_back(DialogControlTemplate{"Static", m_Rows[row].Label, -1, {5, top + 2, 50, top + 12}, child});
        dialog.controls.push_back(DialogControlTemplate{"Edit", "", m_Rows[row].EditId, {55, top, 85, top + 12}, child});
        dialog.controls.push_back(
            DialogControlTemplate{"TrackBar", "", m_Rows[row].SliderId, {90, top, 195, top + 14}, child});
    }
    if (m_CheckLabel != nullptr)
    {
        const int32_t top = 5 + kBrushRowHeight * m_RowCount;
        dialog.controls.push_back(DialogControlTemplate{"Button", m_CheckLabel, m_CheckId, {5, top, 100, top + 12}, child});
    }
    return dialog;
}

// Has to come before Create, as the template and the exchange include the box only once
// m_CheckLabel is set. The pointer is kept, not the text, so the label must outlive the window.
void cTerrainPropertiesDialog::AddCheckBox(int32_t id, const char* label)
{
    m_CheckId = id;
    m_CheckLabel = label;
    m_Check.SetKind(Platform::ButtonKind::Check);
}

bool cTerrainPropertiesDialog::Create()
{
    if (GetHandle() != Platform::kNoWindow)
        return true;
    if (!CreateDialog(MakeTemplate(), Platform::kNoWindow, GetDialogTemplateId()))
        return false;
    // The exchange binds the edits and sliders as well as showing the values, so it must run
    // before OnInitialised uses the sliders. OnInitialised is virtual: called from the base
    // constructor, Create would not reach a derived override.
    UpdateData(false);
    OnInitialised();
    ShowWindow(Platform::kShowHide);
    return true;
}

void cTerrainPropertiesDialog::DoDataExchange(Platform::DataExchange& exchange)
{
    for (int32_t row = 0; row < m_RowCount; ++row)
    {
        exchange.Control(m_Rows[row].EditId, m_Edits[size_t(row)]);
        exchange.Control(m_Rows[row].SliderId, m_Sliders[size_t(row)]);
        exchange.Float(m_Rows[row].EditId, m_Values[size_t(row)]);
    }
    if (m_CheckLabel != nullptr)
        exchange.Control(m_CheckId, m_Check);
}

void cTerrainPropertiesDialog::OnInitialised()
{
    // Ranges come before positions, because a position set first could be clamped to the slider's
    // old range.
    for (int32_t row = 0; row < m_RowCount; ++row)
        m_Sliders[size_t(row)].SetRange(int32_t(m_Rows[row].Min), int32_t(m_Rows[row].Max));
    SlidersFromValues();
}

void cTerrainPropertiesDialog::SlidersFromValues()
{
    // Sliders hold whole numbers, so the cast cuts the fraction: 12.7 puts the slider at 12 while
    // m_Values and the edit keep 12.7.
    for (int32_t row = 0; row < m_RowCount; ++row)
        m_Sliders[size_t(row)].SetPos(int32_t(m_Values[size_t(row)]));
}

bool cTerrainPropertiesDialog::ReadValues()
{
    Platform::DataExchange exchange(GetHandle(), true);
    // Rows are read into a copy that replaces m_Values only when all of them pass. One refused row
    // therefore leaves every value as it was, and the callers return without touching the brush or
    // tool.
    std::array<float, kMaxRows> read = m_Values;
    for (int32_t row = 0; row < m_RowCount; ++row)
    {
        const tTerrainPropertyRow& info = m_Rows[row];
        float& value = read[size_t(row)];
        std::string message;
        if (!exchange.Float(info.EditId, value))
            message = "Enter a number.";
        else if (!(value >= info.Min && value <= info.Max))
        {
            char text[64];
            // A diameter of 0 gives "Enter a number between 1 and 100." The test above is written
            // as a negation so that it refuses NaN too.
            std::snprintf(text, sizeof text, "Enter a number between %g and %g.", double(info.Min), double(info.Max));
            message = text;
        }
        if (!message.empty())
        {
            // The box and the focus going back would end a second edit's focus: that one stays silent.
            m_Validating = true;
            Platform::ShowMessageBox(GetHandle(), message, "", Platform::kBoxOk | Platform::kBoxIconWarning);
            m_Edits[size_t(row)].SetFocus();
            m_Validating = false;
            return false;
        }
    }
    m_Values = read;
    return true;
}

void cTerrainPropertiesDialog::WriteValues()
{
    UpdateData(false);
}

bool cTerrainPropertiesDialog::OnCommand(uintptr_t wParam, intptr_t lParam)
{
    // The control's id is in the low word and its notification in the high word.
    // PreTranslateMessage passes a bare id, so its notification is 0.
    const int32_t id = int32_t(Platform::LowWord(wParam));
    const int32_t code = int32_t(Platform::HighWord(wParam));
    // Enter leaves a typed value to the edit's focus loss.
    if (id == kTerrainPropertiesOk)
        return true;
    if (id == kTerrainPropertiesCancel)
    {
        Hide();
        return true;
    }
    if (m_CheckLabel != nullptr && id == m_CheckId && code == Platform::kButtonClicked)
    {
        OnCheckClicked();
        return true;
    }
    // While m_Validating is set a focus loss goes on to the base class, and the edit's text is
    // neither read nor applied.
    if (code == Platform::kEditKillFocus && !m_Validating)
        for (int32_t row = 0; row < m_RowCount; ++row)
            if (m_Rows[row].EditId == id)
            {
                OnEditDone(row);
                return true;
            }
    return cEditorDialog::OnCommand(wParam, lParam);
}

bool cTerrainPropertiesDialog::PreTranslateMessage(Platform::QueuedMessage& message)
{
    // The edits would keep the keys: the window answers them as its OK and Cancel.
    if (message.message == Platform::kMessageKeyDown &&
        (message.wParam == Platform::kVirtualKeyEscape || message.wParam == kTerrainPropertiesEnter))
        return OnCommand(message.wParam == Platform::kVirtualKeyEscape ? kTerrainPropertiesCancel : kTerrainPropertiesOk, 0);
    return cEditorDialog::PreTranslateMessage(message);
}

intptr_t cTerrainPropertiesDialog::WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    // The message names its slider by the handle in lParam. The handler is not told the row, so
    // windows with several rows reread all their sliders. Unlike a handled command, the message
    // still goes on to the base class.
    if (message == Platform::kMessageHorizontalScroll)
        for (int32_t row = 0; row < m_RowCount; ++row)
            if (m_Sliders[size_t(row)].GetHandle() == Platform::WindowId(lParam))
            {
                OnSliderMoved();
                break;
            }
    return cEditorDialog::WindowProc(message, wParam, lParam);
}

cCircularBrushDialog::cCircularBrushDialog(cShapedBrush& brush)
    : cTerrainPropertiesDialog(kCircularBrushTemplate, "Circular brush properties", "LandscapeCircularBrush",
                             kCircularBrushRows, 3),
      m_Brush(brush)
{
    Create();
    brush.SetWindow(this);
}

void cCircularBrushDialog::OnEditDone(int32_t row)
{
    if (!ReadValues())
        return;
    // All rows have been read, but only the edited one goes to the brush. The diameter fills both
    // sizes: 10 becomes SetSize(10, 10, 0).
    if (row == 0)
        m_Brush.SetPressure(m_Values[0] * kBrushPercent);
    else if (row == 1)
        m_Brush.SetSize(m_Values[1], m_Values[1], 0.0f);
    else
        m_Brush.SetHardness(m_Values[2] * kBrushPercent);
    // The circle's first typed value leaves its sliders where they stand; later ones move them.
    if (m_Follow)
        SlidersFromValues();
    m_Follow = true;
}

void cCircularBrushDialog::OnSliderMoved()
{
    for (int32_t row = 0; row < GetRowCount(); ++row)
        m_Values[size_t(row)] = float(m_Sliders[size_t(row)].GetPos());
    // Puts the slider positions into the edits, so that a later ReadValues finds the dragged
    // values and not the old text.
    WriteValues();
    m_Brush.SetPressure(m_Values[0] * kBrushPercent);
    m_Brush.SetSize(m_Values[1], m_Values[1], 0.0f);
    m_Brush.SetHardness(m_Values[2] * kBrushPercent);
    m_Follow = true;
}

cRectangularBrushDialog::cRectangularBrushDialog(cShapedBrush& brush)
    : cTerrainPropertiesDialog(kRectangularBrushTemplate, "Rectangular brush properties", "LandscapeRectangular",
                             kRectangularBrushRows, 4),
      m_Brush(brush)
{
    Create();
    brush.SetWindow(this);
}

void cRectangularBrushDialog::OnInitialised()
{
    // The base sets ranges and positions first. With m_Follow set here, even the first typed value
    // moves the sliders, unlike in the circular brush's window.
    cTerrainPropertiesDialog::OnInitialised();
    m_Follow = true;
}

void cRectangularBrushDialog::OnEditDone(int32_t row)
{
    if (!ReadValues())
        return;
    // Width and height share the last branch because SetSize takes both: typing a width of 8
    // beside a height of 5 sends (8, 5, 0).
    if (row == 0)
        m_Brush.SetPressure(m_Values[0] * kBrushPercent);
    else if (row == 3)
        m_Brush.SetHardness(m_Values[3] * kBrushPercent);
    else
        m_Brush.SetSize(m_Values[1], m_Values[2], 0.0f);
    if (m_Follow)
        SlidersFromValues();
    m_Follow = true;
}

void cRectangularBrushDialog::OnSliderMoved()
{
    // Every row takes its slider's whole number, not just the one dragged: a typed width of 7.5
    // becomes 7 when the height slider moves.
    for (int32_t row = 0; row < GetRowCount(); ++row)
        m_Values[size_t(row)] = float(m_Sliders[size_t(row)].GetPos());
    WriteValues();
    m_Brush.SetPressure(m_Values[0] * kBrushPercent);
    m_Brush.SetSize(m_Values[1], m_Values[2], 0.0f);
    m_Brush.SetHardness(m_Values[3] * kBrushPercent);
    m_Follow = true;
}

cSingleTileBrushDialog::cSingleTileBrushDialog(cSingleTileBrush& brush)
    : cTerrainPropertiesDialog(kSingleTileBrushTemplate, "Dialog", "LandscapeSingleTileBrush", kSingleTileBrushRows, 1),
      m_Brush(brush)
{
    Create();
    brush.SetWindow(this);
}

void cSingleTileBrushDialog::OnInitialised()
{
    // The bar keeps its own range; only its position shows the value.
    SlidersFromValues();
}

void cSingleTileBrushDialog::OnEditDone(int32_t)
{
    if (!ReadValues())
        return;
    m_Sliders[0].SetPos(int32_t(m_Values[0]));
    m_Brush.SetPressure(m_Values[0] * kBrushPercent);
    // Replaces the typed text with the exchange's own form of the number; the other windows leave
    // a typed value as it stands.
    WriteValues();
}

void cSingleTileBrushDialog::OnSliderMoved()
{
    // The text is checked before the drag counts: a refused entry stops here with its message, and
    // an accepted one is then overwritten by the slider's position.
    if (!ReadValues())
        return;
    m_Values[0] = float(m_Sliders[0].GetPos());
    m_Brush.SetPressure(m_Values[0] * kBrushPercent);
    WriteValues();
}

cAirbrushDialog::cAirbrushDialog(cHeightAirbrushModifier& tool)
    : cTerrainPropertiesDialog(kAirbrushTemplate, "Airbrush properties", "LandscapeAirbrush", kAirbrushRows, 1),
      m_Tool(tool)
{
    AddCheckBox(kAirbrushSinkId, "Sink terrain");
    Create();
    tool.SetWindow(this);
}

void cAirbrushDialog::OnInitialised()
{
    cTerrainPropertiesDialog::OnInitialised();
    m_Follow = true;
}

void cAirbrushDialog::SendStrength()
{
    // The row's range starts at 0, so the sign comes from the box alone: a strength of 5 is sent
    // as -5 while it is ticked.
    m_Tool.SetStrength(m_Check.GetCheck() == 1 ? -m_Values[0] : m_Values[0]);
}

void cAirbrushDialog::OnEditDone(int32_t)
{
    if (!ReadValues())
        return;
    SendStrength();
    if (m_Follow)
        SlidersFromValues();
    m_Follow = true;
}

void cAirbrushDialog::OnCheckClicked()
{
    if (!ReadValues())
        return;
    // The number may be unchanged, but its sign depends on the box, so it has to be sent again.
    SendStrength();
    SlidersFromValues();
}

void cAirbrushDialog::OnSliderMoved()
{
    m_Values[0] = float(m_Sliders[0].GetPos());
    WriteValues();
    // WriteValues binds the box without setting its state, so a drag keeps the sign chosen there.
    SendStrength();
    m_Follow = true;
}

cHeightSetDialog::cHeightSetDialog(cHeightSetModifier& tool)
    : cTerrainPropertiesDialog(kHeightSetTemplate, "Height set properties", "LandscapeHeightSet", kHeightSetRows, 1),
      m_Tool(tool)
{
    Create();
    tool.SetWindow(this);
}

void cHeightSetDialog::OnInitialised()
{
    cTerrainPropertiesDialog::OnInitialised();
    m_Follow = true;
}

void cHeightSetDialog::OnEditDone(int32_t)
{
    if (!ReadValues())
        return;
    // The tool gets the exact number and the slider a cut one: -12.5 sets the target to -12.5 and
    // the slider to -12.
    m_Tool.SetTarget(m_Values[0]);
    if (m_Follow)
        SlidersFromValues();
    m_Follow = true;
}

void cHeightSetDialog::OnSliderMoved()
{
    // The slider's range is the row's own, -200 to 200, so its position is the target without
    // offset or scale.
    m_Values[0] = float(m_Sliders[0].GetPos());
    WriteValues();
    m_Tool.SetTarget(m_Values[0]);
    m_Follow = true;
}
