// A dialog run modally: RunModal makes the window of its template without a parent, fills its controls
// (OnInitDialog), then hands it to the installed runner, which works it as a person would until
// EndDialog. The buttons 1 (OK) and 2 (Cancel), Return and Escape end it through OnOK and OnCancel. The
// runner a test installs drives the window through the desktop's mouse and keys; without one the dialog
// is cancelled at once, as the headless modal host cancels every dialog. Main thread only.
#pragma once

#include <cstdint>
#include <functional>

#include "Platform/Ui/Dialogs.h"

constexpr int32_t kDialogOk = 1;
constexpr int32_t kDialogCancel = 2;

class cModalDialog : public Platform::DialogWindow
{
public:
    // kDialogOk or kDialogCancel (also when the window cannot be made or the runner leaves it open).
    int32_t RunModal(const Platform::DialogTemplate& layout, int32_t templateId);
    void EndDialog(int32_t result);
    bool IsRunning() const { return m_Running; }

    intptr_t WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam) override;
    bool PreTranslateMessage(Platform::QueuedMessage& message) override;

protected:
    // The controls from the fields; the focus to the first enabled control.
    virtual bool OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel() { EndDialog(kDialogCancel); }

private:
    bool m_Running = false;
    int32_t m_Result = kDialogCancel;
};

// What works an open dialog; returns the one it replaces (empty: the headless default).
using ModalDialogRunner = std::function<void(cModalDialog& dialog)>;
ModalDialogRunner SetModalDialogRunner(ModalDialogRunner runner);
