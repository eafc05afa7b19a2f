/*
 * Builds the layouts of the two level size dialogs in code and carries the numbers between their
 * controls and their members. Each layout is made once and shared by later openings, and controls
 * are tied to members by the ids both sides use. The new world dialog moves its numbers through
 * DoDataExchange and closes with OK only once both are in range. The rescale dialog fills its
 * controls in OnInitDialog and reads them back when its window is destroyed, so its getters give
 * the user's choice only after DoModal has returned.
 */
#include "Source/Editor/Frame/LevelSizeDialogs.h"

#include <cstdio>

#include "Platform/Ui/ModalHost.h"
#include "Platform/Ui/WindowTypes.h"
#include "Source/Editor/Frame/LevelEditorRules.h"

namespace
{
// Gives the frame, caption and font common to both dialogs; the control list is left for the
// caller to fill.
Platform::DialogTemplate MakeLevelSizeDialog(const char* caption, Platform::UiRect rect)
{
    Platform::DialogTemplate made;
    made.style = Platform::kStylePopup | Platform::kStyleVisible;
    made.rect = rect;
    made.caption = caption;
    made.fontName = "MS Sans Serif";
    made.fontPoints = 8;
    return made;
}

// (x, y, w, h) as the layouts give them.
Platform::UiRect LevelSizeDialogPlace(int32_t x, int32_t y, int32_t w, int32_t h)
{
    // The layouts give a size, while UiRect holds the right and bottom edges: (129, 24, 50, 14)
    // becomes {129, 24, 179, 38}.
    return {x, y, x + w, y + h};
}

// Taking 64 bits lets an unsigned 32-bit size through without turning negative.
std::string LevelSizeNumberText(int64_t value)
{
    return std::to_string(value);
}
} // namespace

const Platform::DialogTemplate& CNewWorldDialog::GetTemplate()
{
    // The lambda runs on the first call only, and the returned reference stays valid for later
    // ones. Controls with id -1 are never looked up; the others need the ids DoDataExchange binds.
    static const Platform::DialogTemplate layout = [] {
        Platform::DialogTemplate made = MakeLevelSizeDialog("Create new world", {0, 0, 186, 62});
        made.controls.push_back({"Button", " Landscape ", -1, LevelSizeDialogPlace(7, 7, 117, 47), 0});
        made.controls.push_back({"Static", "&Width:", -1, LevelSizeDialogPlace(14, 22, 22, 8), 0});
        made.controls.push_back({"Edit", "", kWidthId, LevelSizeDialogPlace(47, 19, 40, 14), 0});
        made.controls.push_back({"Static", "&Length:", -1, LevelSizeDialogPlace(14, 38, 25, 8), 0});
        made.controls.push_back({"Edit", "", kLengthId, LevelSizeDialogPlace(47, 35, 40, 14), 0});
        made.controls.push_back({"Button", "OK", kDialogOk, LevelSizeDialogPlace(129, 7, 50, 14), 0});
        made.controls.push_back({"Button", "Cancel", kDialogCancel, LevelSizeDialogPlace(129, 24, 50, 14), 0});
        return made;
    }();
    return layout;
}

void CNewWorldDialog::DoDataExchange(Platform::DataExchange& exchange)
{
    exchange.Control(kWidthId, m_WidthEdit);
    exchange.Control(kLengthId, m_LengthEdit);
    exchange.Control(kDialogOk, m_OkButton);
    exchange.Control(kDialogCancel, m_CancelButton);
    // The strings are loaded from the members in both directions. When the dialog is filled, Text
    // shows them; when it is saved, Text replaces them with what was typed, and only then do the
    // members change.
    std::string width = LevelSizeNumberText(m_Width);
    std::string length = LevelSizeNumberText(m_Length);
    exchange.Text(kWidthId, width);
    exchange.Text(kLengthId, length);
    if (exchange.IsSaving())
    {
        // A negative number is raised to 0 before the cast, because -1 as uint32_t would become
        // 4294967295. The 0 then fails the range test in OnOK.
        m_Width = uint32_t(std::max<int64_t>(ReadLeadingNumber(width), 0));
        m_Length = uint32_t(std::max<int64_t>(ReadLeadingNumber(length), 0));
    }
}

void CNewWorldDialog::OnOK()
{
    // The typed text must reach m_Width and m_Length before they are tested; if the exchange
    // fails, the dialog stays open.
    if (!UpdateData(true))
        return;
    // The first number out of range shows the message and returns without EndDialog, which keeps
    // the dialog open, so two bad numbers give one message. The members already hold the rejected
    // values, so a caller must look at how the dialog ended before using them.
    for (const uint32_t value : {m_Width, m_Length})
        if (int64_t(value) < kNewWorldDialogLeast || int64_t(value) > kNewWorldDialogMost)
        {
            char text[64];
            std::snprintf(text, sizeof text, "Please enter an integer between %d and %d.", int(kNewWorldDialogLeast),
                          int(kNewWorldDialogMost));
            Platform::ShowMessageBox(GetHandle(), text, "Create new world", Platform::kBoxOk | Platform::kBoxIconWarning);
            return;
        }
    EndDialog(kDialogOk);
}

