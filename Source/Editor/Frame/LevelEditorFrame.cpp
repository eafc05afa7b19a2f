/*
 * Runs the level editor's frame around the game's current world. Start sets up the view and may
 * reopen the last level, Enter connects the level commands and two timers, Leave disconnects them,
 * and Stop writes the level's name and the recent list to the profile. The commands in m_Commands
 * call back into the host methods here; those that need the world look it up at each call and have
 * a fallback when there is none. The save timer, the host methods and Render share m_TimeSinceSave
 * and m_SavingNotAdvised, so the prompt and the drawn status follow the same state.
 */
#include "Source/Editor/Frame/LevelEditorFrame.h"

#include <cstdio>

#include "Libs/Editor/Frame/EditorCtrl.h"
#include "Libs/Editor/ObjectLists/EditorPanes.h"
#include "Libs/Editor/Tools/RandomTransformBar.h"
#include "Libs/Editor/Views/EditorMode.h"
#include "Libs/Editor/Views/EditorView.h"
#include "Libs/Engine/Entities/Entity.h"
#include "Libs/Scene/TGroup.h"
#include "Libs/Engine/Shell/Application.h"
#include "Libs/Engine/Shell/MainFrame.h"
#include "Libs/Objects/Scheduler.h"
#include "Libs/Runtime/File.h"
#include "Libs/Scene/Viewport.h"
#include "Platform/Ui/Menu.h"
#include "Platform/Ui/ModalHost.h"
#include "Platform/Ui/Profile.h"
#include "Platform/Ui/Resources.h"
#include "Source/Editor/Frame/LevelEditorRules.h"
#include "Source/Editor/Frame/LevelEditorTools.h"
#include "Source/Editor/Frame/LevelFileWriter.h"
#include "Source/Game/Entities/DefaultArmy.h"
#include "Source/Game/Game/QVGame.h"
#include "Source/Game/World/QVWorld.h"

namespace
{
constexpr float kCursorTrackRate = 20.0f;
// This timer is what advances m_TimeSinceSave, so the "Last save" line also changes only about
// once a second.
constexpr float kSaveWarningRate = 1.0f;
constexpr int32_t kFrameTimerMode = 1;
// The level editor's view: the game view, its pitch limits, the stored background bytes 235, 180, 162, 255.
constexpr tVec2 kLevelEditorPitchLimits(-1.0f, -89.0f);
constexpr uint32_t kLevelEditorBackground = 0xFFA2B4EBu;
constexpr const char* kSaveNotAdvisedText = "SAVING IS NOT ADVISED!";
constexpr uint32_t kSaveNotAdvisedColour = 0xFFFF0000u;
constexpr uint32_t kDebugLineColour = 0xFFFFFFFFu;
const tVec2 kSaveStatusPlace(0.75f, 0.0f);

// Null when no game runs, when it has no world, or when its world is of another class. Callers ask
// again each time instead of keeping the pointer, since a load or a new level may change the
// world.
cQVWorld* LevelEditorWorld()
{
    cQVGame* game = cQVGame::FindInstance();
    return game != nullptr ? dynamic_cast<cQVWorld*>(game->GetWorld()) : nullptr;
}

const Platform::Menu* LevelEditorFileMenu()
{
    // Built once and kept for the program's life, so the popup pointer given out stays valid. If
    // the template is not found, the pointer stays empty and the next call tries again.
    static std::unique_ptr<Platform::Menu> menu;
    if (!menu)
        if (const auto* layout = Platform::GetResources().FindMenu(128))
            menu = Platform::Menu::FromTemplate(*layout);
    return menu ? menu->GetPopup(0) : nullptr;
}

std::string LevelEditorCompiledText()
{
    // The date and time are those of compiling this one source file; a build that recompiles only
    // other files leaves them as they were.
    return std::string("Compiled at: ") + __DATE__ + " " + __TIME__;
}
} // namespace

cLevelEditorFrame::cLevelEditorFrame() = default;

cLevelEditorFrame::~cLevelEditorFrame()
{
    // The timers hold this frame and the main frame holds a pointer to m_Commands, so both must be
    // withdrawn before the members go. The scheduler is used without a null check and must
    // therefore still exist here.
    RemoveFrameTimers();
    if (cMainFrame* main = GetMainFrame())
        main->RemoveCommandTarget(&m_Commands);
}

