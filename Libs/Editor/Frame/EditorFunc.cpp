/*
 * Turns the level editor's menu commands into actions on the cEditorFrame and keeps the text,
 * check and enabled state of most of their menu items current. A routed command id is looked up in
 * one static message map, whose command handlers act and whose update handlers describe the item.
 * Nothing is cached here: the handlers ask the frame for its undo stack, tool, bars and dialog at
 * each call. Some of these are null before the frame's Start has run, so they are tested before
 * use.
 */
#include "Libs/Editor/Frame/EditorFunc.h"

#include <string>

#include "Libs/Editor/Frame/EditorFrame.h"
#include "Libs/Editor/Frame/UndoHistory.h"
#include "Libs/Editor/Windows/EntityStatisticsBar.h"
#include "Libs/Editor/Windows/QueryTableDialog.h"
#include "Platform/Ui/Docking.h"
#include "Platform/Ui/WindowTypes.h"

namespace
{
// "Undo " and the step's name; with nothing to do "Can't undo", the item's enabled state left alone.
void SetEditorStepText(Platform::CommandUpdate& update, const cUndoStep* step, const char* verb, const char* none)
{
    if (step == nullptr)
    {
        // The enabled state is not touched here, so the command handlers test for a step
        // themselves.
        update.SetText(none);
        return;
    }
    // The verb brings its own trailing space: "Undo " and a step named "Move" give "Undo Move".
    update.SetText(std::string(verb) + step->GetName().GetText());
    update.Enable(true);
}
} // namespace

// The map is built on the first call and then shared by all cEditorFunc objects. This works
// because the handlers capture nothing and get their object as self. The CommandTarget map is
// passed in as the base map.
const Platform::MessageMapBase* cEditorFunc::ThisMessageMap()
{
    using Platform::CommandUpdate;
    using Map = Platform::MessageMap<cEditorFunc>;
    static const Map map(
        Platform::CommandTarget::ThisMessageMap(),
        {
            Map::Command(kEditorCommandUndo,
                         [](cEditorFunc& self, uint32_t) {
                             // Undo is called only when there is a step to take back; on an empty
                             // history the command does nothing.
                             if (self.m_Frame.GetUndoStack().GetUndoStep() != nullptr)
                                 self.m_Frame.GetUndoStack().Undo();
                         }),
            Map::Update(kEditorCommandUndo,
                        [](cEditorFunc& self, CommandUpdate& u) {
                            SetEditorStepText(u, self.m_Frame.GetUndoStack().GetUndoStep(), "Undo ", "Can't undo");
                        }),
            Map::Command(kEditorCommandRedo,
                         [](cEditorFunc& self, uint32_t) {
                             if (self.m_Frame.GetUndoStack().GetRedoStep() != nullptr)
                                 self.m_Frame.GetUndoStack().Redo();
                         }),
            Map::Update(kEditorCommandRedo,
                        [](cEditorFunc& self, CommandUpdate& u) {
                            SetEditorStepText(u, self.m_Frame.GetUndoStack().GetRedoStep(), "Redo ", "Can't redo");
                        }),
            Map::CommandRange(kEditorCommandFirstTool, kEditorCommandLastTool,
                              [](cEditorFunc& self, uint32_t id) { self.m_Frame.SelectTool(id); }),
            Map::UpdateRange(kEditorCommandFirstTool, kEditorCommandLastTool,
                             [](cEditorFunc& self, CommandUpdate& u) {
                                 const cEditorTool* tool = self.m_Frame.GetCurrentTool();
                                 // The item whose id equals the current tool's command gets the
                                 // check: with tool 32017 current, 32017 gets 1 and 32016 gets 0.
                                 // With no current tool, no item is checked.
                                 u.SetCheck(tool != nullptr && tool->GetCommand() == u.GetId() ? 1 : 0);
                             }),
            // A bar command of a bar the list does not hold is greyed.
            Map::CommandRange(kEditorCommandFirstBar, kEditorCommandLastBar,
                              [](cEditorFunc& self, uint32_t id) {
                                  const auto& bars = self.m_Frame.GetToolBars();
                                  // The position in the frame's bar list picks the bar, so the
                                  // order of the AddToolBar calls must match the order of the menu
                                  // ids. The range starts at 32021, so the unsigned subtraction
                                  // cannot wrap: 32021 gives 0 and 32040 gives 19. With seven
                                  // bars, 32028 gives 7, which is past the end and yields null.
                                  const size_t index = id - kEditorCommandFirstBar;
                                  Platform::ToolBar* bar = index < bars.size() ? bars[index] : nullptr;
                                  Platform::DockManager* dock = bar != nullptr ? bar->GetDockManager() : nullptr;
                                  // Passing the opposite of the present visibility makes the
                                  // command a toggle. A bar without a dock manager is left as it
                                  // is.
                                  if (dock != nullptr)
                                      dock->ShowControlBar(*bar, !bar->IsWindowVisible());
                              }),
            Map::UpdateRange(kEditorCommandFirstBar, kEditorCommandLastBar,
                             [](cEditorFunc& self, CommandUpdate& u) {
                                 const auto& bars = self.m_Frame.GetToolBars();
                                 const size_t index = u.GetId() - kEditorCommandFirstBar;
                                 u.Enable(index < bars.size());
                                 // The index test must come first, as it keeps bars[index] from
                                 // being read past the end of the list.
                                 u.SetCheck(index < bars.size() && bars[index]->IsWindowVisible() ? 1 : 0);
                             }),
            Map::Command(kEditorCommandStatusBar,
                         [](cEditorFunc& self, uint32_t) {
                             Platform::StatusBar* bar = self.m_Frame.GetStatusBar();
                             // The status bar is null when it could not be made, and it can be
                             // toggled only while it has a dock manager.
                             if (bar != nullptr && bar->GetDockManager() != nullptr)
                                 bar->GetDockManager()->ShowControlBar(*bar, !bar->IsWindowVisible());
                         }),
            Map::Update(kEditorCommandStatusBar,
                        [](cEditorFunc& self, CommandUpdate& u) {
                            const Platform::StatusBar* bar = self.m_Frame.GetStatusBar();
                            u.SetCheck(bar != nullptr && bar->IsWindowVisible() ? 1 : 0);
                        }),
            Map::Command(kEditorCommandQueryTable,
                         [](cEditorFunc& self, uint32_t) {
                             cQueryTableDialog* query = self.m_Frame.GetQueryTable();
                             // This command shows the window and never hides it, so choosing it
                             // again leaves a visible query table open. Without a window handle
                             // there is nothing to show.
                             if (query != nullptr && query->GetHandle() != Platform::kNoWindow)
                                 query->ShowWindow(Platform::kShowNormal);
                         }),
            Map::Update(kEditorCommandQueryTable,
                        [](cEditorFunc& self, CommandUpdate& u) {
                            const cQueryTableDialog* query = self.m_Frame.GetQueryTable();
                            u.Enable(query != nullptr);
                            u.SetCheck(query != nullptr && query->IsWindowVisible() ? 1 : 0);
                        }),
            // The bar's own window is switched, not the dock's record of it.
            Map::Command(kEditorCommandEntityStats,
                         [](cEditorFunc& self, uint32_t) {
                             cEntityStatisticsBar* bar = self.m_Frame.GetStatisticsBar();
                             if (bar != nullptr && bar->GetHandle() != Platform::kNoWindow)
                                 bar->ShowWindow(bar->IsWindowVisible() ? Platform::kShowHide : Platform::kShowNormal);
                         }),
        });
    return &map;
}
