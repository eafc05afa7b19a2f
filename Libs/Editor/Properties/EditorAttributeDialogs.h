// The dialogs behind the editor attributes' Edit (Libs/Objects/EditorAttributes.h): the platform's open-file,
// folder and colour dialogs and message box, the object picker over the editor frame's template pane and
// the multi-string editor, all run modally without an owner. InstallEditorAttributeDialogs puts them in
// place for the whole run. Main thread only.
#pragma once

#include <functional>
#include <utility>

#include "Libs/Objects/EditorAttributes.h"

class cEditorPanes;

class cEditorAttributeDialogs : public cEditorDialogsSeam
{
public:
    // The panes of the editor frame singleton (made as GetEditorFrameBase makes it), or the ones given.
    cEditorAttributeDialogs();
    explicit cEditorAttributeDialogs(std::function<cEditorPanes*()> panes) : m_Panes(std::move(panes)) {}

    bool ChooseFile(const cString& filter, const cString& extension, cString& path) override;
    bool ChooseFolder(const cString& title, cString& path) override;
    bool ChooseColor(uint32_t& rgb) override;
    bool AskYesNo(const cString& text, const cString& caption) override;
    // The template pane is filled first when it was never shown, so the picker has its names.
    bool PickTemplate(const cString& title, bool multiple, cString& result) override;
    bool EditNameSet(const cString& offered, const cString& chosen, cString& result) override;

private:
    std::function<cEditorPanes*()> m_Panes;
};

void InstallEditorAttributeDialogs();
