/*
 * Carries out the level editor's menu commands. The message map turns a command id into a handler,
 * which asks the user what it needs through dialogs and then acts on the world through m_Host.
 * Opening and saving levels share a few helpers that keep the title, the recent list and the save
 * state in step. The rest covers the table and variable windows, the default army, the exports,
 * the camera and the orders to the selection. Results also go to optional report functions, held
 * in file-wide pointers that are silent while null.
 */
#include "Source/Editor/Frame/QVEditorFunc.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Libs/Editor/Frame/EditorCtrl.h"
#include "Libs/Editor/Properties/PropertyWindow.h"
#include "Libs/Editor/Views/EditorView.h"
#include "Libs/Editor/Windows/TableEditor.h"
#include "Libs/Engine/Cameras/CameraKeyframer.h"
#include "Libs/Engine/Entities/Entity.h"
#include "Libs/Engine/Script/LevelVariable.h"
#include "Libs/Objects/InfFile.h"
#include "Libs/Objects/InfProblems.h"
#include "Libs/Runtime/Exception.h"
#include "Libs/Runtime/File.h"
#include "Platform/Ui/Menu.h"
#include "Platform/Ui/MessageMap.h"
#include "Platform/Ui/ModalHost.h"
#include "Source/Editor/Frame/EditorNetworkDialog.h"
#include "Source/Editor/Frame/LevelEditorRules.h"
#include "Source/Editor/Frame/LevelSizeDialogs.h"
#include "Source/Editor/Frame/PitCarving.h"
#include "Source/Editor/Frame/SelectionOrders.h"
#include "Source/Editor/Frame/VariableEditor.h"
#include "Source/Editor/Tables/ResourceTableModel.h"
#include "Source/Editor/Tables/TableModels.h"
#include "Source/Game/Entities/DefaultArmy.h"
#include "Source/Game/Game/GameTables.h"

namespace
{
// Compares normalised paths, so two spellings that normalise alike count as one level in the
// recent list.
bool SameLevelFileName(const std::string& a, const std::string& b)
{
    return NormalizePath(cString(a.c_str())) == NormalizePath(cString(b.c_str()));
}
} // namespace

