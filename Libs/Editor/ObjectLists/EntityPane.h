// The entities pane: every entity of the running level in the entity list (folders from
// "EditorHierarchyPath", items named by "StringID"), shown in the dock bar "Entities". Moving or renaming
// an item re-files or renames its entity, removing one destroys its entities, selecting items selects
// their entities in the 3D view, and a "StringID" changed in a property window renames the item. Its
// context commands clone, show, hide, lock, unlock and generate entities and open their components and
// templates. The editor frame makes the pane once, refills it when a world is made and installs its
// commands while the editor is current. Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "Libs/Editor/ObjectLists/EntityListTree.h"
#include "Libs/Editor/ObjectLists/ObjectListPanes.h"
#include "Libs/Objects/Object.h"
#include "Platform/Ui/Framework.h"
#include "Platform/Ui/MessageMap.h"

class cEntity;
class cEntityEditor;
class cObjectListBar;
class cRoutedMessage;
struct cOLTCommandArgs;

// The View menu's "&Entities", the bar's child id and its pane key.
constexpr uint32_t kCommandViewEntities = 40102;
constexpr int32_t kEntityBarId = 12002;
inline constexpr const char* kEntityBarTitle = "Entities";
inline constexpr const char* kEntityPaneKey = "Entity";
inline constexpr const char* kEntityClassPath = "/cReferencedObject/cIdentifiedObject/cEntity";
inline constexpr const char* kGeneratorClassPath = "/cReferencedObject/cIdentifiedObject/cEntity/cGeneratorEntity";
// The property window templates open in.
inline constexpr const char* kEntityBaseWindowName = "Bases";

class cEntityTree : public cEntityListTree
{
public:
    cEntityTree();
    ~cEntityTree() override;

    // The running world's entities, in the order they entered it.
    void Fill();
    void RemoveEntity(cEntity* entity);
    // Every entity at or below the node takes its item's folder path; an item's entity takes its name
    // (refused by the entity when another bears it).
    void UpdateEntities(cOLTNode* node);
    void OnPropertyChanged(cRoutedMessage* message);

    // The entities' scene nodes become the editor control's whole selection.
    void OnSelectObjects(const tPtrArray<cObject*>& objects) override;

protected:
    void OnNodeMoved(cOLTNode* node, cOLTFolder* newParent) override;
    void OnNodeRenamed(cOLTNode* node, cString name) override;
};

// The entity commands, called back with the command context (the pane's tree and its selection).
class cEntityCommands : public cObject
{
public:
    explicit cEntityCommands(cEntityEditor* editor = nullptr) : m_Editor(editor) {}
    // Hides the generic Clone in the pane, then adds the nine commands.
    virtual void Register();
    void Unregister();

    // Copies under a name of their own, started and listed beside their sources.
    static void Clone(const cOLTCommandArgs& args);
    // Lock 0, Unlock 1, Show 2, Hide 3: one step over the selected entities that have a scene node.
    static void SetFlags(const cOLTCommandArgs& args, int32_t mode);
    static void EditComponent(const cOLTCommandArgs& args);
    static void EditBase(const cOLTCommandArgs& args);
    void SelectBases(const cOLTCommandArgs& args);
    static void Generate(const cOLTCommandArgs& args);

private:
    cEntityEditor* m_Editor;
};

class cEntityEditor : public cObjectListPane
{
public:
    // The tree, the bar in the main frame (when there is one) showing it, and the commands.
    explicit cEntityEditor(Platform::WindowObject* mainFrame);

    static const Platform::MessageMapBase* ThisMessageMap();
    const Platform::MessageMapBase* GetMessageMap() const override { return ThisMessageMap(); }

    // Fills the tree anew and shows it again, with the folders the person left open.
    void Refill();
    void InstallCommands() { m_Commands.Register(); }
    void RemoveCommands() { m_Commands.Unregister(); }

    cEntityTree& GetTree() const { return static_cast<cEntityTree&>(GetModel()); }
    // Where "Select Bases" selects; none by default.
    void SetBasePaneBar(cObjectListBar* bar) { m_BasePaneBar = bar; }
    cObjectListBar* GetBasePaneBar() const { return m_BasePaneBar; }

private:
    cEntityCommands m_Commands{this};
    cObjectListBar* m_BasePaneBar = nullptr;
};
