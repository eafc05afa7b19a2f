/*
 * Shows a message with an Ok button, a Yes and No pair or no button, and sends the answer out as a
 * message. While it is shown, three other screens take no user input; closing it gives the input
 * back. SetButtons ties keys to the same handlers as the buttons, and CloseWith removes those
 * keys, closes the window and only then dispatches the answer.
 */
#include "Source/UI/Dialog/MessageWindow.h"

#include "Libs/Interface/TextRenderer.h"
#include "Libs/Interface/VitrelText.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/MessageParameter.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Runtime/WString.h"

// Its answers go out under a class of its own, registered beside the reference-counted objects.
QV_DEFINE_DESCRIPTOR(cMessageWindow, cReferencedObject, NotCreatable)

namespace
{
constexpr const char* kMessageWindowKeys[] = {"Escape", "Space", "Enter"};
constexpr const char* kMessageWindowBlockedScreens[] = {"InGameUI", "InGameUI2", "ShortCuts"};

void SetMessageWindowBlocks(bool blocked)
{
    for (const char* name : kMessageWindowBlockedScreens)
        if (cVitrelScreen* screen = cDialog::FindScreen(name))
            screen->SetUserInputDisabled(blocked);
}
} // namespace

int32_t GetMessageWindowClassId() { return int32_t(cMessageWindow::GetClassDescriptor()->GetClassId()); }

cMessageWindow::cMessageWindow(const cString& name) : cDialog(name)
{
    AddScreenHandler<&cMessageWindow::OnShow>(kDialogShown);
    AddWidgetHandler<&cMessageWindow::OnOk>("Ok", kDialogLeftPressed);
    AddWidgetHandler<&cMessageWindow::OnYes>("Yes", kDialogLeftPressed);
    AddWidgetHandler<&cMessageWindow::OnNo>("No", kDialogLeftPressed);
    // The text area is remembered once, because SetText moves the rectangle. Centring from the
    // moved one would shift the text further with every new message.
    if (cVitrelWidget* text = FindWidget("Text"))
        if (const tVitrelRect* area = text->GetLayout().GetMainRect())
        {
            m_TextTop = int32_t(area->y);
            m_TextBottom = int32_t(area->y + area->h);
        }
}

// Two lines of height 20 between 100 and 200 start at 100 + (100 - 40) * 0.5 = 130. Text taller
// than the area starts above its top.
float cMessageWindow::CentredTextY(int32_t top, int32_t bottom, int32_t lines, float lineHeight)
{
    return float(top) + (float(bottom - top) - float(lines) * lineHeight) * 0.5f;
}

// A value out of range changes nothing. With no buttons no key is tied either, so the window has
// to be closed from elsewhere.
void cMessageWindow::SetButtons(int32_t set)
{
    if (set < kMessageButtonsNone || set > kMessageButtonsYesNo)
        return;
    ShowWidget("Ok", set == kMessageButtonsOk);
    ShowWidget("Yes", set == kMessageButtonsYesNo);
    ShowWidget("No", set == kMessageButtonsYesNo);
    if (set == kMessageButtonsOk)
        for (const char* key : kMessageWindowKeys)
            AddShortcutHandler<&cMessageWindow::OnOk>(key);
    else if (set == kMessageButtonsYesNo)
    {
        AddShortcutHandler<&cMessageWindow::OnNo>("Escape");
        AddShortcutHandler<&cMessageWindow::OnYes>("Space");
        AddShortcutHandler<&cMessageWindow::OnYes>("Enter");
    }
}

void cMessageWindow::SetText(const cString& text)
{
    auto* widget = dynamic_cast<cVitrelText*>(FindWidget("Text"));
    if (widget == nullptr)
        return;
    widget->SetText(cWString(text.GetText()));
    const int32_t lines = widget->MeasureLines();
    // If the font is not found the height stays 0 and the text starts at the middle of the area.
    float lineHeight = 0.0f;
    if (cTextRenderer* renderer = GetScreen()->GetTextRenderer(); renderer != nullptr && renderer->FindFont(widget->GetFont()) >= 0)
        lineHeight = renderer->GetFontSize(widget->GetFont());
    if (const tVitrelRect* area = widget->GetLayout().GetMainRect())
        widget->GetLayout().SetRectPos(area->x, CentredTextY(m_TextTop, m_TextBottom, lines, lineHeight), 0);
    GetScreen()->MarkDirty();
}

void cMessageWindow::OnShow() { SetMessageWindowBlocks(true); }

void cMessageWindow::Close()
{
    CloseDialog();
    SetMessageWindowBlocks(false);
}

void cMessageWindow::CloseWith(int32_t answer)
{
    // No key may close the window twice; the running handler stays whole until its firing is over.
    for (const char* key : kMessageWindowKeys)
        RemoveShortcutHandlers(key);
    // Closing comes before the dispatch, so this call cannot lift the input blocks of a window
    // that a receiver opens in reply.
    Close();
    cMessageParameter parameter;
    GetMessageManager()->Dispatch(this, GetMessageWindowClassId(), answer, cString(), &parameter);
}