// The map is built on the first call and shared by all instances; handlers capture nothing and
// receive their object as an argument. A range entry takes every id between its two ends, so an id
// newly placed inside one reaches that range's handler as well.
const Platform::MessageMapBase* cQVEditorFunc::ThisMessageMap()
{
    using Platform::CommandUpdate;
    using Map = Platform::MessageMap<cQVEditorFunc>;
    static const Map map(
        Platform::CommandTarget::ThisMessageMap(),
        {
            Map::Command(kLevelCommandNew, [](cQVEditorFunc& self, uint32_t) { self.OnFileNew(); }),
            Map::Command(kLevelCommandOpen, [](cQVEditorFunc& self, uint32_t) { self.OnFileOpen(); }),
            Map::Command(kLevelCommandSave, [](cQVEditorFunc& self, uint32_t) { self.OnFileSave(); }),
            Map::Command(kLevelCommandSaveAs, [](cQVEditorFunc& self, uint32_t) { self.OnFileSaveAs(); }),
            Map::Command(kLevelCommandRevert, [](cQVEditorFunc& self, uint32_t) { self.OnRevertToSaved(); }),
            // A level never saved has nothing to go back to.
            Map::Update(kLevelCommandRevert,
                        [](cQVEditorFunc& self, CommandUpdate& u) { u.Enable(!self.m_Host.GetLevelPath().IsEmpty()); }),
            Map::Command(kLevelCommandRescale, [](cQVEditorFunc& self, uint32_t) { self.OnRescaleLevel(); }),
            Map::Command(kLevelCommandDebugMode, [](cQVEditorFunc& self, uint32_t) { self.m_Host.ToggleDebugMode(); }),
            Map::Command(kLevelCommandSunTestMove,
                         [](cQVEditorFunc& self, uint32_t) { self.m_SunTestMove = !self.m_SunTestMove; }),
            // Keys and items that do nothing, yet are no greyed commands.
            Map::Command(kLevelCommandTriggerEditor, [](cQVEditorFunc&, uint32_t) {}),
            Map::CommandRange(kLevelCommandKeyI, kLevelCommandKeyCtrlI, [](cQVEditorFunc&, uint32_t) {}),
            Map::CommandRange(kLevelCommandFirstRecent, kLevelCommandFirstRecent + kRecentLevelCount - 1,
                              [](cQVEditorFunc& self, uint32_t id) { self.OnOpenRecent(id); }),
            Map::UpdateRange(kLevelCommandFirstRecent, kLevelCommandFirstRecent + kRecentLevelCount - 1,
                             [](cQVEditorFunc& self, CommandUpdate& u) {
                                 // An entry is live only while the list reaches it: with two
                                 // recent levels, offsets 0 and 1 are enabled and offset 2 is
                                 // greyed.
                                 u.Enable(u.GetId() - kLevelCommandFirstRecent < self.m_Recent.size());
                             }),
            // The terrain's overlay and pits.
            Map::CommandRange(kLevelCommandPathfinderMap1, kLevelCommandPathfinderMap3,
                              [](cQVEditorFunc& self, uint32_t id) {
                                  // Size classes count from 1, so the first command of the range
                                  // asks for class 1 and the second for class 2.
                                  self.OnShowPathfinderMap(int32_t(id - kLevelCommandPathfinderMap1) + 1);
                              }),
            Map::Command(kLevelCommandCarvePits, [](cQVEditorFunc& self, uint32_t) { self.m_Host.CarvePits(); }),
            // --- The default army, the tables, the variables and the placement variants ---
            Map::Command(kLevelCommandPlaceDefaultArmy, [](cQVEditorFunc& self, uint32_t) { self.OnPlaceDefaultArmy(); }),
            Map::Command(kLevelCommandDamageTable, [](cQVEditorFunc& self, uint32_t id) { self.ToggleTable(id); }),
            Map::Command(kLevelCommandHitEffectTable, [](cQVEditorFunc& self, uint32_t id) { self.ToggleTable(id); }),
            Map::Command(kLevelCommandAllianceTable, [](cQVEditorFunc& self, uint32_t id) { self.ToggleTable(id); }),
            Map::Command(kLevelCommandResourceTable, [](cQVEditorFunc& self, uint32_t id) { self.ToggleTable(id); }),
            Map::Command(kLevelCommandEditVariables, [](cQVEditorFunc& self, uint32_t) { self.OnEditVariables(); }),
            Map::Update(kLevelCommandAllianceTable,
                        [](cQVEditorFunc& self, CommandUpdate& u) { u.Enable(self.m_Host.GetAllianceTable() != nullptr); }),
            // --- The exports and the camera ---
            Map::Command(kLevelCommandSaveOptimized, [](cQVEditorFunc& self, uint32_t) { self.OnSaveOptimized(); }),
            Map::Command(kLevelCommandSaveVertexColours, [](cQVEditorFunc& self, uint32_t) { self.OnSaveVertexColours(); }),
            Map::Command(kLevelCommandExportHeightMap, [](cQVEditorFunc& self, uint32_t) { self.OnExportHeightMap(); }),
            Map::Command(kLevelCommandSaveGlobalParams, [](cQVEditorFunc& self, uint32_t) { self.OnSaveGlobalParams(); }),
            Map::Command(kLevelCommandSaveResourceList, [](cQVEditorFunc& self, uint32_t) { self.OnSaveResourceList(); }),
            Map::Command(kLevelCommandSaveInputRecording,
                         [](cQVEditorFunc& self, uint32_t) { self.OnSaveInputRecording(); }),
            Map::Command(kLevelCommandCameraNorth, [](cQVEditorFunc& self, uint32_t) { self.SetCameraDirection(0, -1); }),
            Map::Command(kLevelCommandCameraEast, [](cQVEditorFunc& self, uint32_t) { self.SetCameraDirection(1, 0); }),
            Map::Command(kLevelCommandCameraSouth, [](cQVEditorFunc& self, uint32_t) { self.SetCameraDirection(0, 1); }),
            Map::Command(kLevelCommandCameraWest, [](cQVEditorFunc& self, uint32_t) { self.SetCameraDirection(-1, 0); }),
            Map::Command(kLevelCommandCameraTop, [](cQVEditorFunc& self, uint32_t) { self.OnCameraTopView(); }),
            Map::Command(kLevelCommandLoadCameraFile, [](cQVEditorFunc& self, uint32_t) { self.OnLoadCameraFile(); }),
            Map::Command(kLevelCommandSaveCameraFile, [](cQVEditorFunc& self, uint32_t) { self.OnSaveCameraFile(); }),
            Map::Command(kLevelCommandZoomLimit, [](cQVEditorFunc& self, uint32_t) { self.OnToggleZoomLimit(); }),
            // --- The orders to the selection ---
            Map::CommandRange(kLevelCommandMountSelected, kLevelCommandUnmountAll,
                              [](cQVEditorFunc& self, uint32_t id) { self.OrderSelection(id); }),
            Map::CommandRange(kLevelCommandLieDown, kLevelCommandDigOut,
                              [](cQVEditorFunc& self, uint32_t id) { self.OrderSelection(id); }),
            // --- The network game ---
            Map::Command(kLevelCommandCreateServer, [](cQVEditorFunc& self, uint32_t) { self.StartNetworkDialog(true); }),
            Map::Command(kLevelCommandJoinServer, [](cQVEditorFunc& self, uint32_t) { self.StartNetworkDialog(false); }),
        });
    return &map;
}

cQVEditorFunc::cQVEditorFunc(ILevelEditorHost& host) : m_Host(host) {}

cQVEditorFunc::~cQVEditorFunc() = default;

// The dialog is made on the first use and kept, so creating and joining a server go through the
// same object. The network interface is chosen at that moment too: a maker set after the first
// start has no effect on this dialog.
void cQVEditorFunc::StartNetworkDialog(bool asServer)
{
    if (!m_NetworkDialog)
        m_NetworkDialog = std::make_unique<cEditorNetworkDialog>(
            m_Host, m_NetworkApiMaker != nullptr ? m_NetworkApiMaker() : MakeEditorNetworkApi());
    m_NetworkDialog->Start(asServer);
}

