/*
 * Turns presses of the command panel's buttons into routed messages and keeps the buttons in step
 * with the selection. A simple button posts its command at once, a submenu button swaps panels,
 * and a targeted button first makes its pointer current and posts the command when that pointer
 * reports a target. A shown panel listens for selection changes and refreshes its items, which
 * enables or disables them. Message handlers may delete a button, so code that touches one after a
 * dispatch checks a tObjectRef first.
 */
#include "Source/UI/CommandButtons.h"

#include "Libs/Interface/Vitrel.h"
#include "Libs/Interface/VitrelButton.h"
#include "Libs/Interface/VitrelWidget.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/ClassRegistry.h"
#include "Libs/Objects/MessageParameter.h"
#include "Libs/Objects/MessageRouter.h"
#include "Source/Game/Game/AutoHints.h"
#include "Source/Game/Game/GameInterface.h"
#include "Source/Game/Game/GameSeams.h"
#include "Source/UI/IngameUI.h"
#include "Source/UI/InterfaceLookup.h"
#include "Source/UI/Pointer.h"
#include "Source/UI/PointerManager.h"
#include "Source/UI/SelectionManager.h"
#include "Source/UI/TargetProviderParameter.h"
#include "Source/UI/UIMessageRouter.h"

namespace
{
sCommandButtonServices g_ButtonServices;

cIngameUI* ButtonsIngameUI() { return dynamic_cast<cIngameUI*>(GetIngameInterface()); }

cSelectionManager* ButtonsSelection()
{
    // An installed service replaces the lookup completely: if it returns null, the in-game
    // interface is not tried.
    if (g_ButtonServices.selection != nullptr)
        return g_ButtonServices.selection();
    cIngameUI* ui = ButtonsIngameUI();
    return ui != nullptr ? ui->GetSelectionManager() : nullptr;
}

cPointerManager* ButtonsPointers()
{
    if (g_ButtonServices.pointers != nullptr)
        return g_ButtonServices.pointers();
    cIngameUI* ui = ButtonsIngameUI();
    return ui != nullptr ? ui->GetPointerManager() : nullptr;
}

// The two class ids keep a button's messages apart: commands go out under the router's class,
// presses under the button's.
int32_t RouterClassId() { return int32_t(cUIMessageRouter::GetClassDescriptor()->GetClassId()); }
int32_t ButtonClassId() { return int32_t(cCommandButton::GetClassDescriptor()->GetClassId()); }
} // namespace

QV_DEFINE_DESCRIPTOR(cCommandButton, cReferencedObject, NotCreatable)
QV_DEFINE_DESCRIPTOR(cSimpleCommandButton, cCommandButton, NotCreatable)
QV_DEFINE_DESCRIPTOR(cSubMenuButton, cCommandButton, NotCreatable)
QV_DEFINE_DESCRIPTOR(cTargetedCommandButton, cCommandButton, NotCreatable)

int32_t TargetPointerMessageClass() { return int32_t(cTargetPointer::GetClassDescriptor()->GetClassId()); }

void CancelTargetPointer(cPointer* pointer)
{
    if (pointer == nullptr)
        return;
    // Other pointer kinds cannot cancel themselves this way, so the same cancelled message is sent
    // in their name. It uses the target pointer's class id, which is what the targeted buttons
    // listen for.
    if (auto* target = dynamic_cast<cTargetPointer*>(pointer))
        return target->Cancel();
    tMessageParameter<float> parameter(kPointerMessageValue);
    GetMessageManager()->Dispatch(pointer, TargetPointerMessageClass(), kTargetPointerMsgCancelled, cString(), &parameter);
}

void SetCommandButtonServices(const sCommandButtonServices& services) { g_ButtonServices = services; }

// ---- cCommandButton ----

cCommandButton::cCommandButton(cCommandPanel* panel, int32_t commandNumber, const cString& widgetName,
                               int32_t shortcutSlot, const cString& abilityName, const cString& stateName)
    : m_ShortcutSlot(shortcutSlot), m_Panel(panel), m_CommandNumber(commandNumber), m_WidgetName(widgetName),
      m_AbilityName(abilityName), m_StateName(stateName)
{
    // The handler is bound to this button, so the destructor has to find the same widget and
    // remove it. A missing widget just leaves the button without presses from the screen.
    if (cVitrelWidget* widget = FindInterfaceWidget(cString(kCommandButtonScreen), widgetName))
        widget->GetEvents().AddListener(kCommandButtonEvent, cEventListener::kAnySubId,
                                        new cEvent::cCallBackVoid(this, cEvent::Function<&cCommandButton::OnPressed>()));
}