void cLevelEditorFrame::RemoveFrameTimers()
{
    cScheduler* scheduler = GetTimeManager();
    scheduler->RemoveTimer(this, &cLevelEditorFrame::OnSaveWarningTimer);
    scheduler->RemoveTimer(this, &cLevelEditorFrame::TrackCursor);
}

// --- The placing and moving tools ---
std::unique_ptr<cEntitySelectTool> cLevelEditorFrame::MakeSelectTool()
{
    return std::make_unique<cLevelSelectTool>(GetEditorCtrl(), GetUndoStack());
}

std::unique_ptr<cEntityMoveTool> cLevelEditorFrame::MakeMoveTool()
{
    auto tool = std::make_unique<cMoveTool>(GetEditorCtrl(), GetUndoStack());
    cEditorPanes* panes = GetPanes();
    // The lambda captures the panes pointer as it is now, not the frame, so the panes must live as
    // long as the tool uses them. Without panes the tool gets a null list.
    tool->SetListSource([panes]() -> cEntityListTree* { return panes != nullptr ? &panes->GetEntities().GetTree() : nullptr; });
    return tool;
}

std::unique_ptr<cPlaceEntityTool> cLevelEditorFrame::MakePlaceTool()
{
    auto tool = std::make_unique<cPlaceTool>(GetEditorCtrl(), GetUndoStack());
    // The bar is made after the tools: it is looked up at each placing.
    tool->SetRandomSource([this] {
        // With no random bar among the tool bars the struct's own defaults are returned; with
        // several, the last one found decides.
        tRandomPlacement values;
        for (Platform::ToolBar* bar : GetToolBars())
            if (auto* random = dynamic_cast<cRandomTransformBar*>(bar))
            {
                values.MinScale = random->GetMinScale();
                values.MaxScale = random->GetMaxScale();
                values.AboutZ = random->IsZChecked();
                values.AboutX = random->IsXChecked();
                values.AboutY = random->IsYChecked();
            }
        return values;
    });
    return tool;
}
// --- end ---

void cLevelEditorFrame::Start()
{
    cLevelEditorFrameSeam::Start();
    cEditorCtrl& control = GetEditorCtrl();
    control.SetView(kEditorViewGame);
    control.SetCameraPitchMinMax(kLevelEditorPitchLimits);
    control.SetBackgroundColor(kLevelEditorBackground);
    // Where the view starts until a level's camera gives it its place. Its field of view stays the game
    // camera's: the level looks in the editor as in the game, and a person's clicks meet what the game shows.
    cEditorView& view = control.GetCurrentView();
    view.SetRotation(tVec2(145.0f, -45.0f));
    view.SetDistance(8.0f);
    view.SetPosition(tVec3(130.0f, 146.0f, 0.0f));
    kSaveScriptSetupsSetting.Register();
    if (Platform::Profile* profile = GetWorkspaceProfile())
    {
        std::vector<std::string> recent;
        // The profile keys count from 1 (File1, File2 and so on) while the list counts from 0;
        // Stop writes them back with the same shift.
        for (size_t i = 1; i <= kRecentLevelCount; ++i)
            recent.push_back(profile->GetString("Recent File List", "File" + std::to_string(i), ""));
        m_Commands.SetRecentFiles(std::move(recent));
        // The level of the last run, when none is loaded and it is still there.
        const cString last(profile->GetString(kEditorProfileSection, kLastLevelProfileKey, "").c_str());
        // A level that is already loaded wins: the stored one is opened only if the world is
        // missing or has no file name. The check for the file keeps a level deleted since the last
        // run from being opened.
        cQVWorld* world = LevelEditorWorld();
        if ((world == nullptr || world->GetLevelFileName().IsEmpty()) && !last.IsEmpty() && FileExists(last))
            m_Commands.OpenLevel(last);
    }
    // Outside the profile block, so the Open button gets its drop-down even when there is no
    // profile to read.
    OnRecentFilesChanged();
}