// Two questions and the size check stand before the first change, so a cancel or a refused size
// leaves the world, the title and the selection alone. The save state is reset last, after every
// other step has had its chance to touch it.
void cQVEditorFunc::OnFileNew()
{
    const Platform::WindowId owner = m_Host.GetOwnerWindow();
    const std::string caption = m_Host.GetTitle().GetText();
    if (Platform::ShowMessageBox(owner, "Discard current world", caption, Platform::kBoxYesNo) != Platform::kAnswerYes)
        return;
    CNewWorldDialog dialog;
    if (dialog.DoModal() != kDialogOk)
        return;
    // Refused before anything changes: the running world stays.
    const eLevelSideCheck check = CheckLevelSize(dialog.GetWidth(), dialog.GetLength());
    if (check != eLevelSideCheck::Accepted)
    {
        Platform::ShowMessageBox(owner, LevelSizeMessage(check), caption, Platform::kBoxOk);
        return;
    }
    m_Host.NewWorld(dialog.GetWidth(), dialog.GetLength());
    m_Host.ClearSelection();
    m_Host.SelectTool(kLevelSelectMode);
    m_Host.SetTitle(kUntitledLevelTitle);
    m_Host.CopyViewToGameCamera();
    m_Host.RestartMode();
    m_Host.ResetSaveState();
}

// The selection is dropped before loading, while the entities it names still belong to the current
// world. The tool goes back to selecting whether or not the load succeeds, but the recent list,
// title and save state change only on success. A caller that gets false must not carry on as if
// the level were open.
bool cQVEditorFunc::OpenLevel(const cString& path)
{
    m_Host.ClearSelection();
    const bool loaded = m_Host.LoadLevel(path);
    m_Host.SelectTool(kLevelSelectMode);
    if (!loaded)
        return false;
    AddRecentFile(path);
    m_Host.SetTitle(kLevelTitlePrefix + path);
    m_Host.ResetSaveState();
    return true;
}

// Copies the level's game camera into the view, the reverse of what OnFileSave does before
// writing, so a saved view comes back on opening. The save state is reset a second time because
// the camera copy and the restart run after the reset inside OpenLevel.
bool cQVEditorFunc::OpenLevelAndRestart(const cString& path)
{
    if (!OpenLevel(path))
        return false;
    m_Host.CopyGameCameraToView();
    m_Host.RestartMode();
    m_Host.ResetSaveState();
    return true;
}

void cQVEditorFunc::OnFileOpen()
{
    std::string path;
    if (Platform::ChooseFile(false, Platform::kNoWindow, "Open", kLevelFileFilter, "level", path))
    {
        OpenLevelAndRestart(cString(path.c_str()));
        return;
    }
    // A cancelled Open starts the count anew, as it always did.
    m_Host.ResetSaveState();
}

void cQVEditorFunc::OnOpenRecent(uint32_t command)
{
    const size_t index = command - kLevelCommandFirstRecent;
    // The command range can be longer than the list, hence the check. OpenLevel rebuilds m_Recent
    // on success, so no reference into the list may be used after this call.
    if (index < m_Recent.size())
        OpenLevelAndRestart(cString(m_Recent[index].c_str()));
}

// True means go ahead: either no such file exists, in which case nobody is asked, or the user
// agreed to replace it.
bool cQVEditorFunc::ConfirmOverwrite(const cString& path)
{
    if (!FileExists(path))
        return true;
    char text[1200];
    // A path too long for the buffer only shortens the question, as snprintf never writes past the
    // given size.
    std::snprintf(text, sizeof text, "%s is already exists. Overwrite?", path.GetText());
    return Platform::ShowMessageBox(m_Host.GetOwnerWindow(), text, m_Host.GetTitle().GetText(),
                                    Platform::kBoxYesNo | Platform::kBoxIconQuestion) == Platform::kAnswerYes;
}

// --- The saved level's report ---

namespace
{
// One pointer for the whole program, not one per editor, so setting it again replaces the earlier
// receiver.
void (*g_LevelSavedReport)(const cString&) = nullptr;

void ReportLevelSaved(const cString& path)
{
    if (g_LevelSavedReport != nullptr)
        g_LevelSavedReport(path);
}
} // namespace

void cQVEditorFunc::SetLevelSavedReport(void (*report)(const cString& path))
{
    g_LevelSavedReport = report;
}

// The common end of Save and Save As. The save state is reset and the report sent only after the
// host confirms the write; on failure the user sees the host's reason and the level still counts
// as it did before.
bool cQVEditorFunc::WriteLevel(const cString& path)
{
    std::string failure;
    if (!m_Host.SaveLevel(path, failure))
    {
        const std::string text = std::string("The level ") + path.GetText() + " could not be saved: " + failure;
        Platform::ShowMessageBox(m_Host.GetOwnerWindow(), text, "Error", Platform::kBoxOk | Platform::kBoxIconError);
        return false;
    }
    m_Host.ResetSaveState();
    ReportLevelSaved(path);
    return true;
}

void cQVEditorFunc::OnFileSave()
{
    // The view is stored in the game camera before the path is looked at, so the current view is
    // in the level even when an unnamed one goes on to Save As.
    m_Host.CopyViewToGameCamera();
    const cString path = m_Host.GetLevelPath();
    if (path.IsEmpty())
    {
        OnFileSaveAs();
        return;
    }
    WriteLevel(path);
}

void cQVEditorFunc::OnFileSaveAs()
{
    std::string path;
    if (!Platform::ChooseFile(true, Platform::kNoWindow, "Save As", kLevelFileFilter, "level", path))
        return;
    const cString name(path.c_str());
    // Declining to overwrite ends the command; the file dialog is not shown again.
    if (ConfirmOverwrite(name))
        WriteLevel(name);
}

void cQVEditorFunc::OnRevertToSaved()
{
    // Checked here as well as in the menu's update handler, since a command need not come from the
    // menu item. The path is held in a local because loading replaces the level it was read from.
    const cString path = m_Host.GetLevelPath();
    if (path.IsEmpty())
        return;
    OpenLevelAndRestart(path);
}