cCommandButton::~cCommandButton()
{
    // The widget belongs to the screen and outlives the button: its handler must not.
    if (cVitrelWidget* widget = GetWidget())
        RemoveInterfaceHandlers<&cCommandButton::OnPressed>(widget->GetEvents(), kCommandButtonEvent, this);
}

cVitrelWidget* cCommandButton::GetWidget() const
{
    // Looked up on each call rather than stored, so callers must expect null once the root or the
    // widget is gone.
    cVitrel* root = FindInterfaceRoot();
    return root != nullptr ? root->FindWidget(cString(kCommandButtonScreen), m_WidgetName) : nullptr;
}

void cCommandButton::SetVisible(bool visible)
{
    cHUDControl::SetVisible(visible);
    if (cVitrelWidget* widget = GetWidget())
        widget->Show(visible);
}

void cCommandButton::SetEnabled(bool enabled)
{
    cHUDControl::SetEnabled(enabled);
    if (cVitrelWidget* widget = GetWidget())
    {
        widget->SetEnabled(enabled);
        // A disabled widget must not keep the focus, so the root drops its references to it.
        if (!enabled)
            if (cVitrel* root = FindInterfaceRoot())
                root->ClearFocusReferences(widget);
    }
    // Applies the remembered visibility to the widget again after the enabled state has changed.
    SetVisible(m_Visible);
}

bool cCommandButton::SelectionHasAbility() const
{
    cSelectionManager* selection = ButtonsSelection();
    // Having no selection manager counts as lacking the ability.
    return selection != nullptr && selection->HasAbility(m_AbilityName, false);
}

void cCommandButton::ShowHint() const { ShowAutoHint(cString("Command_") + m_WidgetName, false); }

void cCommandButton::PostCommand(cMessageParameter* parameter)
{
    // Stands in for a missing parameter, so handlers get an object rather than null.
    tMessageParameter<float> none(kPointerMessageValue);
    GetMessageManager()->Dispatch(this, RouterClassId(), m_CommandNumber, cString(kUICommandMessage),
                                  parameter != nullptr ? parameter : &none);
}

void cCommandButton::PostPressed()
{
    tMessageParameter<float> none(kPointerMessageValue);
    GetMessageManager()->Dispatch(this, ButtonClassId(), kCommandButtonMsgPressed, cString(), &none);
}

void cCommandButton::SetDown(bool down) const
{
    // Only toggle buttons have a down state; for other widgets, or none, this does nothing.
    if (auto* toggle = dynamic_cast<cVitrelToggleButton*>(GetWidget()))
        toggle->SetToggled(down);
}

void cCommandButton::OnPressed()
{
    if (!SelectionHasAbility())
        return;
    ShowHint();
    PostPressed();
}

bool cCommandButton::TestAbility()
{
    // The toggle follows the selection's state before the ability is looked at, so it is updated
    // even for kAbilityDontCheck or a failed test.
    if (!m_StateName.IsEmpty())
    {
        cSelectionManager* selection = ButtonsSelection();
        SetDown(selection != nullptr && selection->HasState(m_StateName));
    }
    if (m_AbilityName == kAbilityDontCheck)
        return true;
    return SelectionHasAbility();
}

// TestAbility runs first and in every case, as it also updates the toggle; the predicate is asked
// only when the ability test passes.
void cCommandButton::Refresh() { SetEnabled(TestAbility() && (m_Predicate == nullptr || m_Predicate())); }

// ---- the three kinds ----

