/*
 * Routes editor, keyboard and mouse events to an entity tool and keeps that tool's entity lists in
 * step with the control's selection. The link receives the events: presses and finished modes
 * switch the control between its place, select and working modes, while the events a tool has
 * asked for end up in OnToolEvent. The lists are rebuilt before a tool event, a command or a key
 * press is handled, so a tool that needs the same entities from a drag's begin to its end must
 * hold its own copy. Listeners exist between Attach and Detach.
 */
#include "Libs/Editor/Tools/EntityTool.h"

#include "Libs/Editor/Frame/EditorCtrl.h"
#include "Libs/Engine/Entities/Entity.h"
#include "Libs/Engine/Shell/DebugObject.h"
#include "Libs/Engine/World/World.h"
#include "Libs/Engine/World/WorldRegistry.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/MessageParameter.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Scene/TGroup.h"

QV_DEFINE_DESCRIPTOR(cEntityToolLink, cObject, NotCreatable)

namespace
{
// Picks respect the editor's hidden and locked flags.
constexpr uint32_t kEntityToolPickFlags = 1;
// The value the selection messages carry; listeners of cDebugObject's type read it as a float.
constexpr float kEntityToolMessageValue = 666.666015625f;
constexpr int32_t kEntityToolVirtualEnter = 13;
constexpr int32_t kEntityToolVirtualDelete = 46;
// Events that drive the mode switching and the commands. The link listens to them whatever tool it
// serves, besides those in m_Events.
constexpr int32_t kEntityToolPlaceEvents[] = {kEditorEventPlacePress, kEditorEventModeFinished,
                                              kEditorEventPlaceRightClick, kEditorEventPlaceLeftDoubleClick,
                                              kEditorEventSelectionChanged};
} // namespace

// Stores the owner without calling it, because the owner is still under construction when it
// creates its link.
cEntityToolLink::cEntityToolLink(cEntityTool& owner, int32_t workingMode) : m_Owner(owner), m_WorkingMode(workingMode)
{
}

cEntityToolLink::~cEntityToolLink()
{
    // Without this the control and the input system would keep callbacks into a destroyed link.
    Detach();
}

void cEntityToolLink::Attach()
{
    // A second registration would make one event run its handler twice.
    if (m_Attached)
        return;
    m_Attached = true;
    cEditorCtrl& control = m_Owner.GetControl();
    // The event number travels as the callback's argument, so one handler serves the whole list.
    // Numbers put into m_Events after this are not heard until the next Attach.
    for (int32_t event : m_Events)
        m_Listeners.push_back(control.AddEditorListener(
            event, new cEvent::cCallBackDWord(this, cEvent::Function<&cEntityToolLink::OnForwarded>(), uint32_t(event))));
    for (int32_t event : kEntityToolPlaceEvents)
        m_Listeners.push_back(control.AddEditorListener(
            event, new cEvent::cCallBackDWord(this, cEvent::Function<&cEntityToolLink::OnForwarded>(), uint32_t(event))));
    InputSystem* input = InputSystem::Get();
    input->AddKeyListener<cEntityToolLink>(kKeyEventDown, this, &cEntityToolLink::OnKeyDown);
    input->AddKeyListener<cEntityToolLink>(kKeyEventUp, this, &cEntityToolLink::OnKeyUp);
    input->AddListener<cEntityToolLink>(this, &cEntityToolLink::OnMouse);
}

void cEntityToolLink::Detach()
{
    if (!m_Attached)
        return;
    m_Attached = false;
    for (cEventListener* listener : m_Listeners)
        listener->Remove();
    m_Listeners.clear();
    InputSystem* input = InputSystem::Get();
    input->RemoveKeyListeners(this);
    input->RemoveListener(this);
}

void cEntityToolLink::OnForwarded(uint32_t event)
{
    switch (int32_t(event))
    {
    case kEditorEventPlacePress: OnPlacePress(); return;
    case kEditorEventModeFinished: OnModeFinished(); return;
    case kEditorEventPlaceRightClick: OnRightClick(); return;
    case kEditorEventPlaceLeftDoubleClick: OnDoubleClick(); return;
    case kEditorEventSelectionChanged: OnSelectionChanged(); return;
    default: break;
    }
    // An event from m_Events. The lists are rebuilt first so the tool sees the present selection;
    // nodes without an entity stay selected here.
    m_Owner.SyncSelection(false);
    m_Owner.OnToolEvent(int32_t(event));
}