void cLevelEditorFrame::Enter(const cString& name)
{
    // Read once at each entry: changing this setting while the editor is open shows only after the
    // next Enter. The warning's period and dialog settings are read at every tick instead.
    m_SaveTimeVisible = kSaveWarningTimeVisibleSetting.RegisterAndGet() != 0.0f;
    kSaveWarningTimeSetting.Register();
    kSaveWarningDialogSetting.Register();
    cLevelEditorFrameSeam::Enter(name);
    cMainFrame* main = GetMainFrame();
    if (main != nullptr)
        main->AddCommandTarget(&m_Commands);
    cEditorCtrl& control = GetEditorCtrl();
    control.SetView(kEditorViewPerspective);
    control.SetView(kEditorViewGame);
    control.SetGridSize(tVec3(1.0f, 1.0f, 1.0f));
    control.SetGridSegmentX(1);
    control.SetGridSegmentY(1);
    control.SetGridSegmentZ(1);
    cScheduler* scheduler = GetTimeManager();
    // Clears timers left from an earlier entry, so that entering twice cannot make the save clock
    // run at double speed.
    RemoveFrameTimers();
    scheduler->AddTimer(kEditorTimerDomain, kCursorTrackRate, kFrameTimerMode, this, &cLevelEditorFrame::TrackCursor);
    // Writes the whole title anew, which also drops the suffix Leave added to the previous one.
    SetTitle(kLevelTitlePrefix + GetLevelPath());
    scheduler->AddTimer(kSaveWarningTimerDomain, kSaveWarningRate, kFrameTimerMode, this,
                        &cLevelEditorFrame::OnSaveWarningTimer);
}

void cLevelEditorFrame::Leave()
{
    // Stops the ticks first, so neither the cursor tracking nor a save prompt comes up while the
    // mode is being left.
    RemoveFrameTimers();
    cLevelEditorFrameSeam::Leave();
    if (cMainFrame* main = GetMainFrame())
        main->RemoveCommandTarget(&m_Commands);
    SetTitle(GetTitle() + kAlreadyStartedTitle);
    // Puts the select tool back, so the next entry does not begin with a placing or moving tool
    // still active.
    cLevelEditorFrameSeam::SelectTool(kLevelSelectMode);
}

void cLevelEditorFrame::Stop()
{
    if (Platform::Profile* profile = GetWorkspaceProfile())
    {
        // Without a world the stored name is left alone, so the level of an earlier run can still
        // be reopened.
        if (cQVWorld* world = LevelEditorWorld())
            profile->WriteString(kEditorProfileSection, kLastLevelProfileKey, world->GetLevelFileName().GetText());
        const std::vector<std::string>& recent = m_Commands.GetRecentFiles();
        // Writes every slot, blank past the end of the list. With two recent levels, File1 and
        // File2 get names and the rest are emptied; otherwise old entries would come back at the
        // next start.
        for (size_t i = 0; i < kRecentLevelCount; ++i)
            profile->WriteString("Recent File List", "File" + std::to_string(i + 1), i < recent.size() ? recent[i] : "");
    }
    // Off by default: the setups are saved with the global parameters.
    if (kSaveScriptSetupsSetting.Get() != 0.0f)
        SaveScriptSetups();
    // Done before the base's Stop, while the frame that the commands call back into is still
    // running.
    m_Commands.SaveChangedTables();
    RemoveFrameTimers();
    cLevelEditorFrameSeam::Stop();
}

void cLevelEditorFrame::PlaceDefaultArmy()
{
    cLevelEditorFrameSeam::PlaceDefaultArmy();
    m_Commands.OnPlaceDefaultArmy();
}

int32_t cLevelEditorFrame::PlaceLevelDefaultArmy(const cString& levelPath)
{
    cQVWorld* world = LevelEditorWorld();
    // The leading :: picks the free function of DefaultArmy.h; without it the name would find this
    // class's own PlaceDefaultArmy, which takes no arguments.
    return world != nullptr ? ::PlaceDefaultArmy(levelPath, world->GetPlayerTeam()) : 0;
}

cAlliance* cLevelEditorFrame::GetAllianceTable()
{
    cQVWorld* world = LevelEditorWorld();
    return world != nullptr ? &world->GetAlliancesForEdit() : nullptr;
}

void cLevelEditorFrame::MarkDefaultArmyPlaced()
{
    if (cQVWorld* world = LevelEditorWorld())
        world->SetDefaultArmyPlaced(true);
}

std::string cLevelEditorFrame::GetSaveStatusText() const
{
    if (!m_SaveTimeVisible)
        return std::string();
    // The warning replaces the time for good until ResetSaveState clears the flag. An empty text,
    // given when the line is switched off, tells Render to draw nothing.
    return m_SavingNotAdvised ? std::string(kSaveNotAdvisedText) : LastSaveText(m_TimeSinceSave);
}

uint32_t cLevelEditorFrame::GetSaveStatusColour() const
{
    return m_SavingNotAdvised ? kSaveNotAdvisedColour : LastSaveColour(m_TimeSinceSave);
}

