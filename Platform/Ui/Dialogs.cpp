/*
 * Turns dialog templates into windows and moves values between their controls and the owner's
 * fields. CreateDialog and CreateDialogBar make the outer window first and then a plain child for
 * each control. UpdateData lends a DataExchange to DoDataExchange, which finds children by id and
 * remembers a failure in one flag, the result of UpdateData. RunModal joins these steps: make,
 * centre, fill, work, destroy. EndDialog just stores a result and clears m_Running; the window
 * itself goes at the end of RunModal.
 */
#include "Platform/Ui/Dialogs.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

#include "Platform/Ui/Controls.h"
#include "Platform/Ui/Desktop.h"
#include "Platform/Ui/MessageMap.h"
#include "Platform/Ui/ModalHost.h"

namespace Platform
{
UiPoint DialogSizeInPixels(const DialogTemplate& dialog)
{
    const UiRect rect = DialogUnitsToPixels(dialog.rect);
    return {rect.Width(), rect.Height()};
}

WindowId FindDialogItem(WindowId dialog, int32_t id)
{
    if (dialog == kNoWindow)
        return kNoWindow;
    Desktop& desktop = GetDesktop();
    for (WindowId child : desktop.GetChildren(dialog))
        if (desktop.GetChildId(child) == id)
            return child;
    return kNoWindow;
}

namespace
{
bool CreateDialogControls(WindowId dialog, const DialogTemplate& layout)
{
    for (const DialogControlTemplate& control : layout.controls)
    {
        WindowCreation creation;
        creation.text = control.text;
        // The template's child and popup bits are masked out, then child and visible are added, so
        // a control is a visible child whatever its template says.
        creation.style = kStyleChild | kStyleVisible | (control.style & ~(kStyleChild | kStylePopup));
        creation.parent = dialog;
        creation.id = control.id;
        creation.rect = DialogUnitsToPixels(control.rect);
        if (GetDesktop().CreateWindow(creation) == kNoWindow)
            return false;
    }
    return true;
}
} // namespace

bool DataExchange::Control(int32_t id, WindowObject& control)
{
    // DoDataExchange runs at every UpdateData, so a control bound on an earlier run comes here
    // again and must keep its window.
    if (control.GetHandle() != kNoWindow)
        return true;
    Desktop& desktop = GetDesktop();
    const WindowId plain = FindDialogItem(m_Dialog, id);
    if (plain == kNoWindow)
    {
        m_Complete = false;
        return false;
    }
    UiRect screen;
    desktop.GetWindowRect(plain, screen);
    // A child's rectangle is relative to the dialog's client area, while GetWindowRect speaks in
    // screen coordinates. With the client corner at 100,200, a child at 130,250 sized 80 by 20 is
    // made again at 30,50 to 110,70.
    const UiPoint corner = desktop.ScreenToClient(m_Dialog, {screen.left, screen.top});
    WindowCreation creation;
    creation.className = kFrameworkWindowClass;
    creation.text = desktop.GetWindowText(plain);
    creation.style = desktop.GetStyle(plain);
    creation.parent = m_Dialog;
    creation.id = id;
    creation.rect = {corner.x, corner.y, corner.x + screen.Width(), corner.y + screen.Height()};
    // Text, style and place have been read by now; the plain child goes before its successor
    // comes, so that the id does not name two children.
    desktop.DestroyWindow(plain);
    if (!control.Create(creation))
    {
        m_Complete = false;
        return false;
    }
    return true;
}

bool DataExchange::Text(int32_t id, std::string& value)
{
    const WindowId child = FindDialogItem(m_Dialog, id);
    if (child == kNoWindow)
    {
        m_Complete = false;
        return false;
    }
    if (m_Save)
        value = GetDesktop().GetWindowText(child);
    else
        GetDesktop().SetWindowText(child, value);
    return true;
}

namespace
{
bool ParseDialogFloat(std::string_view text, float& value)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    // std::from_chars takes no leading plus, so one is dropped: +1.5 reads as 1.5. In +-1.5 the
    // plus stays and makes the parse fail, where dropping it would read -1.5.
    if (text.size() > 1 && text.front() == '+' && text[1] != '-')
        text.remove_prefix(1);
    float read = 0.0f;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), read);
    // The end check refuses trailing text, as in 1.5m, and isfinite refuses inf and nan, which
    // from_chars itself accepts. value is touched only after all this passes.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(read))
        return false;
    value = read;
    return true;
}
} // namespace