void cEntityToolLink::OnPlacePress()
{
    cEditorCtrl& control = m_Owner.GetControl();
    if (cEntityTool::IsKeyHeld(kKeySpace) || control.GetModeIndex() == m_WorkingMode)
        return;
    // A working mode outside the transform modes skips the pick and leaves the decision to
    // CanEnterWorkingMode.
    if (cEntityTool::IsTransformMode(m_WorkingMode))
    {
        const tRefPtr<cTNode> picked = control.PickUnderMouse(control.GetMousePosition(), kEntityToolPickFlags);
        bool selected = false;
        // The check on picked keeps a press on empty space from matching a null node.
        for (const tRefPtr<cTNode>& node : control.GetSelection())
            selected = selected || (picked && node.Get() == picked.Get());
        // Shift does not divert a vertex move to the select mode, so a press on a selected node
        // still reaches the working mode.
        const bool shift = cEntityTool::IsKeyHeld(kKeyShift) && m_WorkingMode != kEditorModeVertexMove;
        if (!selected || shift)
        {
            control.SetMode(kEditorModeSelect);
            return;
        }
    }
    // A refusal leaves the control in the mode it had; the scale tool refuses when none of the
    // selected entities can be scaled.
    if (m_Owner.CanEnterWorkingMode())
        control.SetMode(m_WorkingMode);
}

void cEntityToolLink::OnModeFinished()
{
    cEditorCtrl& control = m_Owner.GetControl();
    // While Space is held the camera keeps its mode; OnKeyUp restores the place mode when Space is
    // released.
    if (cEntityTool::IsKeyHeld(kKeySpace) || control.GetModeIndex() == kEditorModePlace)
        return;
    control.SetMode(kEditorModePlace);
}

void cEntityToolLink::OnRightClick()
{
    m_Owner.SyncSelection(false);
    m_Owner.ShowCommandMenu();
}

void cEntityToolLink::OnDoubleClick()
{
    m_Owner.SyncSelection(false);
    m_Owner.RunEnterCommand();
}

void cEntityToolLink::OnSelectionChanged()
{
    // Orphans are dropped before the pane is told, so the pane gets just the entities that remain.
    m_Owner.SyncSelection(true);
    if (m_Owner.GetHost().SelectObjects)
        m_Owner.GetHost().SelectObjects(m_Owner.GetCommandEntities());
}

void cEntityToolLink::OnKeyDown(cKeyEvent* event)
{
    m_Owner.SyncSelection(false);
    m_Owner.OnKeyDown(event);
}

void cEntityToolLink::OnKeyUp(cKeyEvent* event)
{
    m_Owner.OnKeyUp(event);
}

void cEntityToolLink::OnMouse(cMouseEvent* event)
{
    // A move reaches the tool twice, first as a raw event and then through OnMouseMoved.
    // OnMouseEvent must cope with a null event, since the check comes after it.
    m_Owner.OnMouseEvent(event);
    if (event != nullptr && event->type == kMouseMove)
        m_Owner.OnMouseMoved();
}

cEntityTool::cEntityTool(uint32_t command, int32_t workingMode, cEditorCtrl& control, cUndoStack& history)
    : cEditorTool(command), m_Control(control), m_History(history),
      m_Link(std::make_unique<cEntityToolLink>(*this, workingMode)), m_WorkingMode(workingMode)
{
}

cEntityTool::~cEntityTool() = default;

bool cEntityTool::IsKeyHeld(int32_t code)
{
    const cKeyboardDevice* keyboard = InputSystem::Get()->GetKeyboard();
    return keyboard != nullptr && keyboard->IsKeyDown(code);
}

bool cEntityTool::IsTransformMode(int32_t mode)
{
    return mode == kEditorModeMove || mode == kEditorModeRotate || mode == kEditorModeScale ||
           mode == kEditorModeVertexMove;
}

void cEntityTool::Activate()
{
    m_Link->Attach();
    // Keys pressed while another tool was current count as held.
    InputSystem::Get()->Resync();
    m_Control.SetMode(kEditorModePlace);
}

void cEntityTool::Deactivate()
{
    m_Link->Detach();
}

