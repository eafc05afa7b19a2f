// The editor's other object-list panes: the entity templates ("Entity Bases", filled from the template
// holder the first time it is shown), the settings ("Settings", nothing moves and nothing but Open is
// offered while the editor is current) and the general list of the game's top-level objects ("General
// List Editor": the game, the world and the nationalities). Each pane owns its tree and its dock bar.
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "Libs/Editor/ObjectLists/ProgramObjectLists.h"
#include "Libs/Objects/Object.h"
#include "Platform/Ui/Framework.h"
#include "Platform/Ui/MessageMap.h"

class cEntityBase;
class cObjectListBar;
struct cOLTCommandArgs;

constexpr uint32_t kCommandViewEntityBases = 40101;
constexpr uint32_t kCommandViewSettings = 40103;
constexpr int32_t kEntityBaseBarId = 12001;
constexpr int32_t kGeneralListBarId = 12003;
constexpr int32_t kSettingsBarId = 12004;
inline constexpr const char* kEntityBaseBarTitle = "Entity Bases";
inline constexpr const char* kEntityBasePaneKey = "EntityBase";
inline constexpr const char* kSettingsBarTitle = "Settings";
inline constexpr const char* kSettingsPaneKey = "Settings";
inline constexpr const char* kGeneralListTitle = "General List Editor";

// A tree in a dock bar of the main frame (a bar without a window when there is none).
class cObjectListPane : public Platform::CommandTarget
{
public:
    // Takes the tree.
    cObjectListPane(Platform::WindowObject* mainFrame, cObjectListTree* tree, const cString& title,
                    const cString& key, int32_t barId);
    ~cObjectListPane() override;
    cObjectListPane(const cObjectListPane&) = delete;
    cObjectListPane& operator=(const cObjectListPane&) = delete;

    virtual void Show(bool show);
    bool IsVisible() const;
    void Toggle() { Show(!IsVisible()); }

    cObjectListBar* GetBar() const { return m_Bar.get(); }
    cObjectListTree& GetModel() const { return *m_Tree; }

private:
    cObjectListTree* m_Tree;
    std::unique_ptr<cObjectListBar> m_Bar;
};

class cEntityBaseCommands : public cObject
{
public:
    // The five commands, offered only in the template pane.
    virtual void Register();
    void Unregister();

    // A template of the typed name and chosen class (the one held already, when there is one) in the folder.
    static void NewBase(const cOLTCommandArgs& args);
    static void ReloadBase(const cOLTCommandArgs& args);
    // Every placed entity of the selected templates, or only those the 3D selection holds already.
    static void SelectEntities(const cOLTCommandArgs& args, bool fromSelection);
    static void EditComponent(const cOLTCommandArgs& args);
};

class cEntityBaseEditor : public cObjectListPane
{
public:
    explicit cEntityBaseEditor(Platform::WindowObject* mainFrame);
    ~cEntityBaseEditor() override;

    static const Platform::MessageMapBase* ThisMessageMap();
    const Platform::MessageMapBase* GetMessageMap() const override { return ThisMessageMap(); }

    // The first show reads every template file once and fills the tree.
    void Show(bool show) override;
    void Fill();
    bool IsFilled() const { return m_Filled; }
    cEntityBase* GetSelectedTemplate() const { return GetTree().GetSelectedBase(); }
    cEntityBaseListTree& GetTree() const { return static_cast<cEntityBaseListTree&>(GetModel()); }

    void InstallCommands() { m_Commands.Register(); }
    void RemoveCommands() { m_Commands.Unregister(); }

private:
    cEntityBaseCommands m_Commands;
    bool m_Filled = false;
};

class cSettingsTree : public cObjectListTree
{
public:
    bool CanMoveNode(cOLTNode*, cOLTNode*) override { return false; }
};

class cSettingsEditor : public cObjectListPane
{
public:
    // The tree is filled once, from the settings one may see.
    explicit cSettingsEditor(Platform::WindowObject* mainFrame);

    static const Platform::MessageMapBase* ThisMessageMap();
    const Platform::MessageMapBase* GetMessageMap() const override { return ThisMessageMap(); }

    // Only the commands that open objects stay offered in the pane.
    static void ExcludeGenericCommands();
    static void IncludeGenericCommands();
};

class cGeneralListEditor : public cObjectListPane
{
public:
    cGeneralListEditor(Platform::WindowObject* mainFrame, const cString& name);

    void AddEntry(const cString& name, cObject* object) { GetTree().Add(name, object); }
    void Refresh() { GetTree().Rebuild(); }
    void Clear() { GetTree().ClearAll(); }
    // Anew: the running game's "Game" and "World", and "Nationalities" when the program hands its table
    // (the game's tables lie beyond this library); empty without a world.
    void FillFromGame(cObject* nationalities);
    cNamedObjectListTree& GetTree() const { return static_cast<cNamedObjectListTree&>(GetModel()); }
};
