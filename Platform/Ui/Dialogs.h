// Dialogs from templates: a DialogTemplate names a dialog's size (dialog units), font and controls;
// DialogWindow makes a window of it with one child per control, DialogBar makes a docking bar of it (a
// control bar whose face is the dialog). A control first stands as a plain child window with the
// template's id, text and place; DataExchange::Control binds a control object of the caller's to it (the
// object's window takes the plain one's id and place). UpdateData runs the owner's DoDataExchange, to
// the controls or back from them. ModalDialog runs a dialog modally through the installed modal host (the
// one modal loop: a drawn desktop's nested frames until the dialog ends; headless, cancelled at once).
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Platform/Ui/ControlBars.h"
#include "Platform/Ui/Framework.h"
#include "Platform/Ui/Resources.h"

namespace Platform
{
// The template's client size in pixels.
UiPoint DialogSizeInPixels(const DialogTemplate& dialog);

class DataExchange
{
  public:
    DataExchange(WindowId dialog, bool saveAndValidate) : m_Dialog(dialog), m_Save(saveAndValidate) {}
    bool IsSaving() const { return m_Save; }
    WindowId GetDialog() const { return m_Dialog; }
    // Binds control to the dialog's child of that id, once: the plain child goes and control's window
    // takes its id, text and place (control made before keeps its own window). False when the dialog
    // has no child of that id and control has no window.
    bool Control(int32_t id, WindowObject& control);
    // The child's window text into value (saving) or value into the child. False without such a child.
    bool Text(int32_t id, std::string& value);
    // A number as text: written with six significant digits ("%.6g"); read back only when the whole
    // text (blanks aside) is a finite number, else the value stays and the exchange fails.
    bool Float(int32_t id, float& value);
    // A radio group from the button of that id: the index of the button checked (saving; -1 for none)
    // or the button of that index checked and the rest of its group unchecked.
    bool Radio(int32_t firstId, int32_t& index);
    // Whether every exchange so far found its control.
    bool IsComplete() const { return m_Complete; }

  private:
    WindowId m_Dialog;
    bool m_Save;
    bool m_Complete = true;
};

// The dialog's child of that id, kNoWindow for none.
WindowId FindDialogItem(WindowId dialog, int32_t id);

class DialogWindow : public WindowObject
{
  public:
    // The dialog's window (a child of parent when the template says kStyleChild, else a top-level popup)
    // with its controls, its caption the template's. False when the desktop refuses a window.
    bool CreateDialog(const DialogTemplate& dialog, WindowId parent, int32_t templateId = 0);
    // DoDataExchange towards the controls (false) or from them (true); false when an exchange failed.
    bool UpdateData(bool saveAndValidate = true);
    WindowId GetDialogItem(int32_t id) const { return FindDialogItem(GetHandle(), id); }
    int32_t GetTemplateId() const { return m_TemplateId; }

  protected:
    virtual void DoDataExchange(DataExchange&) {}

  private:
    int32_t m_TemplateId = 0;
};

constexpr int32_t kDialogOk = 1;
constexpr int32_t kDialogCancel = 2;

// A dialog run modally: RunModal makes the window of its template without a parent in the middle of the
// screen, fills its controls (OnInitDialog), then asks the modal host to work it until EndDialog. The buttons 1 (OK) and 2 (Cancel),
// Return and Escape end it through OnOK and OnCancel.
class ModalDialog : public DialogWindow
{
  public:
    // kDialogOk or kDialogCancel (also when the window cannot be made or the host leaves it open).
    int32_t RunModal(const DialogTemplate& layout, int32_t templateId);
    void EndDialog(int32_t result);
    bool IsRunning() const { return m_Running; }

    intptr_t WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam) override;
    bool PreTranslateMessage(QueuedMessage& message) override;

  protected:
    // The controls from the fields; the focus to the first enabled control.
    virtual bool OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel() { EndDialog(kDialogCancel); }

  private:
    bool m_Running = false;
    int32_t m_Result = kDialogCancel;
};

// Tests' hands: what works an open dialog in place of the modal host; returns the hands it replaces
// (empty: the modal host works it).
using ModalDialogRunner = std::function<void(ModalDialog& dialog)>;
ModalDialogRunner SetModalDialogRunner(ModalDialogRunner runner);

// A control bar whose face is a dialog: docked, its size is the dialog's along either side.
class DialogBar : public ControlBar
{
  public:
    static const MessageMapBase* ThisMessageMap();
    const MessageMapBase* GetMessageMap() const override { return ThisMessageMap(); }

    // The bar (hidden until placed) and the dialog's controls on it. False when a window is refused.
    bool CreateDialogBar(WindowId parent, const DialogTemplate& dialog, uint32_t barStyle, int32_t id);
    bool UpdateData(bool saveAndValidate = true);
    WindowId GetDialogItem(int32_t id) const { return FindDialogItem(GetHandle(), id); }
    UiPoint GetFixedSize(bool horizontal) const override;

  protected:
    virtual void DoDataExchange(DataExchange&) {}
    // After every size change of the bar's window, floating or docked.
    virtual void OnSizedOrDocked(int32_t width, int32_t height, bool floating) { (void)width, (void)height, (void)floating; }
};
} // namespace Platform