void cQVEditorFunc::OnRescaleLevel()
{
    // The old size is read before the dialog, because the offset is worked out from both sizes and
    // the chosen anchor. Nothing in the level changes until CheckLevelSize has accepted the new
    // sides.
    const tVec2 size = m_Host.GetLevelSize();
    CRescaleLevel dialog(size);
    if (dialog.DoModal() != kDialogOk)
        return;
    const eLevelSideCheck check = CheckLevelSize(dialog.GetNewWidth(), dialog.GetNewHeight());
    if (check != eLevelSideCheck::Accepted)
    {
        Platform::ShowMessageBox(Platform::kNoWindow, LevelSizeMessage(check), "Error", Platform::kBoxOk);
        return;
    }
    const tVec2 wanted(float(dialog.GetNewWidth()), float(dialog.GetNewHeight()));
    const tVec2 offset = RescaleOffset(dialog.GetAnchor(), wanted, size);
    m_Host.RescaleLevel(wanted.x, wanted.y, offset.x, offset.y);
}

// The terrain's overlay and pits.
void cQVEditorFunc::OnShowPathfinderMap(int32_t sizeClass)
{
    // Holds the name of the overlay shown before this command, and that old name decides the
    // outcome. With another overlay or none, the map is filled and shown. With the path-finding
    // map already up, it is filled again and then hidden by the empty name, whichever size class
    // was asked for.
    cString shown;
    if (!m_Host.GetTerrainOverlayName(shown))
        return;
    m_Host.FillPathfinderMap(sizeClass);
    m_Host.ShowTerrainOverlay(kPathfinderMapName);
    if (shown == kPathfinderMapName)
        m_Host.ShowTerrainOverlay(cString());
}

// Keeps the first of each set of equal paths, in the order given, and drops empty names and
// whatever comes after kRecentLevelCount entries. The list is taken by value because m_Recent is
// cleared before the names are read, so the caller's list must be a separate one.
void cQVEditorFunc::SetRecentFiles(std::vector<std::string> files)
{
    m_Recent.clear();
    for (std::string& file : files)
        if (!file.empty() && m_Recent.size() < kRecentLevelCount &&
            std::none_of(m_Recent.begin(), m_Recent.end(),
                         [&](const std::string& kept) { return SameLevelFileName(kept, file); }))
            m_Recent.push_back(std::move(file));
    m_Host.OnRecentFilesChanged();
}

// Puts the path in front and lets SetRecentFiles remove its older entry. With A, B, C in the list,
// opening C gives C, A, B, C and then C, A, B.
void cQVEditorFunc::AddRecentFile(const cString& path)
{
    std::vector<std::string> files;
    files.push_back(path.GetText());
    files.insert(files.end(), m_Recent.begin(), m_Recent.end());
    SetRecentFiles(std::move(files));
}

// Builds the Open button's menu as a filtered copy of the File menu, leaving out New, the save
// commands and submenus. The File menu should hold only the first recent id as a placeholder,
// since any other recent id would be copied as an ordinary item.
std::unique_ptr<Platform::Menu> MakeOpenDropDownMenu(const Platform::Menu& fileMenu,
                                                     const std::vector<std::string>& recent)
{
    auto menu = std::make_unique<Platform::Menu>();
    bool separatorSkipped = false;
    for (size_t i = 0; i < fileMenu.GetItemCount(); ++i)
    {
        const Platform::Menu::Item& item = fileMenu.GetItem(i);
        if (item.separator)
        {
            // The first separator is swallowed and only later ones are copied.
            if (separatorSkipped)
                menu->AppendSeparator();
            separatorSkipped = true;
            continue;
        }
        if (item.id == kLevelCommandNew || item.id == kLevelCommandSave || item.id == kLevelCommandSaveAs ||
            item.id == kLevelCommandSaveOptimized || item.popup)
            continue;
        // The placeholder grows into the whole list: two recent levels give "&1 " and "&2 "
        // followed by their paths, with the first recent id and the one after it. With no recent
        // level the placeholder's own text is kept.
        if (item.id == kLevelCommandFirstRecent)
        {
            if (recent.empty())
                menu->AppendItem(item.id, item.text);
            for (size_t r = 0; r < recent.size() && r < kRecentLevelCount; ++r)
                menu->AppendItem(kLevelCommandFirstRecent + uint32_t(r), "&" + std::to_string(r + 1) + " " + recent[r]);
            continue;
        }
        menu->AppendItem(item.id, item.text);
    }
    return menu;
}

// --- The default army ---

namespace
{
void (*g_DefaultArmyReport)(int32_t) = nullptr;
} // namespace

void cQVEditorFunc::SetDefaultArmyReport(void (*report)(int32_t made))
{
    g_DefaultArmyReport = report;
}