void cSimpleCommandButton::OnPressed()
{
    // A command that needs no unit skips the test. A refused press puts the toggle back up.
    if (GetAbilityName() != kAbilityNoUnitNeeded && !SelectionHasAbility())
    {
        SetDown(false);
        return;
    }
    // The button may die in the handlers of its messages (a new level): the order first, then nothing of it.
    tObjectRef<cCommandButton> self(this);
    ShowHint();
    // Pointer 0 is chosen before the command goes out. If that deactivates a target pointer, the
    // targeted button listening to it comes up.
    if (cPointerManager* pointers = ButtonsPointers())
        pointers->SetPointerByIndex(0);
    PostCommand(nullptr);
    if (self.Get() == nullptr)
        return;
    // This message can delete the button as well, hence the second test before SetDown.
    PostPressed();
    if (self.Get() != nullptr)
        SetDown(true);
}

void cSubMenuButton::OnPressed()
{
    ShowHint();
    cCommandPanel* panel = GetPanel();
    if (panel == nullptr)
        return;
    if (m_SubMenu != nullptr)
    {
        // Copied to a local so that nothing after Hide reads this button's members.
        cCommandPanel* subMenu = m_SubMenu;
        // Hides without showing the parent, which would otherwise appear along with the submenu.
        // Hiding comes first, so a widget named by both panels ends up visible.
        panel->Hide(false);
        subMenu->Show();
    }
    else
        panel->Hide(true);
}

cTargetedCommandButton::cTargetedCommandButton(cCommandPanel* panel, int32_t commandNumber, const cString& widgetName,
                                               cPointer* targetPointer, int32_t shortcutSlot, const cString& abilityName)
    : cCommandButton(panel, commandNumber, widgetName, shortcutSlot, abilityName, cString()),
      m_TargetPointer(targetPointer)
{
    // Without a pointer there is nothing to listen to; OnPressed then finds none and puts the
    // button up.
    if (targetPointer == nullptr)
        return;
    cMessageRouter* router = GetMessageManager();
    const int32_t target = TargetPointerMessageClass();
    const int32_t pointer = int32_t(cPointer::GetClassDescriptor()->GetClassId());
    // Filtering by sender keeps out the messages of other buttons' pointers. Acceptance and
    // cancelling come under the target pointer's class, deactivation under cPointer's, so two
    // class ids are needed.
    router->AddListener(cMessageListener::Make<&cTargetedCommandButton::OnTargetChosen>(
        this, cMessageListener::kFilterSenderAndType, targetPointer, target, kTargetPointerMsgAccepted));
    router->AddListener(cMessageListener::Make<&cTargetedCommandButton::OnTargetCancelled>(
        this, cMessageListener::kFilterSenderAndType, targetPointer, target, kTargetPointerMsgCancelled));
    router->AddListener(cMessageListener::Make<&cTargetedCommandButton::OnPointerDeactivated>(
        this, cMessageListener::kFilterSenderAndType, targetPointer, pointer, kPointerMsgDeactivated));
}

cTargetedCommandButton::~cTargetedCommandButton()
{
    // The listeners are bound to this button and must go with it, or a later pointer message would
    // call into a deleted object.
    cMessageRouter* router = GetMessageManager();
    router->RemoveListeners(this, MessageCallback<&cTargetedCommandButton::OnTargetChosen>());
    router->RemoveListeners(this, MessageCallback<&cTargetedCommandButton::OnTargetCancelled>());
    router->RemoveListeners(this, MessageCallback<&cTargetedCommandButton::OnPointerDeactivated>());
}

cPointer* cTargetedCommandButton::GetTargetPointer() const { return m_TargetPointer.Get(); }

void cTargetedCommandButton::OnPressed()
{
    cVitrelWidget* widget = GetWidget();
    // A shortcut key calls OnPressed without going through the widget, so the widget's enabled
    // state is tested here.
    if (widget == nullptr || !widget->IsEnabled())
        return;
    if (GetAbilityName() != kAbilityDontCheck && !SelectionHasAbility())
    {
        SetDown(false);
        return;
    }
    cPointer* pointer = m_TargetPointer.Get();
    cPointerManager* pointers = ButtonsPointers();
    if (pointer == nullptr || pointers == nullptr)
    {
        // Nothing could pick the target.
        SetDown(false);
        return;
    }
    // Changing the pointer can set off handlers that delete this button. The command itself is not
    // posted here but in OnTargetChosen.
    tObjectRef<cCommandButton> self(this);
    ShowHint();
    pointers->SetCurrentPointer(pointer);
    if (self.Get() != nullptr)
        PostPressed();
}