void cLevelEditorFrame::Render()
{
    cEditorCtrl& control = GetEditorCtrl();
    // The status texts take the size of the view's name, not the control's.
    const tVec2 textSize = control.GetTextSize();
    // The size is changed on the shared control, so it is put back below before the base draws;
    // otherwise the base's own texts would take the label's size.
    control.SetTextSize(control.GetCurrentView().GetLabelSize());
    cQVGame* game = cQVGame::FindInstance();
    if (game != nullptr && game->GetDebugMode())
    {
        static const std::string compiled = LevelEditorCompiledText();
        const cApplication* application = GetApplication();
        char line[160];
        // The rate is widened to double because printf's %f takes a double, and both branches of
        // the choice need one type. The text is cut to the buffer if it is too long.
        std::snprintf(line, sizeof line, "FPS: %.2f, %s", application != nullptr ? double(application->GetFrameRate()) : 0.0,
                      compiled.c_str());
        control.AddText(tVec2(0.0f, 0.0f), cString(line), kDebugLineColour);
    }
    const std::string status = GetSaveStatusText();
    if (!status.empty())
        control.AddText(kSaveStatusPlace, cString(status.c_str()), GetSaveStatusColour());
    control.SetTextSize(textSize);
    cLevelEditorFrameSeam::Render();
}

// Advances the save clock and asks when a period is full. Answering no leaves the clock running,
// so with a period of 300 the question comes at about 300 s, 600 s and so on.
void cLevelEditorFrame::OnSaveWarningTimer(float elapsed)
{
    // Stops the clock as well as the prompt: a level that should not be saved must not invite a
    // save.
    if (m_SavingNotAdvised)
        return;
    // Called before the dialog setting is looked at, because it also moves the time; the "Last
    // save" line must go on counting with the dialog switched off.
    const bool due = AdvanceSaveWarning(m_TimeSinceSave, elapsed, kSaveWarningTimeSetting.Get());
    if (!due || kSaveWarningDialogSetting.Get() == 0.0f)
        return;
    if (Platform::ShowMessageBox(GetOwnerWindow(), "Do you want to save now?", "QV Editor - Save Warning",
                                 Platform::kBoxYesNo | Platform::kBoxIconWarning) == Platform::kAnswerYes)
        m_Commands.OnFileSave();
}

void cLevelEditorFrame::TrackCursor(float)
{
    cQVWorld* world = LevelEditorWorld();
    cTViewport* viewport = GetEditorCtrl().GetGameViewport();
    // Until the maps exist there is no ground to pick. On this return m_CursorPoint keeps its last
    // value, so a reader may see an older point.
    if (world == nullptr || !world->GetMapsCreated() || viewport == nullptr || !viewport->GetCamera())
        return;
    const tVec2 mouse = GetEditorCtrl().GetMousePosition();
    // The control's 0..1 with y downward, as the world's -1..1 with y up.
    tVec2 ground;
    // For example, a mouse at (0.25, 0.25) becomes (-0.5, 0.5), left of and above the centre.
    world->PickGround(ground, viewport->GetCamera(), tVec2(mouse.x * 2.0f - 1.0f, 1.0f - mouse.y * 2.0f));
    m_CursorPoint = tVec3(ground.x, ground.y, world->GetHeightAt(ground, false));
}

bool cLevelEditorFrame::LoadLevel(const cString& path)
{
    cQVGame* game = cQVGame::FindInstance();
    return game != nullptr && game->LoadLevel(path, false);
}

void cLevelEditorFrame::NewWorld(uint32_t width, uint32_t length)
{
    cQVGame* game = cQVGame::FindInstance();
    if (game == nullptr)
        return;
    game->NewLevel();
    // Looked up after NewLevel, not before, so that the size goes to the world the game has now.
    if (cQVWorld* world = LevelEditorWorld())
        world->SetSize(tVec2(float(width), float(length)));
}

bool cLevelEditorFrame::SaveLevel(const cString& path, std::string& failure)
{
    cQVWorld* world = LevelEditorWorld();
    if (world == nullptr)
    {
        failure = "no level is open";
        return false;
    }
    // Taken before the write, because saving under the temporary name changes the name the world
    // holds.
    const cString before = world->GetLevelFileName();
    const bool saved = WriteLevelFilesWhole(
        path, [world](const cString& temporary) { world->SaveLevel(temporary); }, failure);
    // The world names the file it wrote: the level's own name, or the one it had when nothing moved.
    world->SetLevelFileName(saved ? path : before);
    return saved;
}