void cQVEditorFunc::OnPlaceDefaultArmy()
{
    // Stays -1 when the description file is missing, which lets the report's receiver tell that
    // case from a placement that made no units.
    int32_t made = -1;
    const cString level = m_Host.GetLevelPath();
    const cString description = LevelDescriptionFileName(level);
    if (!FileExists(description))
    {
        const std::string text =
            std::string("The file ") + description.GetText() + " is missing!, \nDefault army will not be placed!";
        Platform::ShowMessageBox(Platform::kNoWindow, text, kDefaultArmyWarningCaption,
                                 Platform::kBoxOk | Platform::kBoxIconWarning);
    }
    else
    {
        // Never handed to the placement call, so it has to be alive before that call starts in
        // order to gather the problems met on the way.
        cInfProblemLog problems;
        made = m_Host.PlaceLevelDefaultArmy(level);
        m_Host.SetSavingNotAdvised();
        // Amounts cut or refused are the designer's to know, not only the log's.
        if (!problems.GetProblems().empty())
        {
            std::string text;
            for (const sInfProblem& problem : problems.GetProblems())
                text += std::string(problem.File.GetText()) + "(" + std::to_string(problem.Line) +
                        "): " + problem.Message.GetText() + "\n";
            Platform::ShowMessageBox(Platform::kNoWindow, text, kDefaultArmyWarningCaption,
                                     Platform::kBoxOk | Platform::kBoxIconWarning);
        }
    }
    // Set on both paths: a missing description file counts as dealt with too, and the report is
    // sent either way.
    m_Host.MarkDefaultArmyPlaced();
    if (g_DefaultArmyReport != nullptr)
        g_DefaultArmyReport(made);
}

// --- The tables ---

namespace
{
// Turns a command into the index shared by m_TableModels and m_TableWindows. Callers must test for
// -1 before using it on either array.
int32_t TableSlotOf(uint32_t command)
{
    switch (command)
    {
    case kLevelCommandDamageTable:
        return 0;
    case kLevelCommandHitEffectTable:
        return 1;
    case kLevelCommandAllianceTable:
        return 2;
    case kLevelCommandResourceTable:
        return 3;
    default:
        return -1;
    }
}
} // namespace

// Null has two meanings here: the command names no table, or its window has not been made yet.
cTableEditor* cQVEditorFunc::GetTableWindow(uint32_t command) const
{
    const int32_t slot = TableSlotOf(command);
    return slot >= 0 ? m_TableWindows[slot].get() : nullptr;
}

// Works in three steps: make sure of a model, make sure of a window, then flip the window's
// visibility. The damage and hit effect models are built once and kept, the alliance model is
// rebuilt on each call, and the resource model whenever its window is about to be shown.
void cQVEditorFunc::ToggleTable(uint32_t command)
{
    const int32_t slot = TableSlotOf(command);
    if (slot < 0)
        return;
    // A world loaded since holds another alliance table.
    if (slot == 2)
    {
        cAlliance* alliances = m_Host.GetAllianceTable();
        if (alliances == nullptr)
            return;
        // The new model is built before the old one is released, so the two addresses differ and
        // the comparison further down notices the change.
        m_TableModels[2] = std::make_unique<cAllianceTableModel>(*alliances);
    }
    else if (slot == 3)
    {
        // Counted anew for every showing; hiding keeps the model the window still points at.
        const bool shown = m_TableWindows[3] && m_TableWindows[3]->IsWindowVisible();
        if (!shown || !m_TableModels[3])
        {
            auto model = std::make_unique<cResourceTableModel>();
            // The model belongs to this object, so it does not outlive the pointer its callback
            // captures.
            model->SetSelect([this](cEntity* entity) { m_Host.SelectOnlyEntity(entity); });
            m_TableModels[3] = std::move(model);
        }
    }
    else if (!m_TableModels[slot])
    {
        if (slot == 0)
            m_TableModels[0] = std::make_unique<cDamageTableModel>(GetDamageTable());
        else
            m_TableModels[1] = std::make_unique<cHitEffectTableModel>(GetHitEffectTable(), std::vector<cString>());
    }
    // The window is stored only once Create has succeeded. After a failure the slot stays empty
    // and the next command tries again.
    if (!m_TableWindows[slot])
    {
        auto window = std::make_unique<cTableEditor>();
        if (!window->Create(Platform::kNoWindow))
            return;
        m_TableWindows[slot] = std::move(window);
    }
    cTableEditor& window = *m_TableWindows[slot];
    // Compared by address, so a table whose model was kept is not handed to its window a second
    // time.
    if (window.GetModel() != m_TableModels[slot].get())
        window.SetModel(m_TableModels[slot].get());
    window.ShowWindow(window.IsWindowVisible() ? Platform::kShowHide : Platform::kShowNormal);
}

// --- The level variables ---

void cQVEditorFunc::OnEditVariables()
{
    // Only the last entity of the selection is edited. If it carries no script variables the
    // command ends here, and a variable window opened earlier stays as it is.
    const std::vector<cEntity*> selected = m_Host.GetSelectedEntities();
    cEntity* last = selected.empty() ? nullptr : selected.back();
    auto* component = last != nullptr ? last->GetComponent<cCpScriptVariable>() : nullptr;
    if (component == nullptr)
        return;
    // The editor holds a raw pointer to its window, so it is released while that window still
    // exists.
    m_VariableEditor.reset();
    m_VariableWindow.reset();
    auto window = std::make_unique<cPropertyWindow>(Platform::kNoWindow, kPropertyWindowTemplate);
    if (!window->Create(Platform::kNoWindow))
        return;
    window->SetTitle(last->GetName());
    m_VariableEditor = std::make_unique<cVariableEditor>(component, window.get());
    window->SetObject(m_VariableEditor.get());
    window->SetWindowPosition(Platform::kNoWindow, 100, 100, 300, 300, Platform::kPlaceNoZOrder);
    window->ShowWindow(Platform::kShowNormal);
    // Moving the owner does not move the window itself, so the pointer given to the editor above
    // stays good.
    m_VariableWindow = std::move(window);
}