bool DataExchange::Float(int32_t id, float& value)
{
    const WindowId child = FindDialogItem(m_Dialog, id);
    if (child == kNoWindow)
    {
        m_Complete = false;
        return false;
    }
    if (!m_Save)
    {
        char text[64];
        // 0.1f shows as 0.1, not as the longer digits of its double value. Numbers with more
        // digits are rounded: 1234567 shows as 1.23457e+06 and is read back as 1234570.
        std::snprintf(text, sizeof(text), "%.6g", double(value));
        GetDesktop().SetWindowText(child, text);
        return true;
    }
    if (!ParseDialogFloat(GetDesktop().GetWindowText(child), value))
    {
        m_Complete = false;
        return false;
    }
    return true;
}

bool DataExchange::Radio(int32_t firstId, int32_t& index)
{
    if (m_Save)
    {
        // No button checked gives -1 and still counts as a complete exchange.
        index = GetCheckedRadio(m_Dialog, firstId);
        return true;
    }
    if (!SetCheckedRadio(m_Dialog, firstId, index))
    {
        m_Complete = false;
        return false;
    }
    return true;
}

bool DialogWindow::CreateDialog(const DialogTemplate& dialog, WindowId parent, int32_t templateId)
{
    const bool child = (dialog.style & kStyleChild) != 0 && parent != kNoWindow;
    const UiPoint size = DialogSizeInPixels(dialog);
    WindowCreation creation;
    creation.className = kFrameworkWindowClass;
    creation.text = dialog.caption;
    // The bit that contradicts the chosen kind is removed: popup for a child, child for a
    // top-level window, which is also what a child template without a parent becomes.
    creation.style = dialog.style & ~(child ? kStylePopup : kStyleChild);
    creation.parent = child ? parent : kNoWindow;
    creation.rect = {0, 0, size.x, size.y};
    if (!Create(creation))
        return false;
    // The template's size is the client area's: the frame and caption its style gives come around it.
    Desktop& desktop = GetDesktop();
    UiRect outer;
    UiRect client;
    // What the frame takes is outer minus client, and it is added to the wanted size. A window
    // made at 200 by 100 whose client came out 194 by 75 becomes 206 by 125.
    if (desktop.GetWindowRect(GetHandle(), outer) && desktop.GetClientRect(GetHandle(), client) &&
        (client.Width() != size.x || client.Height() != size.y))
        desktop.SetWindowPosition(GetHandle(), kNoWindow, 0, 0, size.x + outer.Width() - client.Width(),
                                  size.y + outer.Height() - client.Height(),
                                  kPlaceNoMove | kPlaceNoZOrder | kPlaceNoActivate);
    m_TemplateId = templateId;
    // A refused control returns false with the window still standing; RunModal destroys it in that
    // case.
    return CreateDialogControls(GetHandle(), dialog);
}

bool DialogWindow::UpdateData(bool saveAndValidate)
{
    DataExchange exchange(GetHandle(), saveAndValidate);
    // A failed exchange sets the flag but does not by itself stop DoDataExchange, so some fields
    // may already have changed when this returns false.
    DoDataExchange(exchange);
    return exchange.IsComplete();
}

namespace
{
constexpr uint32_t kModalDialogKeyReturn = 0x0D;

ModalDialogRunner& ModalDialogRunnerSlot()
{
    static ModalDialogRunner runner;
    return runner;
}
} // namespace

ModalDialogRunner SetModalDialogRunner(ModalDialogRunner runner)
{
    return std::exchange(ModalDialogRunnerSlot(), std::move(runner));
}

