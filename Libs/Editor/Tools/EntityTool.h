// cEntityTool: the base of the level editor's tools that work on entities (select, move, rotate, scale).
// While current it keeps the editor control in its idle place mode and hands a press over to its working
// mode (or to the select mode, for a press off the selection or with Shift); Space held moves the camera,
// left Ctrl held enters the working mode at once. It keeps the list of the entities whose nodes are
// selected, tells them so by cDebugObject messages, and hands the list to the entities pane and to the
// object-list commands of "EDITOR_APP" through its host. cEntityToolLink holds its listeners on the
// control and the input system. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "Libs/Editor/Frame/EditorFrame.h"
#include "Libs/Engine/Entities/Entity.h"
#include "Libs/Objects/Event.h"
#include "Libs/Objects/Object.h"
#include "Libs/Objects/ObjectRef.h"
#include "Libs/Runtime/InputSystem.h"

class cEditorCtrl;
class cEntityTool;
class cUndoStack;

// What the tools reach beyond the control and the history: the entities pane and the object-list command
// table, which a dock bar fills once the frame has one. Each may be empty.
struct tEntityToolHost
{
    // The pane selects exactly the items that show these entities.
    std::function<void(const std::vector<cEntity*>&)> SelectObjects;
    // The commands of the key for the virtual key (13 Enter, 46 Delete).
    std::function<void(const char* key, int32_t virtualKey, const std::vector<cEntity*>&)> RunKeyCommand;
    std::function<void(const char* key, const std::vector<cEntity*>&)> ShowContextMenu;
};

class cEntityToolLink : public cObject
{
public:
    QV_DECLARE_DESCRIPTOR(cEntityToolLink)

    cEntityToolLink(cEntityTool& owner, int32_t workingMode);
    ~cEntityToolLink() override;

    void Attach();
    void Detach();
    bool IsAttached() const { return m_Attached; }
    // The editor events the tool wants forwarded, in their order.
    std::vector<int32_t>& GetEvents() { return m_Events; }
    int32_t GetWorkingMode() const { return m_WorkingMode; }

    void OnForwarded(uint32_t event);
    void OnPlacePress();
    void OnModeFinished();
    void OnRightClick();
    void OnDoubleClick();
    void OnSelectionChanged();
    void OnKeyDown(cKeyEvent* event);
    void OnKeyUp(cKeyEvent* event);
    void OnMouse(cMouseEvent* event);

private:
    cEntityTool& m_Owner;
    int32_t m_WorkingMode;
    std::vector<int32_t> m_Events;
    std::vector<cEventListener*> m_Listeners;
    bool m_Attached = false;
};

class cEntityTool : public cEditorTool
{
public:
    static constexpr const char* kCommandKey = "EDITOR_APP";

    // The control and the history outlive the tool.
    cEntityTool(uint32_t command, int32_t workingMode, cEditorCtrl& control, cUndoStack& history);
    ~cEntityTool() override;

    void Activate() override;
    void Deactivate() override;

    virtual void OnToolEvent(int32_t) {}
    virtual void ShowCommandMenu();
    virtual void RunEnterCommand();
    virtual void OnMouseMoved() {}
    virtual void OnMouseEvent(cMouseEvent*) {}
    virtual void OnKeyDown(cKeyEvent* event);
    virtual void OnKeyUp(cKeyEvent* event);
    virtual bool CanEnterWorkingMode() { return true; }

    // Rebuilds the entity lists from the control's selection; with removeOrphans a selected node no entity
    // owns leaves the selection.
    void SyncSelection(bool removeOrphans);

    void SetHost(tEntityToolHost host) { m_Host = std::move(host); }
    const tEntityToolHost& GetHost() const { return m_Host; }
    cEditorCtrl& GetControl() const { return m_Control; }
    cUndoStack& GetHistory() const { return m_History; }
    cEntityToolLink& GetLink() const { return *m_Link; }
    int32_t GetWorkingMode() const { return m_WorkingMode; }
    // The entities of the selected nodes, in the selection's order; an entry goes null once its entity left.
    const std::vector<tObjectRef<cEntity>>& GetSelectedEntities() const { return m_Selected; }
    std::vector<cEntity*> GetCommandEntities() const;

    static bool IsKeyHeld(int32_t code);
    // Whether the mode is one of those a press on the selection hands over to directly.
    static bool IsTransformMode(int32_t mode);

protected:
    // The entity at the index has left the world: the last entry takes its place.
    void DropSelectedAt(size_t index);
    std::vector<tObjectRef<cEntity>>& SelectedEntities() { return m_Selected; }

private:
    void TellEntities(int32_t firstMessage, int32_t secondMessage);

    cEditorCtrl& m_Control;
    cUndoStack& m_History;
    std::unique_ptr<cEntityToolLink> m_Link;
    std::vector<tObjectRef<cEntity>> m_Selected;
    std::vector<tObjectRef<cEntity>> m_CommandEntities;
    int32_t m_WorkingMode;
    tEntityToolHost m_Host;
};