namespace
{
constexpr const char* kNationalityTableFile = "inf/NationalityTable.inf";

// What a file written at the end or by a command could not take: the edits stay in the running game, and
// the person hears why the file kept its old contents.
void TellUnwrittenGameFile(const char* name, cException* error)
{
    Platform::ShowMessageBox(Platform::kNoWindow, std::string(name) + ": " + error->GetText().GetText(),
                             kDefaultArmyWarningCaption, Platform::kBoxOk | Platform::kBoxIconWarning);
    // Exceptions are thrown as pointers here and this function takes over the one it is given. A
    // caller must neither use nor rethrow it afterwards.
    delete error;
}
} // namespace

// Each file is written under its own handler, so one that is refused does not keep the following
// ones from being written. WriteGameTables deals with its failures itself and needs no handler
// here.
void cQVEditorFunc::WriteGameFilesAtEnd()
{
    WriteGameTables(false);
    try
    {
        WriteNationalities(false);
    }
    catch (cException* error)
    {
        TellUnwrittenGameFile(kNationalityTableFile, error);
    }
    const char* interface = "inf/Game.inf";
    try
    {
        m_Host.SaveGameInterfaceParams(cString(interface));
    }
    catch (cException* error)
    {
        TellUnwrittenGameFile(interface, error);
    }
}

void cQVEditorFunc::WriteGameTables(bool hitEffectsAlways)
{
    // Writes one table when its modified flag is set or the caller insists. Only the hit effect
    // table can be forced through the parameter; the damage table always goes by its flag.
    const auto writeTable = [](auto& table, const char* name, bool always) {
        if (!always && !*table.GetModified())
            return;
        try
        {
            // Opening, serialising and closing share one handler, so a failed close ends up in the
            // same place as a file that could not be opened.
            cFile file(cString(name), cFile::kAccessWrite);
            table.Serialize(file);
            // The close tells whether the table reached the disk (a full disk keeps the old file).
            if (!file.Close())
                throw new cFileException(cString(name), "the table could not be written whole");
        }
        catch (cException* error)
        {
            *table.GetModified() = true;
            // With the flag raised again above, the next call tries this table once more even
            // without a new edit.
            TellUnwrittenGameFile(name, error);
        }
    };
    writeTable(GetDamageTable(), "inf/damagetable.dat", false);
    writeTable(GetHitEffectTable(), "inf/hiteffecttable.dat", hitEffectsAlways);
}

// Returns true when the file was written and false when there was no reason to write it. A refused
// write leaves as an exception, which the caller has to catch and delete.
bool cQVEditorFunc::WriteNationalities(bool always)
{
    cNationalityTable& table = GetNationalityTable();
    bool changed = always;
    // The loop ends at the first changed nation, since one is enough to write the whole table;
    // with always set it does not run at all.
    for (int32_t i = 0; i < table.GetCount() && !changed; ++i)
        changed = table.GetItem(i).IsChanged();
    if (!changed)
        return false;
    // Writing through the archive marks each nation unchanged, written or not: the marks come back when
    // the file was refused, so a later write still takes the change.
    std::vector<bool> marks;
    for (int32_t i = 0; i < table.GetCount(); ++i)
        marks.push_back(table.GetItem(i).IsChanged());
    try
    {
        table.SaveToFile(cString(kNationalityTableFile));
    }
    catch (cException*)
    {
        for (int32_t i = 0; i < table.GetCount() && size_t(i) < marks.size(); ++i)
            table.GetItemAt(i)->SetChanged(marks[size_t(i)]);
        // Passes on the same exception pointer, so it must not be deleted here.
        throw;
    }
    for (int32_t i = 0; i < table.GetCount(); ++i)
        table.GetItemAt(i)->SetChanged(false);
    return true;
}

// --- The exports and the camera ---

namespace
{
// Takes a kind and a text. The second argument is often a file name, but the camera, zoom limit
// and order reports put a short description there instead.
void (*g_LevelExportReport)(const char*, const char*) = nullptr;

void ReportLevelExport(const char* what, const cString& file)
{
    if (g_LevelExportReport != nullptr)
        g_LevelExportReport(what, file.GetText());
}

// Degrees as the camera bar set them, the distance the view kept.
void ReportCameraView(cEditorCtrl& control)
{
    if (g_LevelExportReport == nullptr)
        return;
    const cEditorView& view = control.GetCurrentView();
    char text[120];
    // The factor is 180 divided by pi: the view gives its rotation back in radians, although
    // SetRotation is called with degrees. A pitch read as -0.785398 is printed as -45.
    std::snprintf(text, sizeof text, "yaw %.0f, pitch %.0f, distance %g", double(view.GetRotation().x) * 57.29577951308232,
                  double(view.GetRotation().y) * 57.29577951308232, double(view.GetDistance()));
    g_LevelExportReport("camera", text);
}
} // namespace

void cQVEditorFunc::SetExportReport(void (*report)(const char* what, const char* file))
{
    g_LevelExportReport = report;
}

void cQVEditorFunc::ShowExportFailure(const std::string& text)
{
    Platform::ShowMessageBox(m_Host.GetOwnerWindow(), text, kExportFailureCaption,
                             Platform::kBoxOk | Platform::kBoxIconError);
}

