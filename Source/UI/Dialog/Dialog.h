// cDialog: the base of every full screen and dialog of the game. A dialog is bound once, by name, to the
// interface screen of that name and acts only through the handlers it attaches to that screen, its widgets
// and its keyboard shortcuts; the handlers belong to the screen's event lists, not to the dialog. A name the
// layout lacks (screen, widget or shortcut) is reported once and its step is skipped, so a cut layout costs
// a feature, never the game. Dialogs are made by the screen registry and live as long as the interface.
// Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Interface/VitrelParts.h"
#include "Libs/Interface/VitrelScreen.h"
#include "Libs/Objects/Event.h"
#include "Libs/Objects/ReferencedObject.h"
#include "Libs/Runtime/String.h"

class cVitrel;
class cVitrelWidget;

// The events the screens react to: screen shown (25), shown with its widgets (26), left (27), per frame
// before (23) and after (24) drawing, a widget's left press (11) and value change (33), a shortcut (19).
enum eDialogEvent : int32_t
{
    kDialogLeftPressed = 11,
    kDialogShortcut = 19,
    kDialogBeforeDraw = 23,
    kDialogAfterDraw = 24,
    kDialogShown = 25,
    kDialogShownWithWidgets = 26,
    kDialogLeft = 27,
    kDialogValueChanged = 33,
};

class cDialog : public cReferencedObject
{
public:
    QV_DECLARE_DESCRIPTOR(cDialog)

    explicit cDialog(const cString& name);
    ~cDialog() override;
    cDialog(const cDialog&) = delete;
    cDialog& operator=(const cDialog&) = delete;

    const cString& GetScreenName() const { return m_ScreenName; }
    // Null when no loaded screen bears the name.
    cVitrelScreen* GetScreen() const { return m_Screen; }
    bool IsShown() const { return m_Screen != nullptr && m_Screen->IsActive(); }

    // The handler of screens that only close: leaves the dialog's own screen.
    void CloseDialog();
    // Screen-left handler: every visible widget of the screen hears that its screen is left.
    void NotifyWidgetsOfLeave();
    // The standard switch: the own screen is left first, so its 27 runs before the target's 25.
    void SwitchTo(const char* screen);
    // The interface screens found by name (a missing one reported once, nothing done).
    static void ShowScreen(const char* screen);
    static void HideScreen(const char* screen);
    static cVitrelScreen* FindScreen(const char* screen);

    // A widget of the dialog's screen; a missing one is reported once.
    cVitrelWidget* FindWidget(const char* widget) const;
    void ShowWidget(const char* widget, bool shown) const;

    // The screen's handler of the event: it replaces the one the screen had.
    template <auto Member>
    void AddScreenHandler(int32_t event)
    {
        if (m_Screen != nullptr)
            m_Screen->AddEventHandler(event, MakeCallBack<Member>());
    }
    // Appended to the widget's handlers: every handler of one event is called, in the order attached.
    template <auto Member>
    void AddWidgetHandler(const char* widget, int32_t event)
    {
        AppendTo(widget, event, MakeCallBack<Member>());
    }
    // One member serving several widgets, told apart by the value.
    template <auto Member>
    void AddWidgetHandler(const char* widget, int32_t event, uint32_t value)
    {
        AppendTo(widget, event, new cEvent::cCallBackDWord(this, cEvent::Function<Member>(), value));
    }
    // On every shortcut of the name, the handler of the event replaces the one it had.
    template <auto Member>
    void AddShortcutHandler(const char* shortcut, int32_t event = kDialogShortcut)
    {
        AttachToShortcuts(shortcut, event, [this] { return MakeCallBack<Member>(); });
    }
    // Every shortcut of the name loses its handlers. They are only marked while their list fires (a key
    // closing a window removes the handler that runs), and deleted once the firing is over.
    void RemoveShortcutHandlers(const char* shortcut);

private:
    template <auto Member>
    cEvent::cCallBack* MakeCallBack()
    {
        return new cEvent::cCallBackVoid(this, cEvent::Function<Member>());
    }
    void AppendTo(const char* widget, int32_t event, cEvent::cCallBack* callback);
    void AttachToShortcuts(const char* shortcut, int32_t event, const cVitrelShortcutTable::tHandlerMaker& make);

    cString m_ScreenName;
    cVitrel* m_Root = nullptr;
    cVitrelScreen* m_Screen = nullptr;
};

// Reported once per name: a dialog's name that no loaded screen, widget or shortcut bears.
void ReportMissingDialogName(const cString& what);

class cVitrelImage;
// The picture file as the image's picture, made as the layout's own pictures are (a texture given alone to
// the image's own sprite is not drawn in this build).
void ShowPictureFile(cVitrelImage* image, const cString& file);

class cVitrelWidget;
// For a list of rows in one text widget whose pictures stand beside them: the lines the text fills so far
// in the widget (shown in it to be measured; 0 for no text or no text widget), the text then given the
// line break its next row starts after.
int32_t StartTextRow(cVitrelWidget* widget, cString& text);
