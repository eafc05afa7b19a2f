/*
 * Answers the editor attributes' requests for input by running a modal dialog and copying its
 * result out. The methods with an output write it only when the user accepts and return false
 * otherwise, so a caller's value survives a cancel. The template picker needs the editor panes,
 * which it looks up through a stored function at each call.
 */
#include "Libs/Editor/Properties/EditorAttributeDialogs.h"

#include <string>

#include "Libs/Editor/Controls/MultiStringEditor.h"
#include "Libs/Editor/Controls/ObjectPickerDialog.h"
#include "Libs/Editor/Frame/EditorFrame.h"
#include "Libs/Editor/ObjectLists/EditorPanes.h"
#include "Libs/Editor/ObjectLists/ObjectListBar.h"
#include "Platform/Ui/ModalHost.h"

namespace
{
std::string Text(const cString& text)
{
    // The explicit length keeps a zero character inside the text from cutting it short.
    return std::string(text.GetText(), size_t(text.GetLength()));
}

cString FromText(const std::string& text)
{
    return cString(text.c_str(), int32_t(text.size()));
}

// 0x00RRGGBB and the dialog's 0x00BBGGRR are each other's byte mirror.
uint32_t SwapRedBlue(uint32_t colour)
{
    // For example 0x00FF8000 becomes 0x000080FF: red moves to the low byte, green stays, and the
    // top byte is dropped.
    return ((colour & 0xFFu) << 16) | (colour & 0xFF00u) | ((colour >> 16) & 0xFFu);
}
} // namespace

cEditorAttributeDialogs::cEditorAttributeDialogs()
    : m_Panes([]() -> cEditorPanes* {
          // This runs at each PickTemplate and not at construction, so the dialogs can be
          // installed before the frame has its panes.
          auto* frame = dynamic_cast<cEditorFrame*>(GetEditorFrameBase());
          return frame != nullptr ? frame->GetPanes() : nullptr;
      })
{
}

bool cEditorAttributeDialogs::ChooseFile(const cString& filter, const cString& extension, cString& path)
{
    std::string chosen;
    if (!Platform::ChooseFile(false, Platform::kNoWindow, "", Text(filter), Text(extension), chosen))
        return false;
    path = FromText(chosen);
    return true;
}

bool cEditorAttributeDialogs::ChooseFolder(const cString& title, cString& path)
{
    std::string chosen;
    if (!Platform::ChooseFolder(Platform::kNoWindow, Text(title), chosen))
        return false;
    path = FromText(chosen);
    return true;
}

bool cEditorAttributeDialogs::ChooseColor(uint32_t& rgb)
{
    uint32_t colour = SwapRedBlue(rgb & 0x00FFFFFFu);
    if (!Platform::ChooseColour(Platform::kNoWindow, colour))
        return false;
    // The top byte of rgb is zero after an accepted choice; a caller that keeps alpha there must
    // put it back.
    rgb = SwapRedBlue(colour);
    return true;
}

bool cEditorAttributeDialogs::AskYesNo(const cString& text, const cString& caption)
{
    return Platform::ShowMessageBox(Platform::kNoWindow, Text(text), Text(caption), Platform::kBoxYesNo) ==
           Platform::kAnswerYes;
}

bool cEditorAttributeDialogs::PickTemplate(const cString& title, bool multiple, cString& result)
{
    // The function may be empty, and calling an empty std::function would throw.
    cEditorPanes* panes = m_Panes ? m_Panes() : nullptr;
    if (panes == nullptr || panes->GetTemplates().GetBar() == nullptr)
        return false;
    cEntityBaseEditor& templates = panes->GetTemplates();
    if (!templates.IsFilled())
        templates.Fill();
    cObjectPickerDialog picker;
    if (!picker.ShowPicker(title, templates.GetBar()->GetTree(), multiple))
        return false;
    result = picker.GetResult();
    return true;
}

bool cEditorAttributeDialogs::EditNameSet(const cString& offered, const cString& chosen, cString& result)
{
    cMultiStringEditor editor;
    editor.SetLists(offered, chosen);
    if (editor.DoModal() != kDialogOk)
        return false;
    result = editor.GetResult();
    return true;
}

void InstallEditorAttributeDialogs()
{
    // Being static, the object outlives the call, so the installed pointer stays valid; a second
    // call installs the same object.
    static cEditorAttributeDialogs dialogs;
    SetEditorDialogs(&dialogs);
}
