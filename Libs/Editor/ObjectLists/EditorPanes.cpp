/*
 * Builds the editor's list panes once and switches them, with their commands, in and out as the
 * editor is entered and left. Enter and Leave are paired by one flag, so repeating either does
 * nothing. World changes fill or empty the entity list and, once it has been added, the general
 * list.
 */
#include "Libs/Editor/ObjectLists/EditorPanes.h"

#include "Libs/Editor/ObjectLists/ObjectListBar.h"
#include "Libs/Engine/Shell/Game.h"
#include "Libs/Engine/Shell/MainFrame.h"

cEditorPanes::cEditorPanes(cMainFrame* mainFrame)
    : m_MainFrame(mainFrame), m_Entities(std::make_unique<cEntityEditor>(mainFrame)),
      m_Templates(std::make_unique<cEntityBaseEditor>(mainFrame)),
      m_Settings(std::make_unique<cSettingsEditor>(mainFrame))
{
    // "Select Bases" of the entities pane selects in the template pane.
    m_Entities->SetBasePaneBar(m_Templates->GetBar());
}

cEditorPanes::~cEditorPanes()
{
    // Leave uses the panes and command sets, so it has to run here, before the members are
    // destroyed.
    if (m_Entered)
        Leave();
}

void cEditorPanes::Enter()
{
    if (m_Entered)
        return;
    m_Entered = true;
    m_FolderCommands.Register();
    m_ItemCommands.Register();
    m_Entities->InstallCommands();
    m_Templates->InstallCommands();
    cSettingsEditor::ExcludeGenericCommands();
    if (m_MainFrame != nullptr)
    {
        m_MainFrame->AddCommandTarget(m_Entities.get());
        m_MainFrame->AddCommandTarget(m_Templates.get());
        m_MainFrame->AddCommandTarget(m_Settings.get());
    }
    // A world that exists before the editor is entered is listed now, as if it had just been made.
    if (cGame* game = cGame::FindInstance(); game != nullptr && game->GetWorld() != nullptr)
        OnWorldCreated();
}

void cEditorPanes::Leave()
{
    if (!m_Entered)
        return;
    m_Entered = false;
    if (m_MainFrame != nullptr)
    {
        // The same null test as in Enter: without a main frame nothing was added to the route.
        m_MainFrame->RemoveCommandTarget(m_Entities.get());
        m_MainFrame->RemoveCommandTarget(m_Templates.get());
        m_MainFrame->RemoveCommandTarget(m_Settings.get());
    }
    // The panes' own first: they change the generic commands, which must still be there.
    cSettingsEditor::IncludeGenericCommands();
    m_Templates->RemoveCommands();
    m_Entities->RemoveCommands();
    m_FolderCommands.Unregister();
    m_ItemCommands.Unregister();
    // The game shows no editor panes.
    m_Entities->Show(false);
    m_Templates->Show(false);
    m_Settings->Show(false);
    if (m_GeneralList)
        m_GeneralList->Show(false);
}

void cEditorPanes::OnWorldCreated()
{
    m_Entities->Refill();
    if (m_GeneralList)
        m_GeneralList->FillFromGame(m_Nationalities);
}

void cEditorPanes::OnWorldRemoved()
{
    // The entities go with the world; their items would only answer null.
    m_Entities->GetTree().Clear();
    if (m_GeneralList)
    {
        m_GeneralList->Clear();
        m_GeneralList->Refresh();
    }
}

void cEditorPanes::AddGeneralList(cObject* nationalities)
{
    // Kept as a bare pointer and handed over again at each OnWorldCreated, so the object must live
    // as long as the list can be refilled.
    m_Nationalities = nationalities;
    // A second call keeps the existing list and only refills it with the new nationalities, if
    // there is a world.
    if (!m_GeneralList)
        m_GeneralList = std::make_unique<cGeneralListEditor>(m_MainFrame, kGeneralListTitle);
    if (cGame* game = cGame::FindInstance(); game != nullptr && game->GetWorld() != nullptr)
        m_GeneralList->FillFromGame(m_Nationalities);
}