std::vector<cEntity*> cEntityTool::GetCommandEntities() const
{
    // Skips references whose entity has gone. The result holds plain pointers, so use it at once
    // rather than storing it.
    std::vector<cEntity*> entities;
    for (const tObjectRef<cEntity>& entity : m_CommandEntities)
        if (entity)
            entities.push_back(entity.Get());
    return entities;
}

// Sends both messages to the entities in m_Selected under cDebugObject's class id, the first one
// to an entity directly before the second.
void cEntityTool::TellEntities(int32_t firstMessage, int32_t secondMessage)
{
    const int32_t type = int32_t(cDebugObject::GetClassDescriptor()->GetClassId());
    for (const tObjectRef<cEntity>& entity : m_Selected)
    {
        if (!entity)
            continue;
        tMessageParameter<float> value(kEntityToolMessageValue);
        GetMessageManager()->Dispatch(entity.Get(), type, firstMessage, cString(), &value);
        // The first message may have made the entity go away, so the reference is tested again
        // before the second.
        if (!entity)
            continue;
        tMessageParameter<float> again(kEntityToolMessageValue);
        GetMessageManager()->Dispatch(entity.Get(), type, secondMessage, cString(), &again);
    }
}

void cEntityTool::SyncSelection(bool removeOrphans)
{
    // The old list must hear this before it is cleared. If the selection grows from A to A and B,
    // A gets 1, 5, 0, 4 and B gets 0, 4.
    TellEntities(1, 5);
    m_Selected.clear();
    m_CommandEntities.clear();
    cWorld* world = cWorld::GetCurrent();
    cWorldRegistry* registry = world != nullptr ? world->GetRegistry() : nullptr;
    // A copy: dropping an orphan reorders the control's list.
    const std::vector<tRefPtr<cTNode>> selection = m_Control.GetSelection();
    for (const tRefPtr<cTNode>& node : selection)
    {
        // Without a current world no node finds an entity: both lists end up empty, and
        // removeOrphans then deselects the nodes.
        cEntity* entity = registry != nullptr && node ? registry->FindByModel(node.Get()) : nullptr;
        if (entity != nullptr)
        {
            m_Selected.emplace_back(entity);
            m_CommandEntities.emplace_back(entity);
        }
        else if (removeOrphans)
            m_Control.Deselect(node.Get());
    }
    TellEntities(0, 4);
}

// Constant time, but the order changes. The index must be in range, and a caller in a loop has to
// look at the same index again, as it now holds another entry.
void cEntityTool::DropSelectedAt(size_t index)
{
    m_Selected[index] = m_Selected.back();
    m_Selected.pop_back();
}

void cEntityTool::ShowCommandMenu()
{
    if (m_Host.ShowContextMenu)
        m_Host.ShowContextMenu(kCommandKey, GetCommandEntities());
}

void cEntityTool::RunEnterCommand()
{
    if (m_Host.RunKeyCommand)
        m_Host.RunKeyCommand(kCommandKey, kEntityToolVirtualEnter, GetCommandEntities());
}

void cEntityTool::OnKeyDown(cKeyEvent* event)
{
    const int32_t mode = m_Control.GetModeIndex();
    // Ctrl in the place mode takes this branch even when the tool refuses the mode, so Delete
    // pressed along with it runs no command.
    if (IsKeyHeld(kKeyLeftCtrl) && mode == kEditorModePlace && IsTransformMode(m_WorkingMode) && mode != m_WorkingMode)
    {
        if (CanEnterWorkingMode())
            m_Control.SetMode(m_WorkingMode);
    }
    else if (event != nullptr && event->code == kKeyDelete && m_Host.RunKeyCommand)
        m_Host.RunKeyCommand(kCommandKey, kEntityToolVirtualDelete, GetCommandEntities());
    // Tested last, so Space wins over Ctrl when both are held.
    if (IsKeyHeld(kKeySpace))
        m_Control.SetMode(kEditorModeViewMove);
}

void cEntityTool::OnKeyUp(cKeyEvent* event)
{
    if (event == nullptr)
        return;
    // Releasing Ctrl ends the mode it entered; Space below returns to the place mode without
    // asking which mode is current.
    if (event->code == kKeyLeftCtrl && m_Control.GetModeIndex() != kEditorModePlace)
        m_Control.SetMode(kEditorModePlace);
    else if (event->code == kKeySpace)
        m_Control.SetMode(kEditorModePlace);
}