void cTargetedCommandButton::OnTargetChosen(cRoutedMessage* message)
{
    auto* pick = dynamic_cast<cTargetProviderParameter*>(message->GetParameter());
    // Used when the message carries no target parameter, so the command still goes out with an
    // empty one.
    cTargetProviderParameter none;
    tObjectRef<cCommandButton> self(this);
    PostCommand(pick != nullptr ? static_cast<cMessageParameter*>(pick) : &none);
    if (self.Get() != nullptr)
        ReleaseDown();
}

void cTargetedCommandButton::ReleaseDown() { SetDown(false); }

void cTargetedCommandButton::OnTargetCancelled(cRoutedMessage*) { ReleaseDown(); }

// Brings the button up when its pointer is replaced without a target being accepted or cancelled.
void cTargetedCommandButton::OnPointerDeactivated(cRoutedMessage*) { SetDown(false); }

// ---- cCommandPanel ----

cCommandPanel::~cCommandPanel()
{
    // Listening stops before the items are deleted, so no selection message can refresh a deleted
    // button.
    StopFollowingSelection();
    for (cCommandButton* item : m_Items)
        item->Delete();
    m_Items.clear();
}

void cCommandPanel::SetVisible(bool visible)
{
    cHUDPanel::SetVisible(visible);
    for (cCommandButton* item : m_Items)
        item->SetVisible(visible);
}

void cCommandPanel::AddItem(cCommandButton* button)
{
    // The panel takes ownership, and its destructor deletes each entry, so a button must be added
    // only once. Null is ignored.
    if (button != nullptr)
        m_Items.push_back(button);
}

void cCommandPanel::Show()
{
    m_Shown = true;
    SetVisible(true);
    // Drops an earlier listener first, so showing a panel twice does not refresh it twice for each
    // change.
    StopFollowingSelection();
    GetMessageManager()->AddListener(cMessageListener::Make<&cCommandPanel::OnSelectionChanged>(
        this, cMessageListener::kFilterType, nullptr, int32_t(cSelectionManager::GetClassDescriptor()->GetClassId()),
        cSelectionManager::kMsgSelectionChanged));
    // Catches up with selection changes that came while the panel was hidden and not listening.
    RefreshItems();
}

void cCommandPanel::Hide(bool showParent)
{
    m_Shown = false;
    SetVisible(false);
    // The parent is shown only after this panel's widgets are hidden, so that widgets both panels
    // name stay visible. Its Show also starts its own listening and refresh.
    if (showParent && m_Parent != nullptr)
        m_Parent->Show();
    StopFollowingSelection();
}

void cCommandPanel::StopFollowingSelection()
{
    GetMessageManager()->RemoveListeners(this, MessageCallback<&cCommandPanel::OnSelectionChanged>());
}

void cCommandPanel::OnSelectionChanged(cRoutedMessage*) { RefreshItems(); }

void cCommandPanel::RefreshItems()
{
    // Refresh must not lead to AddItem on this panel, since growing m_Items would invalidate the
    // loop.
    for (cCommandButton* item : m_Items)
        item->Refresh();
}

void cCommandPanel::PressItemByKey(int32_t slot)
{
    // Calls the button directly, so each kind's OnPressed has to make its own checks. A slot no
    // item has is ignored.
    if (cCommandButton* item = FindItemByKey(slot))
        item->OnPressed();
}

cCommandButton* cCommandPanel::FindItemByKey(int32_t slot) const
{
    // If two items share a slot, the one added first gets the key.
    for (cCommandButton* item : m_Items)
        if (item->GetShortcutSlot() == slot)
            return item;
    return nullptr;
}

cCommandButton* cCommandPanel::FindItem(const cString& widgetName) const
{
    for (cCommandButton* item : m_Items)
        if (item->GetWidgetName() == widgetName)
            return item;
    return nullptr;
}

sCommandMenu::sCommandMenu() : router(std::make_unique<cUIMessageRouter>()) {}

// Defined here, where cUIMessageRouter is a complete type, as deleting it through the unique_ptr
// requires.
sCommandMenu::~sCommandMenu() = default;