// An empty result means the level has no path yet and the user has already been told, so callers
// simply return. Otherwise they add their own ending: a level "a.level" gives the stem "a", then
// "a.opt" for the terrain cache and "a_vc.tga" for the vertex colours.
cString cQVEditorFunc::ExportStem(const char* what)
{
    const cString level = m_Host.GetLevelPath();
    if (level.IsEmpty())
    {
        ShowExportFailure(std::string("Save the level first: ") + what + " is named after the level file.");
        return cString();
    }
    // As the level's loading names its companions.
    return RemoveExtension(level);
}

void cQVEditorFunc::OnSaveOptimized()
{
    const cString stem = ExportStem("the terrain cache");
    if (stem.IsEmpty())
        return;
    const cString name = stem + ".opt";
    std::string failure;
    // This host call reports failure by its result and a text, unlike the image exports below,
    // which also throw.
    if (!m_Host.SaveTerrainCache(name, failure))
        ShowExportFailure(std::string("The terrain cache ") + name.GetText() + " was not written: " + failure);
    else
        ReportLevelExport("terrain cache", name);
}

void cQVEditorFunc::OnSaveVertexColours()
{
    const cString stem = ExportStem("the landscape's vertex colour image");
    if (stem.IsEmpty())
        return;
    const cString name = stem + "_vc.tga";
    // Required by the call, which hands back the export's strength; only the height map export
    // shows it to the user.
    float strength = 0.0f;
    try
    {
        // False means the level has no such map, while a file that cannot be written arrives as an
        // exception. Each gets its own message.
        if (!m_Host.ExportTerrainMapImage("VertexColor", name, strength))
            ShowExportFailure(std::string("The level has no vertex colours to write to ") + name.GetText());
        else
            ReportLevelExport("vertex colours", name);
    }
    catch (cException* error)
    {
        ShowExportFailure(error->GetText().GetText());
        delete error;
    }
}

void cQVEditorFunc::OnExportHeightMap()
{
    std::string path;
    if (!Platform::ChooseFile(true, Platform::kNoWindow, "Save As", kHeightMapFileFilter, "tga", path))
        return;
    float strength = 0.0f;
    try
    {
        if (!m_Host.ExportTerrainMapImage("HeightMap", cString(path.c_str()), strength))
        {
            ShowExportFailure("The level has no height map to export.");
            return;
        }
    }
    catch (cException* error)
    {
        ShowExportFailure(error->GetText().GetText());
        delete error;
        return;
    }
    // Reached only after a successful export, because both failure paths above return. The
    // strength shown below is the value the export filled in.
    ReportLevelExport("height map", cString(path.c_str()));
    const tVec2 size = m_Host.GetLevelSize();
    char text[160];
    std::snprintf(text, sizeof text, "Image size: %.0f x %.0f, strength: %.2f", double(size.x), double(size.y),
                  double(strength));
    Platform::ShowMessageBox(Platform::kNoWindow, text, kHeightMapExporterCaption, Platform::kBoxOk);
}

void cQVEditorFunc::OnSaveGlobalParams()
{
    m_Host.SaveEntityTemplates();
    m_Host.SaveSettings();
    m_Host.SaveScriptSetups();
    m_Host.SaveSpeechActors();
    // Forces the hit effect table out even when unchanged, as the call below does for the
    // nationalities. The damage table is still written only if it was modified.
    WriteGameTables(true);
    try
    {
        if (WriteNationalities(true))
            ReportLevelExport("global params", cString(kNationalityTableFile));
    }
    catch (cException* error)
    {
        ShowExportFailure(std::string(kNationalityTableFile) + ": " + error->GetText().GetText());
        delete error;
    }
}

void cQVEditorFunc::WriteBesideLevel(const char* what, void (ILevelEditorHost::*write)(const cString&))
{
    // Called only for its check and its message; the stem is thrown away. The host method receives
    // the full level path and works out its own file name.
    if (ExportStem(("the " + std::string(what)).c_str()).IsEmpty())
        return;
    const cString level = m_Host.GetLevelPath();
    try
    {
        (m_Host.*write)(level);
        ReportLevelExport(what, level);
    }
    catch (cException* error)
    {
        ShowExportFailure(error->GetText().GetText());
        delete error;
    }
}

void cQVEditorFunc::OnSaveResourceList()
{
    WriteBesideLevel("resource list", &ILevelEditorHost::WriteResourceList);
}

void cQVEditorFunc::OnSaveInputRecording()
{
    WriteBesideLevel("input recording", &ILevelEditorHost::WriteInputRecording);
}

// Turns a direction on the map into degrees, with 0 for north (0, -1) and a result above -180 and
// up to 180. East (1, 0) gives 0 + 90 = 90, south (0, 1) gives 90 + 90 = 180, and west (-1, 0)
// gives 180 + 90 = 270, which wraps to -90. A zero vector has no direction and returns 0.
float cQVEditorFunc::CompassAngle(float x, float y)
{
    const double length = std::sqrt(double(x) * x + double(y) * y);
    if (length == 0.0)
        return 0.0f;
    constexpr double pi = 3.14159265358979323846;
    // The clamp keeps a ratio that rounding pushed just past 1 from making acos return NaN. As
    // acos covers only the half circle from 0 to 180, the sign of y picks the side afterwards.
    double angle = std::acos(std::clamp(double(x) / length, -1.0, 1.0));
    if (y < 0.0f)
        angle = -angle;
    angle += pi / 2.0;
    while (angle > pi)
        angle -= 2.0 * pi;
    return float(angle * 57.29577951308232);
}

void cQVEditorFunc::SetCameraDirection(float x, float y)
{
    if (cEditorCtrl* control = TurnCurrentView(x, y))
        ReportCameraView(*control);
}

