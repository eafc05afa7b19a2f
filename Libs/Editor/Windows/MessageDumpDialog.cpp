/*
 * Builds the window from a template made in code, attaches its controls to members and refills
 * them as the window is shown or hidden. Create comes first, since it makes the window and runs
 * the exchange that attaches the members. After that a show message leads through WindowProc to
 * Refill, and a click on a class button through OnCommand to PickClass. The choices live in the
 * controls as plain text; no entity or class pointer is kept between calls.
 */
#include "Libs/Editor/Windows/MessageDumpDialog.h"

#include "Libs/Editor/Controls/ClassSelectDialog.h"
#include "Libs/Engine/Entities/ClassObjectSet.h"
#include "Libs/Engine/Entities/Entity.h"
#include "Libs/Engine/Entities/ObjectGroups.h"
#include "Libs/Objects/ReferencedObject.h"

// The numbers are dialog units: x, y, width, height. The last row ends at 71 + 14 = 85 of the 92
// units of height, so another row needs a taller rect.
Platform::DialogTemplate MakeMessageDumpDialogTemplate()
{
    Platform::DialogTemplate dialog;
    dialog.style = Platform::kStylePopup | Platform::kStyleCaption | Platform::kStyleSystemMenu;
    dialog.rect = {0, 0, 247, 92};
    dialog.caption = "Dump Messages";
    dialog.fontName = "MS Sans Serif";
    dialog.fontPoints = 8;
    Platform::AddDialogControl(dialog, "Static", -1, "By Sender", 7, 9, 80, 8);
    // The height of 78 covers the opened list, not just the closed box, so it reaches over the
    // rows below.
    Platform::AddDialogControl(dialog, "ComboBox", kMessageDumpSenderId, "", 100, 7, 79, 78);
    Platform::AddDialogControl(dialog, "Button", kMessageDumpGoSenderId, "Go!", 187, 7, 50, 14);
    Platform::AddDialogControl(dialog, "Static", -1, "By Sender Class", 7, 25, 80, 8);
    Platform::AddDialogControl(dialog, "Button", kMessageDumpSenderClassId, kMessageDumpChoose, 100, 22, 79, 14);
    Platform::AddDialogControl(dialog, "Button", kMessageDumpGoSenderClassId, "Go!", 187, 22, 50, 14);
    Platform::AddDialogControl(dialog, "Static", -1, "By Message Type Class", 7, 41, 90, 8);
    Platform::AddDialogControl(dialog, "Button", kMessageDumpTypeClassId, kMessageDumpChoose, 100, 39, 79, 14);
    Platform::AddDialogControl(dialog, "Button", kMessageDumpGoTypeClassId, "Go!", 187, 38, 50, 14);
    Platform::AddDialogControl(dialog, "Static", -1, "By Message Type", 7, 57, 80, 8);
    Platform::AddDialogControl(dialog, "Static", -1, "^^^^^^^^^", 100, 57, 36, 8);
    Platform::AddDialogControl(dialog, "Edit", kMessageDumpTypeId, "", 139, 54, 40, 14);
    Platform::AddDialogControl(dialog, "Button", kMessageDumpGoTypeId, "Go!", 187, 54, 50, 14);
    Platform::AddDialogControl(dialog, "Static", -1, "Off", 7, 74, 80, 8);
    Platform::AddDialogControl(dialog, "Button", kMessageDumpOffId, "Go!", 187, 71, 50, 14);
    return dialog;
}

bool cMessageDumpDialog::Create(Platform::WindowId parent)
{
    Platform::ResourceSet& resources = Platform::GetResources();
    // The template is registered once under its id; a later Create finds it and adds no second
    // one.
    if (resources.FindDialog(uint32_t(kMessageDumpTemplateId)) == nullptr)
        resources.AddDialog(kMessageDumpTemplateId, MakeMessageDumpDialogTemplate());
    const Platform::DialogTemplate* dialog = resources.FindDialog(uint32_t(kMessageDumpTemplateId));
    m_Senders.SetSorted(true);
    m_Senders.SetDropDownList(true);
    // The message type is its number.
    m_Type.SetDigitsOnly(true);
    if (dialog == nullptr || !CreateDialog(*dialog, parent, kMessageDumpTemplateId))
        return false;
    // Runs DoDataExchange, which attaches the members; Refill does nothing until that has
    // happened.
    return UpdateData(false);
}

void cMessageDumpDialog::DoDataExchange(Platform::DataExchange& exchange)
{
    exchange.Control(kMessageDumpSenderId, m_Senders);
    exchange.Control(kMessageDumpSenderClassId, m_SenderClass);
    exchange.Control(kMessageDumpTypeClassId, m_TypeClass);
    exchange.Control(kMessageDumpTypeId, m_Type);
}

void cMessageDumpDialog::Refill()
{
    // A show message can come before the combo box is attached; there is nothing to fill then.
    if (m_Senders.GetHandle() == Platform::kNoWindow)
        return;
    // Without the reset the names would pile up with each show.
    m_Senders.ResetContent();
    if (cSelectorItem* group = cObjectGroups::GetInstance()->FindGroup(cString("Entities")))
    {
        // The iterator gives the group's members that are cEntity objects. Entities sharing a name
        // get an entry apiece, as names are not compared.
        tClassSetIterator<cEntity> entities(group->GetMembers(), cEntity::GetClassDescriptor());
        while (cEntity* entity = entities.Next())
            m_Senders.AddString(entity->GetName().GetText());
    }
    // The list is sorted, so the entry need not land last; the index AddString returns is what
    // finds it.
    m_Senders.SetCurSel(m_Senders.AddString(kMessageDumpChoose));
    m_SenderClass.SetWindowText(kMessageDumpChoose);
    m_TypeClass.SetWindowText(kMessageDumpChoose);
    m_Type.SetText("");
}

void cMessageDumpDialog::PickClass(int32_t buttonId)
{
    // Any id but the sender class's means the type-class button, so callers must pass one of those
    // two ids.
    Platform::ButtonControl& button = buttonId == kMessageDumpSenderClassId ? m_SenderClass : m_TypeClass;
    cClassSelectDialog picker(cString("Select a class"), false);
    picker.SetRootClass(cReferencedObject::GetClassDescriptor());
    // Confirming with no class picked leaves the button's text as it was, like a cancel.
    if (picker.DoModal() == kDialogOk && picker.GetResultClass() != nullptr)
        button.SetWindowText(picker.GetResultClass()->GetName().GetText());
}

bool cMessageDumpDialog::OnCommand(uintptr_t wParam, intptr_t lParam)
{
    const int32_t id = int32_t(Platform::LowWord(wParam));
    const int32_t code = int16_t(Platform::HighWord(wParam));
    if (code == Platform::kButtonClicked && (id == kMessageDumpSenderClassId || id == kMessageDumpTypeClassId))
    {
        PickClass(id);
        return true;
    }
    // The router keeps no dump: the filters have nothing to switch.
    if (code == Platform::kButtonClicked && id >= kMessageDumpGoSenderId && id <= kMessageDumpOffId)
        return true;
    return Platform::DialogWindow::OnCommand(wParam, lParam);
}

intptr_t cMessageDumpDialog::WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    // The base class handles the message first, and its result is returned whether or not a refill
    // follows.
    const intptr_t result = Platform::DialogWindow::WindowProc(message, wParam, lParam);
    // Each show or hide, as the window's own show message comes.
    if (message == Platform::kMessageShowWindow)
        Refill();
    return result;
}
