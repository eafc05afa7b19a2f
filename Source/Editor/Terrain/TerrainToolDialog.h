// A terrain tool's or brush's dialog window as the tool sees it (Window: ITerrainToolWindow or an
// interface built on it): made hidden on the first need, shown and hidden, its placement and
// visibility in the application's profile under the dialog's own name. Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Editor/Properties/EditorDialog.h"
#include "Platform/Ui/Framework.h"
#include "Platform/Ui/WindowTypes.h"

template <class Window>
class tTerrainToolDialog : public cEditorDialog, public Window
{
public:
    // The hidden window; false when the desktop refuses a window.
    virtual bool Create() = 0;

    void Show() override
    {
        if (Create())
            ShowWindow(Platform::kShowNormal);
    }
    void Hide() override
    {
        if (GetHandle() != Platform::kNoWindow)
            ShowWindow(Platform::kShowHide);
    }
    void SaveState() override
    {
        Platform::Application* application = Platform::GetApplication();
        if (application != nullptr && GetHandle() != Platform::kNoWindow)
            cEditorDialog::SaveState(application->GetProfile());
    }
    void LoadState() override
    {
        Platform::Application* application = Platform::GetApplication();
        if (application != nullptr && Create())
            cEditorDialog::LoadState(application->GetProfile());
    }
    using cEditorDialog::LoadState;
    using cEditorDialog::SaveState;

protected:
    explicit tTerrainToolDialog(int32_t templateId) : cEditorDialog(templateId) {}
};