// Moves the view without reporting it, so that OnCameraTopView can still change the pitch and send
// a single report. Null means there is no editor control and nothing was changed.
cEditorCtrl* cQVEditorFunc::TurnCurrentView(float x, float y)
{
    cEditorCtrl* control = m_Host.GetEditorControl();
    if (control == nullptr)
        return nullptr;
    cEditorView& view = control->GetCurrentView();
    const tVec2 size = m_Host.GetLevelSize();
    view.SetRotation(tVec2(CompassAngle(x, y), -45.0f));
    view.SetDistance(80.0f);
    // Aims at the middle of the level at height 0: a level of 256 by 128 gives (128, 64, 0).
    view.SetPosition(tVec3(size.x * 0.5f, size.y * 0.5f, 0.0f));
    view.SetFov(60.0f);
    return control;
}

void cQVEditorFunc::OnCameraTopView()
{
    if (cEditorCtrl* control = TurnCurrentView(0.0f, -1.0f))
    {
        // Replaces the -45 degree pitch just set with one straight down and keeps the north
        // heading, the distance and the centre.
        control->GetCurrentView().SetRotation(tVec2(CompassAngle(0.0f, -1.0f), -90.0f));
        ReportCameraView(*control);
    }
}

void cQVEditorFunc::LoadOrSaveCameraFile(bool save)
{
    // An open dialog for both, as the camera bar always had; saving may name a file not there yet.
    std::string path;
    if (!Platform::ChooseFile(false, Platform::kNoWindow, "Open", kCameraFileFilter, "cam", path,
                              save ? Platform::kFileDialogAnyName : 0u))
        return;
    // Fetched after the dialog has closed; without a keyframer the chosen path is dropped without
    // a message.
    cCameraKeyframer* framer = m_Host.GetCameraKeyframer();
    if (framer == nullptr)
        return;
    try
    {
        if (save)
            framer->WriteKeyFile(cString(path.c_str()));
        else
            framer->ReadKeyFile(cString(path.c_str()));
        // Sent only when the read or write did not throw, so a report means the keys really were
        // transferred.
        ReportLevelExport(save ? "camera keys saved" : "camera keys loaded", cString(path.c_str()));
    }
    catch (cException* error)
    {
        ShowExportFailure(error->GetText().GetText());
        delete error;
    }
}

void cQVEditorFunc::OnLoadCameraFile()
{
    LoadOrSaveCameraFile(false);
}

void cQVEditorFunc::OnSaveCameraFile()
{
    LoadOrSaveCameraFile(true);
}

void cQVEditorFunc::OnToggleZoomLimit()
{
    cEditorCtrl* control = m_Host.GetEditorControl();
    if (control == nullptr)
        return;
    // The state is read from the control's present maximum rather than from a flag, so limits set
    // elsewhere are taken into account. The command alternates only as long as the game's maximum
    // is no more than 200 and the unlimited one is above it.
    if (control->GetCameraDistanceMinMax().y > 200.0f)
        control->SetCameraDistanceMinMax(tVec2(kGameCameraMinDistance, kGameCameraMaxDistance));
    else
        control->SetCameraDistanceMinMax(tVec2(0.0f, kUnlimitedCameraDistance));
    char text[80];
    // Reads the limits back from the control, so the report shows what it holds now rather than
    // what was asked for.
    std::snprintf(text, sizeof text, "%g to %g", double(control->GetCameraDistanceMinMax().x),
                  double(control->GetCameraDistanceMinMax().y));
    ReportLevelExport("zoom limits", cString(text));
}

// --- The orders to the selection ---

void cQVEditorFunc::OrderSelection(uint32_t command)
{
    // Without an intake no order can be given, so the command ends before the selection is even
    // read.
    ISelectionOrderIntake* intake = m_Host.GetSelectionOrderIntake();
    if (intake == nullptr)
        return;
    const std::vector<cEntity*> selection = m_Host.GetSelectedEntities();
    int32_t orders = 0;
    const char* name = "";
    switch (command)
    {
    case kLevelCommandMountSelected:
        orders = MountSelectedSoldiers(selection, *intake);
        name = "mount";
        break;
    case kLevelCommandUnmountAll:
        orders = UnmountSelected(selection, *intake);
        name = "unmount all";
        break;
    case kLevelCommandLieDown:
    case kLevelCommandStandUp:
        // Both commands share this path and differ only in the style passed on and the name
        // reported.
        orders = SetSelectedMovementStyle(selection, *intake,
                                          command == kLevelCommandLieDown ? kLieDownMovementStyle : kStandUpMovementStyle);
        name = command == kLevelCommandLieDown ? "lie down" : "stand up";
        break;
    case kLevelCommandDigIn:
    case kLevelCommandDigOut:
        orders = DigSelected(selection, *intake, command == kLevelCommandDigIn);
        name = command == kLevelCommandDigIn ? "dig in" : "dig out";
        break;
    // The message map binds whole ranges of ids, so one without a case here can arrive; it gives
    // no order and sends no report.
    default:
        return;
    }
    char text[80];
    // Sets the count returned for the order against the size of the selection: 2 from a selection
    // of 5 reads "mount, 2 of 5". An empty selection is reported as well, as "0 of 0".
    std::snprintf(text, sizeof text, "%s, %d of %d", name, int(orders), int(selection.size()));
    ReportLevelExport("orders", cString(text));
}
