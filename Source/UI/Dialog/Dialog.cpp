/*
 * Finds screens, widgets and shortcuts by name and hangs a dialog's callbacks on them. The
 * constructor keeps the root and the screen it found, and the members work on that screen, while
 * the static FindScreen, ShowScreen and HideScreen ask the current root afresh. FindScreen and
 * FindWidget give null for a name they cannot find, which the callers here take as nothing to do.
 * The destructor takes the callbacks out again, provided the same root still stands.
 */
#include "Source/UI/Dialog/Dialog.h"

#include "Libs/Interface/Vitrel.h"
#include "Libs/Interface/VitrelImage.h"
#include "Libs/Interface/VitrelText.h"
#include "Libs/Interface/VitrelWidget.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Source/Game/Game/GameInterface.h"
#include "Source/UI/InterfaceLookup.h"

QV_DEFINE_DESCRIPTOR(cDialog, cReferencedObject, NotCreatable)

namespace
{
cString QuotedDialogName(const char* what, const cString& name)
{
    return cString(what) + " \"" + name + "\"";
}



// The handlers that call this dialog are withdrawn from a list (marked while it fires).
void WithdrawDialogHandlers(cEventListenerList& list, const cObject* dialog)
{
    for (int32_t i = 0; i < list.GetCount(); ++i)
        if (cEventListener* entry = list.GetAt(i); entry->GetCallback() != nullptr && entry->GetCallback()->GetTarget() == dialog)
            entry->Remove();
    // The purge waits until the loop is over, as taking entries out would shift the indexes it
    // counts by.
    list.PurgeRemovedEntries();
}
} // namespace

void ReportMissingDialogName(const cString& what) { ReportMissingInterfaceName(what); }

void ShowPictureFile(cVitrelImage* image, const cString& file)
{
    if (image != nullptr)
        image->SetImageSprite(MakeVitrelSprite(file, cVitrelImage::kPictureMaterialName, false));
}

// With one line of text so far it returns 1 and ends the text with a line break, so the next row
// appended stands one line down. The text is measured before the break is added, so the break does
// not count. An empty text gets no break, and the first row starts at the top.
int32_t StartTextRow(cVitrelWidget* widget, cString& text)
{
    if (text.IsEmpty())
        return 0;
    int32_t lines = 0;
    if (auto* shown = dynamic_cast<cVitrelText*>(widget))
    {
        shown->SetText(cWString(text.GetText()));
        lines = shown->MeasureLines();
    }
    text += "\r\n";
    return lines;
}

cDialog::cDialog(const cString& name) : m_ScreenName(name), m_Root(GetInterfaceRoot())
{
    m_Screen = m_Root->FindScreen(name);
    if (m_Screen == nullptr)
        ReportMissingDialogName(QuotedDialogName("screen", name));
}

cDialog::~cDialog()
{
    // The screen's lists own the handlers; left there, they would call a dialog that is gone when the
    // screen fires after the registry (a root torn down later). A root already gone took them along.
    if (m_Screen == nullptr || m_Root == nullptr || cVitrel::Instance() != m_Root)
        return;
    // These three passes match the three places where handlers are attached: AddScreenHandler,
    // AppendTo and AttachToShortcuts. A new place to attach needs its own pass here.
    WithdrawDialogHandlers(m_Screen->GetEvents(), this);
    for (int32_t i = 0; i < m_Screen->GetWidgetCount(); ++i)
        WithdrawDialogHandlers(m_Screen->GetWidget(i)->GetEvents(), this);
    cVitrelShortcutTable& shortcuts = m_Screen->GetShortcuts();
    for (int32_t i = 0; i < shortcuts.GetCount(); ++i)
        WithdrawDialogHandlers(shortcuts.GetAt(i)->GetHandlers(), this);
}

cVitrelScreen* cDialog::FindScreen(const char* screen)
{
    // After the root is gone (the exit list), nothing is shown or hidden any more.
    cVitrel* root = cVitrel::Instance();
    if (root == nullptr)
        return nullptr;
    cVitrelScreen* found = root->FindScreen(cString(screen));
    if (found == nullptr)
        ReportMissingDialogName(QuotedDialogName("screen", cString(screen)));
    return found;
}

void cDialog::ShowScreen(const char* screen)
{
    if (cVitrelScreen* found = FindScreen(screen))
        found->ActivateScreen();
}

void cDialog::HideScreen(const char* screen)
{
    if (cVitrelScreen* found = FindScreen(screen))
        found->DeactivateScreen();
}

void cDialog::CloseDialog()
{
    if (m_Screen != nullptr)
        m_Screen->DeactivateScreen();
}

void cDialog::NotifyWidgetsOfLeave()
{
    if (m_Screen == nullptr)
        return;
    for (int32_t i = 0; i < m_Screen->GetWidgetCount(); ++i)
        if (cVitrelWidget* widget = m_Screen->GetWidget(i); widget->IsVisible())
            widget->OnDeactivate();
}

void cDialog::SwitchTo(const char* screen)
{
    CloseDialog();
    ShowScreen(screen);
}

cVitrelWidget* cDialog::FindWidget(const char* widget) const
{
    // No report here: the constructor has already reported the missing screen.
    if (m_Screen == nullptr)
        return nullptr;
    cVitrelWidget* found = m_Screen->FindWidget(cString(widget));
    if (found == nullptr)
        ReportMissingDialogName(QuotedDialogName("widget", cString(widget)) + " on the screen \"" + m_ScreenName + "\"");
    return found;
}

void cDialog::ShowWidget(const char* widget, bool shown) const
{
    if (cVitrelWidget* found = FindWidget(widget))
        found->Show(shown);
}

// Takes over the callback in either case: the widget's list gets it, or it is deleted here when
// there is no widget to hold it.
void cDialog::AppendTo(const char* widget, int32_t event, cEvent::cCallBack* callback)
{
    if (cVitrelWidget* found = FindWidget(widget))
        found->GetEvents().AddListener(event, cEventListener::kAnySubId, callback);
    else
        delete callback;
}

// Takes a maker instead of a callback because several shortcuts can bear the name and each list
// needs a callback of its own. The loop therefore goes on after a match, and with no match nothing
// was made that would have to be deleted.
void cDialog::AttachToShortcuts(const char* shortcut, int32_t event, const cVitrelShortcutTable::tHandlerMaker& make)
{
    if (m_Screen == nullptr)
        return;
    const cString name(shortcut);
    cVitrelShortcutTable& table = m_Screen->GetShortcuts();
    bool found = false;
    for (int32_t i = 0; i < table.GetCount(); ++i)
        if (cVitrelShortcut* key = table.GetAt(i); key->GetName() == name)
        {
            found = true;
            key->GetHandlers().SetListener(event, cEventListener::kAnySubId, make());
        }
    if (!found)
        ReportMissingDialogName(QuotedDialogName("shortcut", name) + " on the screen \"" + m_ScreenName + "\"");
}

// Unlike the destructor, this does not look at whose handlers they are: those attached by other
// dialogs go too.
void cDialog::RemoveShortcutHandlers(const char* shortcut)
{
    if (m_Screen != nullptr)
        m_Screen->GetShortcuts().ClearHandlers(cString(shortcut));
}
