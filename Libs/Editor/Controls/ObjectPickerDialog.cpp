/*
 * Shows a temporary copy of another tree and reports the texts of the selected leaves. ShowPicker
 * lends the source tree to the dialog for one run, and OnInitDialog creates the tree control and
 * copies the texts into it. The choice is collected either by a double click or, if m_Result is
 * still empty, when the window is destroyed, which happens inside RunModal and so before
 * ShowPicker looks at the result.
 */
#include "Libs/Editor/Controls/ObjectPickerDialog.h"

#include "Platform/Ui/Resources.h"

const Platform::DialogTemplate& cObjectPickerDialog::GetTemplate()
{
    static const Platform::DialogTemplate layout = [] {
        Platform::DialogTemplate made;
        made.style = Platform::kStylePopup | Platform::kStyleCaption | Platform::kStyleSystemMenu | Platform::kStyleVisible;
        made.rect = {0, 0, 186, 207};
        made.caption = "";
        made.fontName = "MS Sans Serif";
        made.fontPoints = 8;
        return made;
    }();
    return layout;
}

bool cObjectPickerDialog::ShowPicker(const cString& title, const Platform::TreeControl& source, bool multiple)
{
    m_Title = title;
    m_Source = &source;
    // Must be empty at the start, because WindowProc collects a choice only into an empty result.
    m_Result = cString();
    m_Multiple = multiple;
    const int32_t answer = RunModal(GetTemplate(), kTemplateId);
    m_Source = nullptr;
    // Both tests are needed: a cancelled run may have collected a choice while closing, and an OK
    // may come with no leaf selected.
    return answer == kDialogOk && !m_Result.IsEmpty();
}

bool cObjectPickerDialog::OnInitDialog()
{
    if (!cModalDialog::OnInitDialog())
        return false;
    SetWindowText(m_Title.GetText());
    // The rectangle takes edges, not sizes: 7 + 172 and 7 + 193 put right and bottom at 179 and
    // 200.
    if (!m_Tree.CreateControl(GetHandle(), Platform::DialogUnitsToPixels({7, 7, 7 + 172, 7 + 193}), kTreeId,
                              Platform::kTreeHasButtons | Platform::kTreeHasLines | Platform::kTreeShowSelAlways))
        return false;
    m_Tree.SetListener(this);
    // The dialog is used again: a copy from an earlier run would stand beside the new one.
    m_Tree.DeleteAllItems();
    if (m_Source != nullptr)
        CopyChildren(Platform::kTreeRootItem, Platform::kTreeRootItem);
    m_Tree.Expand(m_Tree.GetRootItem(), Platform::TreeExpand::Expand);
    // The base looked for a control to focus before the tree existed, so the focus is set here.
    Platform::GetDesktop().SetFocus(m_Tree.GetHandle());
    return true;
}

void cObjectPickerDialog::CopyChildren(Platform::TreeItem from, Platform::TreeItem to)
{
    // Only texts are copied, so leaves of the same name in different folders give the same result.
    for (const Platform::TreeItem child : m_Source->GetChildItems(from))
        CopyChildren(child, m_Tree.InsertItem(to, m_Source->GetItemText(child)));
}

bool cObjectPickerDialog::FindSingle(Platform::TreeItem item)
{
    for (const Platform::TreeItem child : m_Tree.GetChildItems(item))
    {
        // No child means a leaf. A selected folder is passed over, but its contents are still
        // searched.
        if (m_Tree.GetChildItem(child) == 0)
        {
            if (m_Tree.IsSelected(child))
            {
                m_Result = cString(m_Tree.GetItemText(child).c_str());
                return true;
            }
        }
        else if (FindSingle(child))
            return true;
    }
    return false;
}

void cObjectPickerDialog::FindMultiple(Platform::TreeItem item)
{
    for (const Platform::TreeItem child : m_Tree.GetChildItems(item))
    {
        if (m_Tree.GetChildItem(child) != 0)
            FindMultiple(child);
        else if (m_Tree.IsSelected(child))
            m_Result += (m_Result.IsEmpty() ? "" : "|") + cString(m_Tree.GetItemText(child).c_str());
    }
}

void cObjectPickerDialog::OnTreeDoubleClick(Platform::TreeControl&, Platform::UiPoint)
{
    // A double click takes one leaf even when several may be chosen. With no leaf selected, as on
    // a folder, the dialog stays open.
    m_Result = cString();
    if (FindSingle(Platform::kTreeRootItem))
        EndDialog(kDialogOk);
}

intptr_t cObjectPickerDialog::WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    // However it ends, the choice is taken before the tree goes.
    if (message == Platform::kMessageDestroy && m_Result.IsEmpty() && m_Tree.GetHandle() != Platform::kNoWindow)
    {
        if (m_Multiple)
            FindMultiple(Platform::kTreeRootItem);
        else
            FindSingle(Platform::kTreeRootItem);
    }
    return cModalDialog::WindowProc(message, wParam, lParam);
}
