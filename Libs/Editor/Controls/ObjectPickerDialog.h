// The editor's picker of entries of an object-list tree: a copy of the tree's texts (the pane's root
// folder too, expanded), of which the selected leaves are the choice; folders are never chosen. A double
// click ends it with the first selected leaf in tree order; Return ends it with the choice, Escape and the
// close box without one. Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Editor/Controls/ModalDialog.h"
#include "Libs/Runtime/String.h"
#include "Platform/Ui/TreeControl.h"

class cObjectPickerDialog : public cModalDialog, public Platform::TreeControlListener
{
public:
    static constexpr int32_t kTemplateId = 140;
    static constexpr int32_t kTreeId = 1100;

    // 186 x 207 units, the tree inside at 7, 7, 172 x 193.
    static const Platform::DialogTemplate& GetTemplate();

    // Shows the source's entries under the title; true when it ended with OK and a choice. With multiple
    // the choice is every selected leaf ("|" between them), else the first.
    bool ShowPicker(const cString& title, const Platform::TreeControl& source, bool multiple);
    const cString& GetResult() const { return m_Result; }
    // The copy while the dialog runs.
    Platform::TreeControl& GetTree() { return m_Tree; }

    intptr_t WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam) override;
    void OnTreeDoubleClick(Platform::TreeControl& tree, Platform::UiPoint point) override;

protected:
    bool OnInitDialog() override;

private:
    void CopyChildren(Platform::TreeItem from, Platform::TreeItem to);
    // The first selected leaf under the item, depth first; false for none.
    bool FindSingle(Platform::TreeItem item);
    void FindMultiple(Platform::TreeItem item);

    Platform::TreeControl m_Tree;
    cString m_Title;
    const Platform::TreeControl* m_Source = nullptr;
    cString m_Result;
    bool m_Multiple = false;
};
