/*
 * Runs a dialog as one blocking call: RunModal creates the window, lets OnInitDialog prepare it,
 * hands control to the installed runner and destroys the window before it returns. m_Running marks
 * the span in which EndDialog has an effect; buttons and keys finish the dialog by way of OnOK,
 * OnCancel and EndDialog. The runner sits in one slot that all dialogs share.
 */
#include "Libs/Editor/Controls/ModalDialog.h"

#include <utility>

#include "Platform/Ui/Controls.h"
#include "Platform/Ui/Desktop.h"

namespace
{
constexpr uint32_t kModalDialogKeyReturn = 0x0D;

// A function-local static is built on first use, so a runner can be installed even while other
// statics are being initialised.
ModalDialogRunner& ModalDialogRunnerSlot()
{
    static ModalDialogRunner runner;
    return runner;
}
} // namespace

// Hands back the runner it replaces, so that the caller can reinstate it later.
ModalDialogRunner SetModalDialogRunner(ModalDialogRunner runner)
{
    return std::exchange(ModalDialogRunnerSlot(), std::move(runner));
}

int32_t cModalDialog::RunModal(const Platform::DialogTemplate& layout, int32_t templateId)
{
    m_Result = kDialogCancel;
    if (!CreateDialog(layout, Platform::kNoWindow, templateId))
    {
        DestroyWindow();
        return kDialogCancel;
    }
    m_Running = true;
    if (!OnInitDialog())
        m_Running = false;
    // The runner may itself open a nested dialog; take a copy so that it can replace the slot.
    if (m_Running)
    {
        const ModalDialogRunner runner = ModalDialogRunnerSlot();
        if (runner)
            runner(*this);
    }
    // Still running here means that the runner came back, or none was installed, without
    // EndDialog; that counts as a cancel.
    const int32_t result = m_Running ? kDialogCancel : m_Result;
    m_Running = false;
    DestroyWindow();
    return result;
}

void cModalDialog::EndDialog(int32_t result)
{
    // The first call wins: with m_Running cleared, a later one cannot change the result.
    if (!m_Running)
        return;
    m_Result = result;
    m_Running = false;
}

bool cModalDialog::OnInitDialog()
{
    // A failed exchange makes RunModal skip the runner and return kDialogCancel.
    if (!UpdateData(false))
        return false;
    Platform::Desktop& desktop = Platform::GetDesktop();
    for (Platform::WindowId child : desktop.GetChildren(GetHandle()))
    {
        // Texts and buttons take no focus here; the first field or list does.
        Platform::WindowObject* control = Platform::WindowObject::FromHandle(child);
        if (control != nullptr && desktop.IsEnabled(child) && dynamic_cast<Platform::StaticControl*>(control) == nullptr &&
            dynamic_cast<Platform::ButtonControl*>(control) == nullptr)
        {
            desktop.SetFocus(child);
            break;
        }
    }
    return true;
}

void cModalDialog::OnOK()
{
    if (UpdateData(true))
        EndDialog(kDialogOk);
}

intptr_t cModalDialog::WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    // The high 16 bits of wParam hold the notification code, the low 16 the control's id.
    if (message == Platform::kMessageCommand && (wParam >> 16) == uint32_t(Platform::kButtonClicked))
    {
        const uint32_t id = uint32_t(wParam & 0xFFFF);
        if (id == uint32_t(kDialogOk))
        {
            OnOK();
            return 0;
        }
        if (id == uint32_t(kDialogCancel))
        {
            OnCancel();
            return 0;
        }
    }
    return Platform::DialogWindow::WindowProc(message, wParam, lParam);
}

bool cModalDialog::PreTranslateMessage(Platform::QueuedMessage& message)
{
    if (!m_Running || message.message != Platform::kMessageKeyDown)
        return false;
    if (message.wParam == Platform::kVirtualKeyEscape)
    {
        OnCancel();
        return true;
    }
    // OnOK is virtual, so Return also runs a derived dialog's own version.
    if (message.wParam == kModalDialogKeyReturn)
    {
        OnOK();
        return true;
    }
    return false;
}
