// The editor frame's object-list panes and their commands: the entities, the entity templates and the
// settings, made once at the frame's start; on every entry into the editor the folder and item commands
// are registered (folders first), then the panes' own, and the panes join the main frame's command route;
// leaving takes all of it out again in the same order and hides the panes. The level editor adds the
// general list. Main thread only.
#pragma once

#include <memory>

#include "Libs/Editor/ObjectLists/EntityPane.h"
#include "Libs/Editor/ObjectLists/ItemFolderCommands.h"
#include "Libs/Editor/ObjectLists/ObjectListPanes.h"

class cMainFrame;

class cEditorPanes
{
public:
    // mainFrame may be null: the panes then have bars without windows.
    explicit cEditorPanes(cMainFrame* mainFrame);
    ~cEditorPanes();
    cEditorPanes(const cEditorPanes&) = delete;
    cEditorPanes& operator=(const cEditorPanes&) = delete;

    void Enter();
    void Leave();
    // A world was made: the entities pane lists it, the general list shows its objects.
    void OnWorldCreated();
    void OnWorldRemoved();
    // The general list "General List Editor"; its "Nationalities" come from the program, when it hands them.
    void AddGeneralList(cObject* nationalities = nullptr);

    cEntityEditor& GetEntities() const { return *m_Entities; }
    cEntityBaseEditor& GetTemplates() const { return *m_Templates; }
    cSettingsEditor& GetSettings() const { return *m_Settings; }
    cGeneralListEditor* GetGeneralList() const { return m_GeneralList.get(); }
    bool IsEntered() const { return m_Entered; }

private:
    cMainFrame* m_MainFrame;
    cItemCommands m_ItemCommands;
    cFolderCommands m_FolderCommands;
    std::unique_ptr<cEntityEditor> m_Entities;
    std::unique_ptr<cEntityBaseEditor> m_Templates;
    std::unique_ptr<cSettingsEditor> m_Settings;
    std::unique_ptr<cGeneralListEditor> m_GeneralList;
    cObject* m_Nationalities = nullptr;
    bool m_Entered = false;
};
