/*
 * Lets the user split a set of names between two sorted list boxes and returns the right-hand set
 * as one text. SetLists stores the two texts, DoModal runs the dialog, OnInitDialog distributes
 * the names, and WindowProc turns button clicks and double clicks into moves until OnOK joins the
 * right list into m_Result. SetLists has to come before DoModal, because the lists are filled only
 * while the dialog starts. Size messages pass through Relayout, which works from the client size
 * kept in m_StoredClient.
 */
#include "Libs/Editor/Controls/MultiStringEditor.h"

#include <string_view>
#include <vector>

#include "Libs/Editor/Controls/ControlLayout.h"
#include "Platform/Ui/Resources.h"

namespace
{
// The facing edges of the two lists both carry NX/2, so the gap between them stays constant while
// the lists widen. The buttons have NX/2 on both sides and therefore shift without growing. A
// control added to the template needs an entry here if it is to follow a resize.
const tLayoutEntry kMultiStringLayout[] = {
    {cMultiStringEditor::kAvailableId, "R=X+XLEN+NX/2,B=Y+YLEN+NY"},
    {cMultiStringEditor::kSelectedId, "L=X+NX/2,R=X+XLEN+NX,B=Y+YLEN+NY"},
    {cMultiStringEditor::kToSelectedId, "L=X+NX/2,R=X+XLEN+NX/2,T=Y+NY,B=Y+YLEN+NY"},
    {cMultiStringEditor::kToAvailableId, "L=X+NX/2,R=X+XLEN+NX/2,T=Y+NY,B=Y+YLEN+NY"},
    {cMultiStringEditor::kOkId, "L=X+NX/2,R=X+XLEN+NX/2,T=Y+NY,B=Y+YLEN+NY"},
    {cMultiStringEditor::kCancelId, "L=X+NX/2,R=X+XLEN+NX/2,T=Y+NY,B=Y+YLEN+NY"},
    {cMultiStringEditor::kFrameId, "R=X+XLEN+NX,B=Y+YLEN+NY"},
    {cMultiStringEditor::kAvailableCaptionId, "L=X+NX/2,R=X+XLEN+NX/2"},
    {cMultiStringEditor::kSelectedCaptionId, "L=X+NX/2,R=X+XLEN+NX/2"},
};

// The names of a "|" text, empty ones left out.
std::vector<std::string_view> SplitNames(std::string_view text)
{
    // The views point into the caller's text, which must outlive them unchanged. "a||b|" gives "a"
    // and "b": the empty piece between the bars is dropped, and the last bar leaves nothing to
    // read.
    std::vector<std::string_view> names;
    while (!text.empty())
    {
        const size_t bar = text.find('|');
        const std::string_view name = text.substr(0, bar);
        if (!name.empty())
            names.push_back(name);
        if (bar == std::string_view::npos)
            break;
        text.remove_prefix(bar + 1);
    }
    return names;
}
} // namespace

const Platform::DialogTemplate& cMultiStringEditor::GetTemplate()
{
    // Built once, on the first call, and shared by later ones. Across the width the left list
    // spans 14 to 174, the arrow buttons 180 to 230 and the right list 235 to 395; the frame from
    // 7 to 402 leaves a margin of 7 on both sides of the 409 units.
    static const Platform::DialogTemplate layout = [] {
        Platform::DialogTemplate made;
        made.style = Platform::kStylePopup | Platform::kStyleCaption | Platform::kStyleSystemMenu |
                     Platform::kStyleThickFrame | Platform::kStyleVisible;
        made.rect = {0, 0, 409, 287};
        made.caption = "MultiStringEditor";
        made.fontName = "MS Shell Dlg";
        made.fontPoints = 8;
        Platform::AddDialogControl(made, "Static", kAvailableCaptionId, "Available:", 14, 16, 160, 8);
        Platform::AddDialogControl(made, "Static", kSelectedCaptionId, "Selected:", 235, 16, 160, 8);
        Platform::AddDialogControl(made, "ListBox", kAvailableId, "", 14, 27, 160, 220);
        Platform::AddDialogControl(made, "ListBox", kSelectedId, "", 235, 27, 160, 220);
        Platform::AddDialogControl(made, "Button", kToSelectedId, "--->", 180, 110, 50, 14);
        Platform::AddDialogControl(made, "Button", kToAvailableId, "<---", 180, 130, 50, 14);
        Platform::AddDialogControl(made, "Button", kOkId, "OK", 149, 256, 50, 14);
        Platform::AddDialogControl(made, "Button", kCancelId, "Cancel", 209, 256, 50, 14);
        // Last: the frame around everything lies under the controls and takes none of their clicks.
        Platform::AddDialogControl(made, "Static", kFrameId, "", 7, 7, 395, 273);
        return made;
    }();
    return layout;
}