const Platform::DialogTemplate& CRescaleLevel::GetTemplate()
{
    static const Platform::DialogTemplate layout = [] {
        Platform::DialogTemplate made = MakeLevelSizeDialog("Rescale Level", {0, 0, 174, 161});
        made.controls.push_back({"Button", "OK", kDialogOk, LevelSizeDialogPlace(117, 7, 50, 14), 0});
        made.controls.push_back({"Button", "Cancel", kDialogCancel, LevelSizeDialogPlace(117, 24, 50, 14), 0});
        made.controls.push_back({"Button", "Current", -1, LevelSizeDialogPlace(7, 7, 105, 37), 0});
        made.controls.push_back({"Static", "Width:", -1, LevelSizeDialogPlace(17, 19, 22, 8), 0});
        // The 500 here and in the height below is only a filler: OnInitDialog writes the level's
        // real size over both.
        made.controls.push_back({"Static", "500", kCurrentWidthId, LevelSizeDialogPlace(58, 19, 13, 8), 0});
        made.controls.push_back({"Static", "Height:", -1, LevelSizeDialogPlace(15, 29, 24, 8), 0});
        made.controls.push_back({"Static", "500", kCurrentHeightId, LevelSizeDialogPlace(58, 29, 13, 8), 0});
        made.controls.push_back({"Button", "New", -1, LevelSizeDialogPlace(7, 49, 106, 104), 0});
        made.controls.push_back({"Static", "Width:", -1, LevelSizeDialogPlace(17, 70, 22, 8), 0});
        made.controls.push_back({"Edit", "", kNewWidthId, LevelSizeDialogPlace(45, 66, 40, 12), 0});
        made.controls.push_back({"Static", "Height:", -1, LevelSizeDialogPlace(15, 91, 24, 8), 0});
        made.controls.push_back({"Edit", "", kNewHeightId, LevelSizeDialogPlace(45, 87, 40, 12), 0});
        made.controls.push_back({"Static", "Anchor:", -1, LevelSizeDialogPlace(13, 110, 26, 8), 0});
        // The anchors run row by row from the top left, with the column from i % 3 and the row
        // from i / 3. For i = 5 that is column 2, row 1: id 1104 at x = 45 + 32 = 77, y = 108 + 13
        // = 121. WindowProc counts on the nine ids being consecutive.
        for (int32_t i = 0; i < 9; ++i)
            made.controls.push_back(
                {"Button", "", kFirstAnchorId + i, LevelSizeDialogPlace(45 + 16 * (i % 3), 108 + 13 * (i / 3), 15, 13), 0});
        return made;
    }();
    return layout;
}

// Only binds the controls; no number passes here, unlike in the new world dialog.
void CRescaleLevel::DoDataExchange(Platform::DataExchange& exchange)
{
    exchange.Control(kCurrentWidthId, m_CurrentWidth);
    exchange.Control(kCurrentHeightId, m_CurrentHeight);
    exchange.Control(kNewWidthId, m_NewWidthEdit);
    exchange.Control(kNewHeightId, m_NewHeightEdit);
    for (int32_t i = 0; i < 9; ++i)
    {
        // The layout calls these plain buttons, so the radio kind is set on each member before it
        // is bound.
        m_Anchors[size_t(i)].SetKind(Platform::ButtonKind::Radio);
        exchange.Control(kFirstAnchorId + i, m_Anchors[size_t(i)]);
    }
    exchange.Control(kDialogOk, m_OkButton);
    exchange.Control(kDialogCancel, m_CancelButton);
}

bool CRescaleLevel::OnInitDialog()
{
    if (!cModalDialog::OnInitDialog())
        return false;
    // The cast drops any fraction, so a side of 256.9 shows as 256. The edits start with the
    // current size, so only the side to be changed needs typing.
    const std::string width = LevelSizeNumberText(int64_t(m_LevelSize.x));
    const std::string height = LevelSizeNumberText(int64_t(m_LevelSize.y));
    m_CurrentWidth.SetWindowText(width);
    m_NewWidthEdit.SetWindowText(width);
    m_CurrentHeight.SetWindowText(height);
    m_NewHeightEdit.SetWindowText(height);
    // The centre is index 1103 - 1099 = 4, the same value m_Anchor starts with.
    m_Anchors[size_t(kCentreAnchorId - kFirstAnchorId)].SetCheck(1);
    return true;
}

intptr_t CRescaleLevel::WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    if (message == Platform::kMessageCommand)
    {
        // The anchors act as one group: the one clicked is the only one checked.
        const int32_t id = int32_t(wParam & 0xFFFFu);
        // A click on id 1101 checks index 2 and clears the other eight. The message still goes on
        // to the base class below, as do the commands of other controls.
        if (id >= kFirstAnchorId && id < kFirstAnchorId + 9)
            for (int32_t i = 0; i < 9; ++i)
                m_Anchors[size_t(i)].SetCheck(kFirstAnchorId + i == id ? 1 : 0);
    }
    else if (message == Platform::kMessageActivate)
        return 0;
    else if (message == Platform::kMessageDestroy)
    {
        // The controls are read before the base class handles the destruction. The centre stands
        // if no anchor is checked.
        m_Anchor = 4;
        for (int32_t i = 0; i < 9; ++i)
            if (m_Anchors[size_t(i)].GetCheck() == 1)
                m_Anchor = i;
        // No range is tested here, and Cancel comes this way too: the caller has to check both the
        // dialog's result and the sizes.
        m_NewHeight = ReadLeadingNumber(m_NewHeightEdit.GetWindowText());
        m_NewWidth = ReadLeadingNumber(m_NewWidthEdit.GetWindowText());
    }
    return cModalDialog::WindowProc(message, wParam, lParam);
}