int32_t ModalDialog::RunModal(const DialogTemplate& layout, int32_t templateId)
{
    m_Result = kDialogCancel;
    if (!CreateDialog(layout, kNoWindow, templateId))
    {
        DestroyWindow();
        return kDialogCancel;
    }
    // In the middle of the screen, as a person expects a question to come.
    Desktop& desktop = GetDesktop();
    UiRect outer;
    if (desktop.GetWindowRect(GetHandle(), outer))
        desktop.SetWindowPosition(GetHandle(), kNoWindow,
                                  (desktop.GetSystemMetric(kMetricScreenWidth) - outer.Width()) / 2,
                                  (desktop.GetSystemMetric(kMetricScreenHeight) - outer.Height()) / 2, 0, 0,
                                  kPlaceNoSize | kPlaceNoZOrder | kPlaceNoActivate);
    // Set before OnInitDialog because EndDialog does nothing while it is false; an override may
    // then end the dialog with a result of its own before it is worked.
    m_Running = true;
    if (!OnInitDialog())
        m_Running = false;
    if (m_Running)
    {
        // The hands may open a nested dialog; a copy lets them replace the slot meanwhile.
        if (const ModalDialogRunner runner = ModalDialogRunnerSlot())
            runner(*this);
        else
        {
            // The other windows take no press while it is open, as a dialog's owner is disabled under it.
            std::vector<WindowId> disabled;
            // Windows already disabled are left out of the list, so the loop below does not enable
            // them. With nested dialogs the inner one disables the outer and enables it again.
            for (WindowId window : desktop.GetChildren(kNoWindow))
                if (window != GetHandle() && desktop.IsVisible(window) && desktop.IsEnabled(window))
                {
                    desktop.SetStyle(window, desktop.GetStyle(window) | kStyleDisabled);
                    disabled.push_back(window);
                }
            ModalRequest request;
            request.kind = ModalKind::Dialog;
            request.owner = GetHandle();
            request.text = GetDesktop().GetWindowText(GetHandle());
            // EndDialog clears m_Running, and the host learns through this call that the dialog is
            // over.
            request.stillOpen = [this] { return m_Running; };
            GetModalHost().Answer(request);
            // A window may have been destroyed while the dialog ran, so each is looked up again
            // before its style is changed.
            for (WindowId window : disabled)
                if (desktop.IsWindow(window))
                    desktop.SetStyle(window, desktop.GetStyle(window) & ~kStyleDisabled);
        }
    }
    // Still running here means the runner or host came back without EndDialog, which counts as
    // cancelled.
    const int32_t result = m_Running ? kDialogCancel : m_Result;
    m_Running = false;
    DestroyWindow();
    return result;
}

void ModalDialog::EndDialog(int32_t result)
{
    // The first result stands: later calls are ignored until RunModal starts again.
    if (!m_Running)
        return;
    m_Result = result;
    m_Running = false;
}

bool ModalDialog::OnInitDialog()
{
    // Filling the controls can also bind control objects through DataExchange::Control, and the
    // focus search below passes over children that have no object.
    if (!UpdateData(false))
        return false;
    Desktop& desktop = GetDesktop();
    for (WindowId child : desktop.GetChildren(GetHandle()))
    {
        // Texts and buttons take no focus here; the first field or list does.
        WindowObject* control = WindowObject::FromHandle(child);
        if (control != nullptr && desktop.IsEnabled(child) && dynamic_cast<StaticControl*>(control) == nullptr &&
            dynamic_cast<ButtonControl*>(control) == nullptr)
        {
            desktop.SetFocus(child);
            break;
        }
    }
    return true;
}

void ModalDialog::OnOK()
{
    // Input that fails to read keeps the dialog open.
    if (UpdateData(true))
        EndDialog(kDialogOk);
}

intptr_t ModalDialog::WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    // A command's high word is the notification and its low 16 bits the control's id. Clicks on
    // the OK and Cancel ids end here; other commands go on to the base.
    if (message == kMessageCommand && (wParam >> 16) == uint32_t(kButtonClicked))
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
    return DialogWindow::WindowProc(message, wParam, lParam);
}

bool ModalDialog::PreTranslateMessage(QueuedMessage& message)
{
    if (!m_Running || message.message != kMessageKeyDown)
        return false;
    if (message.wParam == kVirtualKeyEscape)
    {
        OnCancel();
        return true;
    }
    if (message.wParam == kModalDialogKeyReturn)
    {
        OnOK();
        return true;
    }
    return false;
}

const MessageMapBase* DialogBar::ThisMessageMap()
{
    using Map = MessageMap<DialogBar>;
    static const Map map(ControlBar::ThisMessageMap(),
                         {
                             Map::Message(kMessageSize,
                                          [](DialogBar& self, const MessageArgs& m) {
                                              self.OnSizedOrDocked(m.Width(), m.Height(), self.IsFloating());
                                              return intptr_t(0);
                                          }),
                         });
    return &map;
}

bool DialogBar::CreateDialogBar(WindowId parent, const DialogTemplate& dialog, uint32_t barStyle, int32_t id)
{
    SetBarSize(DialogSizeInPixels(dialog));
    if (!CreateBar(parent, dialog.caption, barStyle, id))
        return false;
    return CreateDialogControls(GetHandle(), dialog);
}

bool DialogBar::UpdateData(bool saveAndValidate)
{
    DataExchange exchange(GetHandle(), saveAndValidate);
    DoDataExchange(exchange);
    return exchange.IsComplete();
}

// The argument is ignored: asking for the horizontal size each time gives the same width and
// height on left and right sites as on top and bottom.
UiPoint DialogBar::GetFixedSize(bool) const
{
    // A dialog keeps its face upright along every side.
    return ControlBar::GetFixedSize(true);
}
} // namespace Platform