void cMultiStringEditor::SetLists(const cString& offered, const cString& chosen)
{
    m_Offered = offered.GetText();
    m_Chosen = chosen.GetText();
}

int32_t cMultiStringEditor::DoModal()
{
    // The window starts again at the template's size, so a client size kept from an earlier run
    // would be the wrong base for the layout; cleared, it makes the first Relayout only note the
    // size.
    m_StoredClient = {};
    return RunModal(GetTemplate(), kTemplateId);
}

void cMultiStringEditor::Relayout()
{
    cDesktopLayoutWindow window(GetHandle());
    Platform::UiRect client{};
    if (window.GetClientRect(client))
        ApplyLayout(window, m_StoredClient, kMultiStringLayout, static_cast<int32_t>(std::size(kMultiStringLayout)),
                    client.right - client.left, client.bottom - client.top);
}

void cMultiStringEditor::DoDataExchange(Platform::DataExchange& exchange)
{
    exchange.Control(kAvailableId, m_Available);
    exchange.Control(kSelectedId, m_Selected);
    const int32_t buttons[] = {kToSelectedId, kToAvailableId, kOkId, kCancelId};
    for (size_t i = 0; i < std::size(buttons); ++i)
        exchange.Control(buttons[i], m_Buttons[i]);
}

bool cMultiStringEditor::OnInitDialog()
{
    // The base goes first: its data exchange ties the list members to their controls, which the
    // calls below need.
    if (!cModalDialog::OnInitDialog())
        return false;
    Relayout();
    m_Available.SetSorted(true);
    m_Selected.SetSorted(true);
    m_Available.ResetContent();
    m_Selected.ResetContent();
    const std::vector<std::string_view> chosen = SplitNames(m_Chosen);
    // Offered "a|b|c" with chosen "c|x" puts a and b on the left and c on the right; x is dropped
    // because only offered names are walked. A name offered twice is added twice.
    for (const std::string_view name : SplitNames(m_Offered))
    {
        bool isChosen = false;
        for (const std::string_view other : chosen)
            isChosen = isChosen || other == name;
        (isChosen ? m_Selected : m_Available).AddString(name);
    }
    return true;
}

void cMultiStringEditor::Move(Platform::ListBoxControl& from, Platform::ListBoxControl& to)
{
    const int32_t selected = from.GetCurSel();
    if (selected < 0)
        return;
    // The text is read before the delete, since the index is good only while the entry is still in
    // the list.
    to.AddString(from.GetText(selected));
    from.DeleteString(selected);
}

// Replaces the base's version without a data exchange, as the names are read straight from the
// list. An empty right list gives an empty text and still ends with kDialogOk. After a cancel
// m_Result keeps its former value, so DoModal's answer has to be checked first.
void cMultiStringEditor::OnOK()
{
    std::string result;
    for (int32_t i = 0; i < m_Selected.GetCount(); ++i)
        result += (i > 0 ? "|" : "") + m_Selected.GetText(i);
    m_Result = cString(result.c_str(), static_cast<int32_t>(result.size()));
    EndDialog(kDialogOk);
}

intptr_t cMultiStringEditor::WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    if (message == Platform::kMessageCommand)
    {
        const auto id = static_cast<int32_t>(wParam & 0xFFFF);
        const auto code = static_cast<int32_t>(wParam >> 16);
        const bool doubleClick = code == Platform::kListDoubleClick;
        // The lists act only on a double click; their other notifications fall through to the
        // base. OK and Cancel have ids of this class's own, so they are routed here and not left
        // to the base's test for kDialogOk and kDialogCancel.
        if (id == kToSelectedId || (id == kAvailableId && doubleClick))
            Move(m_Available, m_Selected);
        else if (id == kToAvailableId || (id == kSelectedId && doubleClick))
            Move(m_Selected, m_Available);
        else if (id == kOkId)
            OnOK();
        else if (id == kCancelId)
            OnCancel();
        else
            return cModalDialog::WindowProc(message, wParam, lParam);
        return 0;
    }
    const intptr_t answer = cModalDialog::WindowProc(message, wParam, lParam);
    // Before the controls exist there is nothing to lay out.
    if (message == Platform::kMessageSize && GetHandle() != Platform::kNoWindow && m_Selected.GetHandle() != Platform::kNoWindow)
        Relayout();
    return answer;
}