cString cLevelEditorFrame::GetLevelPath() const
{
    cQVWorld* world = LevelEditorWorld();
    return world != nullptr ? world->GetLevelFileName() : cString();
}

tVec2 cLevelEditorFrame::GetLevelSize() const
{
    cQVWorld* world = LevelEditorWorld();
    return world != nullptr ? world->GetSize() : tVec2(0.0f, 0.0f);
}

void cLevelEditorFrame::RescaleLevel(float width, float height, float offsetX, float offsetY)
{
    if (cQVWorld* world = LevelEditorWorld())
        world->ResizeLevel(width, height, offsetX, offsetY);
}

void cLevelEditorFrame::ClearSelection()
{
    GetEditorCtrl().ClearSelection();
}

// Replaces the selection by one entity and turns the view to it. Null, or an entity without a
// model, leaves nothing selected, and the change event is sent in each case so that listeners also
// hear of the clearing.
void cLevelEditorFrame::SelectOnlyEntity(cEntity* entity)
{
    cEditorCtrl& control = GetEditorCtrl();
    control.ClearSelection();
    if (entity != nullptr && entity->GetModel())
    {
        control.SetViewTarget(entity->GetPos());
        control.Select(tRefPtr<cTNode>(entity->GetModel().Get()));
    }
    control.FireEditorEvent(kEditorEventSelectionChanged);
}

void cLevelEditorFrame::RestartMode()
{
    if (cApplication* application = GetApplication())
    {
        // Leaving and entering again runs the mode's whole set-up once more; the order matters, as
        // Enter builds on what Leave took down.
        application->LeaveCurrentMode();
        application->ReEnterCurrentMode();
    }
}

cString cLevelEditorFrame::GetTitle() const
{
    const cMainFrame* main = GetMainFrame();
    return main != nullptr ? cString(main->GetWindowText().c_str()) : cString();
}

void cLevelEditorFrame::SetTitle(const cString& title)
{
    if (cMainFrame* main = GetMainFrame())
        main->SetWindowText(title.GetText());
}

// Starts a new save period and lifts the "not advised" state, so the clock and the prompt run
// again from zero.
void cLevelEditorFrame::ResetSaveState()
{
    m_TimeSinceSave = 0.0f;
    m_SavingNotAdvised = false;
}

void cLevelEditorFrame::ToggleDebugMode()
{
    if (cQVGame* game = cQVGame::FindInstance())
        game->SetDebugMode(!game->GetDebugMode());
}

Platform::WindowId cLevelEditorFrame::GetOwnerWindow() const
{
    const cMainFrame* main = GetMainFrame();
    return main != nullptr ? main->GetHandle() : Platform::kNoWindow;
}

// Rebuilds the drop-down of the Open button from the recent list. Needs the menu template and a
// first tool bar holding the Open command; if one is missing, the old drop-down stays.
void cLevelEditorFrame::OnRecentFilesChanged()
{
    const Platform::Menu* file = LevelEditorFileMenu();
    const auto& bars = GetToolBars();
    if (file == nullptr || bars.empty())
        return;
    Platform::ToolBar& fileBar = *bars.front();
    const int32_t open = fileBar.CommandToIndex(kLevelCommandOpen);
    if (open < 0)
        return;
    std::unique_ptr<Platform::Menu> menu = MakeOpenDropDownMenu(*file, m_Commands.GetRecentFiles());
    // The flag is added to the style the button has, so repeated calls change nothing more and the
    // other style bits stay.
    fileBar.SetButtonStyle(size_t(open), fileBar.GetButton(size_t(open)).style | Platform::kButtonDropDown);
    fileBar.SetDropDownMenu(size_t(open), menu.get());
    // The bar is given only a plain pointer, so the frame owns the menu. The old menu is freed
    // here, after the bar has been switched to the new one, never while the bar still points to
    // it.
    m_OpenDropDown = std::move(menu);
}

namespace
{
// Hands the frame over as a raw pointer from new, so the caller of the factory becomes its owner.
cEditorFrameSeam* MakeLevelEditorFrameOfTheGame()
{
    return new cLevelEditorFrame();
}
} // namespace

void InstallLevelEditorFrame()
{
    InstallEditorFrames();
    SetLevelEditorFrameFactory(&MakeLevelEditorFrameOfTheGame);
}
