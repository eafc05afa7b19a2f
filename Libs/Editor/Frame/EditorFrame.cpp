/*
 * Runs the editor as a mode of the game's application, drawing the running world through one
 * viewport control. Start builds the long-lived parts (world listeners, menu, panes, tools, bars),
 * Enter hooks them into the main frame and takes over the game's camera, Leave hands the camera
 * back and unhooks them, and Stop drops the listeners, tools and panes. The level editor's frame
 * extends these steps with its own resources, tool bars, accelerators and windows, calling the
 * base step first. The control's viewport belongs to the world, so it is set again whenever a
 * world appears or the mode is entered and cleared when either ends. Main frame, dock manager,
 * profile and world may each be absent, and the steps then skip what depends on them.
 */
#include "Libs/Editor/Frame/EditorFrame.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

#include "Libs/Editor/Frame/EditorCtrl.h"
#include "Libs/Editor/Frame/UndoHistory.h"
#include "Libs/Editor/ObjectLists/EditorPanes.h"
#include "Libs/Editor/ObjectLists/ScriptSetupPane.h"
#include "Libs/Editor/ObjectLists/ObjectListBar.h"
#include "Libs/Editor/ObjectLists/ObjectListPanes.h"
#include "Libs/Editor/Tools/EntitySelectTool.h"
#include "Libs/Editor/Tools/EntityTransformTools.h"
#include "Libs/Editor/Tools/CameraToolBar.h"
#include "Libs/Editor/Tools/GridToolBar.h"
#include "Libs/Editor/Tools/PlaceEntityTool.h"
#include "Libs/Editor/Tools/RandomTransformBar.h"
#include "Libs/Editor/Views/EditorView.h"
#include "Libs/Editor/Windows/EntityStatisticsBar.h"
#include "Libs/Editor/Windows/QueryTableDialog.h"
#include "Libs/Engine/Entities/BaseHolder.h"
#include "Libs/Engine/Entities/Entity.h"
#include "Libs/Engine/Entities/EntityBase.h"
#include "Libs/Editor/ObjectLists/SpeechActorEditor.h"
#include "Libs/Engine/Cameras/CameraController.h"
#include "Libs/Engine/Shell/Game.h"
#include "Libs/Engine/Shell/MFCApplication.h"
#include "Libs/Engine/Shell/MainFrame.h"
#include "Libs/Engine/World/World.h"
#include "Libs/Engine/World/WorldRegistry.h"
#include "Libs/Engine/World/WorldViews.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Objects/Scheduler.h"
#include "Libs/Editor/Windows/LevelEditorWindows.h"
#include "Platform/Ui/Docking.h"
#include "Platform/Ui/MessageMap.h"
#include "Platform/Ui/Resources.h"
#include "Platform/Ui/WindowTypes.h"

namespace
{
// Radians as the camera keeps them, degrees as the views take them.
constexpr double kDegreesPerRadian = 57.29577951308232;
constexpr const char* kStatusTimerDomain = "GUI";

// Set by SetHostForTests. While not null, these two take precedence over the application's main
// frame and profile; they are plain pointers, so whoever sets them keeps the objects alive and
// sets null again.
cMainFrame* g_TestMainFrame = nullptr;
Platform::Profile* g_TestProfile = nullptr;

// The class id the game's messages go under: the running game class's own.
int32_t GameMessageClassId()
{
    // The running game may be of a class derived from cGame with an id of its own. Without a game
    // the id of cGame itself stands in, so Start can still register its listeners.
    const cGame* game = cGame::FindInstance();
    return int32_t(game != nullptr ? game->GetClassDescriptor()->GetClassId()
                                   : cGame::GetClassDescriptor()->GetClassId());
}

// Null both without a game and while the game holds no world. Ask anew at each use instead of
// keeping the result, since worlds come and go while the editor exists.
cWorld* RunningWorld()
{
    cGame* game = cGame::FindInstance();
    return game != nullptr ? game->GetWorld() : nullptr;
}

cTViewport* RunningViewport()
{
    cWorld* world = RunningWorld();
    return world != nullptr ? world->GetMainView() : nullptr;
}

// A pane of another shape (bars docked or hidden, the editor left) gives the picture another aspect.
void PlaceEditorViewportInPane(const cMainFrame& main, cTViewport& viewport)
{
    // Render comes here before each drawing, so the projection is invalidated only when the
    // rectangle differs from the one before. The comparison is exact: the same pane must give the
    // same four numbers to count as unchanged.
    const float before[4] = {viewport.m_Left, viewport.m_Top, viewport.m_WidthFraction, viewport.m_HeightFraction};
    main.PlaceViewportInMainPane(viewport);
    if (before[2] != viewport.m_WidthFraction || before[3] != viewport.m_HeightFraction || before[0] != viewport.m_Left ||
        before[1] != viewport.m_Top)
        viewport.InvalidateProjection();
}

// The query table's scopes, in the order its list shows them.
void AddEditorQueryScopes(cQueryTableDialog& query, const cEditorFrame& frame)
{
    // The scopes hold the frame by reference and read the selection when they are asked, not when
    // they are added; the dialog must therefore not outlive the frame, which owns it. A node
    // without an entity contributes nothing.
    query.AddScope(std::make_unique<cListedQueryScope>("Selected Entities", [&frame](std::vector<tObjectRef<>>& objects) {
        std::vector<cEntity*> entities;
        frame.GetSelectedEntities(entities);
        for (cEntity* entity : entities)
            objects.emplace_back(entity);
    }));
    // GetSelectedEntityBases empties the list it is given before filling it, whereas the other
    // scopes append to what is there.
    query.AddScope(std::make_unique<cListedQueryScope>(
        "Selected Entity Bases", [&frame](std::vector<tObjectRef<>>& objects) { frame.GetSelectedEntityBases(objects); }));
    query.AddScope(std::make_unique<cListedQueryScope>("Entity Bases", [](std::vector<tObjectRef<>>& objects) {
        cBaseHolder* holder = cBaseHolder::GetCurrent();
        if (holder == nullptr)
            return;
        // By name: the holder's index is a hash.
        std::vector<std::pair<cString, cEntityBase*>> bases;
        // An entry may hold a null base; it is passed over here, so the sorted list can be handed
        // on without another test.
        for (auto it = holder->GetIterator(); it->NextEntry();)
            if (*it->EntryValue() != nullptr)
                bases.emplace_back(it->EntryKey(), *it->EntryValue());
        // Compares bytes, so case counts: "Zebra" (Z is 90) comes before "apple" (a is 97).
        std::sort(bases.begin(), bases.end(),
                  [](const auto& a, const auto& b) { return std::strcmp(a.first.GetText(), b.first.GetText()) < 0; });
        for (const auto& base : bases)
            objects.emplace_back(base.second);
    }));
    query.AddScope(std::make_unique<cListedQueryScope>("Entities", [](std::vector<tObjectRef<>>& objects) {
        cWorld* world = RunningWorld();
        const cWorldRegistry* registry = world != nullptr ? world->GetRegistry() : nullptr;
        if (registry == nullptr)
            return;
        // A place in the registry's array can be empty, hence the null test for each entry.
        const tObjectRefArray<cEntity> entities = registry->GetEntities();
        for (int32_t i = 0; i < entities.GetCount(); ++i)
            if (entities[i].Get() != nullptr)
                objects.emplace_back(entities[i].Get());
    }));
}
} // namespace

// The control keeps a callback bound to this frame. That holds because the frame owns the control,
// and the callback goes with the control's listener list.
cEditorFrame::cEditorFrame() : m_Undo(std::make_unique<cUndoStack>()), m_Ctrl(std::make_unique<cEditorCtrl>())
{
    // The base's constructor entered "EditorBlock" for "GameLogic".
    // The level draws in the editor's view as in the game's: its lights, effects and lines come from the
    // world's frame, run inside the view that draws the scene.
    m_Ctrl->AddEditorListener(kEditorEventPass0 + 2,
                              new cEvent::cCallBackVoid(this, cEvent::Function<&cEditorFrame::RunWorldFrame>()));
}

// Called by the control from inside its drawing, through the listener added in the constructor. So
// the world's Update runs as part of a picture here, and the lines follow it in the same pass. The
// world is looked up on each call because it may have gone since the last one.
void cEditorFrame::RunWorldFrame()
{
    cGame* game = cGame::FindInstance();
    if (game == nullptr || game->GetWorld() == nullptr)
        return;
    game->GetWorld()->Update();
    game->RenderWorldLines();
}

cEditorFrame::~cEditorFrame()
{
    // Deactivate first: changing the viewport of an active control activates it again, which here
    // would happen with no viewport at all.
    m_Ctrl->Deactivate();
    m_Ctrl->SetGameViewport(nullptr);
    // Still true only when Stop has not run. The router holds callbacks into this object, so they
    // have to go before it does; the router itself may already be gone.
    if (m_Listening)
        if (cMessageRouter* router = GetMessageManager())
        {
            router->RemoveListeners(this, MessageCallback<&cEditorFrame::OnWorldCreated>());
            router->RemoveListeners(this, MessageCallback<&cEditorFrame::OnWorldRemoved>());
        }
    // A status message may still be counting down, and its timer would call into the destroyed
    // frame.
    GetTimeManager()->RemoveTimer(this, &cEditorFrame::OnStatusMessageTimer);
}

// Null when there is neither a substitute nor an application, or when the application has no main
// frame. Callers test for it and leave out menus, bars and docking.
cMainFrame* cEditorFrame::GetMainFrame() const
{
    if (g_TestMainFrame != nullptr)
        return g_TestMainFrame;
    cMFCApplication* application = GetMFCApplication();
    return application != nullptr ? application->GetMainFrame() : nullptr;
}

void cEditorFrame::SetHostForTests(cMainFrame* frame, Platform::Profile* profile)
{
    g_TestMainFrame = frame;
    g_TestProfile = profile;
}

// Points into the application, which keeps ownership; null without an application or a substitute.
Platform::Profile* cEditorFrame::GetWorkspaceProfile() const
{
    if (g_TestProfile != nullptr)
        return g_TestProfile;
    cMFCApplication* application = GetMFCApplication();
    return application != nullptr ? &application->GetProfile() : nullptr;
}

void cEditorFrame::Render()
{
    // The 3D view fills the main pane of the back buffer, around which the bars are drawn.
    cMainFrame* main = GetMainFrame();
    // Placed before drawing, so that the projection of this very picture already fits the pane
    // after bars were moved, docked or hidden.
    if (cTViewport* viewport = m_Ctrl->GetGameViewport(); viewport != nullptr && main != nullptr)
        PlaceEditorViewportInPane(*main, *viewport);
    m_Ctrl->Render();
}

void cEditorFrame::Start()
{
    // Views of the game's world as they are made and removed, also while another mode is current.
    if (cMessageRouter* router = GetMessageManager())
    {
        // The same id serves both registrations, so the frame hears the beginning and the end of a
        // world from the same game class.
        const int32_t gameClass = GameMessageClassId();
        router->AddListener(cMessageListener::Make<&cEditorFrame::OnWorldCreated>(
            this, cMessageListener::kFilterType, nullptr, gameClass, kGameMsgWorldReady));
        router->AddListener(cMessageListener::Make<&cEditorFrame::OnWorldRemoved>(
            this, cMessageListener::kFilterType, nullptr, gameClass, kGameMsgWorldEnding));
        // Remembered so that Stop, or the destructor when Stop did not run, removes the listeners
        // once.
        m_Listening = true;
    }
    // On a control that is not active this just stores the index; the view itself is activated
    // later, by Activate.
    m_Ctrl->SetView(kEditorViewGame);
    // Without a world the game makes an empty one, whose viewport the control draws into.
    if (cGame* game = cGame::FindInstance(); game != nullptr && game->GetWorld() == nullptr)
        game->NewLevel();
    m_GameViewport = RunningViewport();
    m_Ctrl->SetGameViewport(m_GameViewport);
    // Only the low 16 bits name the menu: 65664 (0x10080) would look up menu 128. If no such menu
    // is registered, m_Menu stays null and Enter sets no menu.
    if (const auto* layout = Platform::GetResources().FindMenu(uint32_t(GetMenuResource()) & 0xFFFFu))
        m_Menu = Platform::Menu::FromTemplate(*layout);
    // The query table over its four scopes, hidden until 40105 shows it.
    m_QueryTable = std::make_unique<cQueryTableDialog>();
    AddEditorQueryScopes(*m_QueryTable, *this);
    // A dialog whose window could not be made is dropped at once, so a non-null m_QueryTable means
    // a usable window. It is created without a parent and so does not need a main frame.
    if (!m_QueryTable->Create(Platform::kNoWindow))
        m_QueryTable.reset();
    cMainFrame* main = GetMainFrame();
    // Made even without a main frame, unlike the bars below, whose pointers then stay null. Enter
    // and Leave rely on those null tests.
    m_Panes = std::make_unique<cEditorPanes>(main);
    if (main == nullptr)
        return;
    main->EnableMainFrameDocking(Platform::kDockAny);
    // The entity statistics bar, docked at the right and hidden until 40107 shows it.
    m_StatisticsBar = std::make_unique<cEntityStatisticsBar>();
    if (!m_StatisticsBar->Create(main))
        m_StatisticsBar.reset();
    m_StatusBar = MakeEditorStatusBar(*main);
}

std::unique_ptr<Platform::StatusBar> MakeEditorStatusBar(cMainFrame& main)
{
    static const Platform::StringEntry kIndicatorTexts[] = {
        {kEditorIndicatorCaps, "CAP"}, {kEditorIndicatorNum, "NUM"}, {kEditorIndicatorScroll, "SCRL"}};
    // The texts are registered before SetIndicators below, which receives the indicator ids
    // together with this resource set.
    Platform::GetResources().AddStrings(kIndicatorTexts);
    auto bar = std::make_unique<Platform::StatusBar>();
    if (!bar->CreateBar(main.GetHandle(), "Status", Platform::kDockBottom, kEditorStatusBarId))
        return nullptr;
    // The first pane, id 0, has no indicator text; it is pane 0, where ShowStatusMessage writes.
    // The three key indicators follow it.
    const std::array<uint32_t, 4> panes = {0, kEditorIndicatorCaps, kEditorIndicatorNum, kEditorIndicatorScroll};
    bar->SetIndicators(panes, Platform::GetResources());
    // Shown by its mode's Enter.
    bar->ShowWindow(Platform::kShowHide);
    return bar;
}

// Showing needs a dock manager and does nothing without one, as the bar gets its place from it.
// Hiding works without one and leaves the bar registered there, so the next show just sets it
// again.
void ShowEditorStatusBar(cMainFrame& main, Platform::StatusBar& bar, bool show)
{
    if (!show)
    {
        bar.ShowWindow(Platform::kShowHide);
        return;
    }
    if (main.GetDockManager() == nullptr)
        return;
    main.GetDockManager()->SetStatusBar(&bar);
    bar.ShowWindow(Platform::kShowNormal);
}

// The order matters. Leave took the viewport away, so it is set before Activate; the workspace is
// loaded before activation, when the bars exist but the view does not yet run; and the game view
// is made current before the camera is copied, because the copy goes to whichever view is current.
void cEditorFrame::Enter(const cString& name)
{
    cEditorFrameSeam::Enter(name);
    cMainFrame* main = GetMainFrame();
    if (main != nullptr)
    {
        main->SetMainFrameMenu(m_Menu.get());
        if (m_StatusBar != nullptr)
            ShowEditorStatusBar(*main, *m_StatusBar, true);
        main->AddCommandTarget(&m_Commands);
        main->RecalcMainFrameLayout();
        // As a frame hands its focus on to its view: the main pane hears the keys, the designers' too.
        Platform::Desktop& desktop = Platform::GetDesktop();
        const Platform::WindowId pane = desktop.GetChildWithId(main->GetHandle(), Platform::kFirstPaneId);
        // Without a pane window the main frame itself takes the focus, so keys still arrive
        // somewhere in the editor.
        desktop.SetFocus(pane != Platform::kNoWindow ? pane : main->GetHandle());
    }
    cTViewport* viewport = RunningViewport();
    m_Ctrl->SetGameViewport(viewport);
    LoadWorkspace();
    m_Ctrl->Activate();
    m_Ctrl->OnActivated();
    m_Ctrl->SetView(kEditorViewGame);
    CopyGameCameraToView();
    if (m_Panes)
        m_Panes->Enter();
}

// Takes the camera's actual state, not its target, so the editor opens on what the player last saw
// even if the camera was still moving. Without a world or camera the view keeps its former values.
void cEditorFrame::CopyGameCameraToView()
{
    cWorld* world = RunningWorld();
    cCameraController* camera = world != nullptr ? world->GetCameraCtrl() : nullptr;
    if (camera == nullptr)
        return;
    const cCameraState& state = camera->GetActualState();
    cEditorView& view = m_Ctrl->GetCurrentView();
    view.SetPosition(state.m_cTarget);
    view.SetRoll(state.m_nRoll);
    // The product is formed in double and narrowed afterwards: a pitch of 0.5 radians gives about
    // 28.65 degrees. Rotation goes into x, pitch into y.
    view.SetRotation(tVec2(float(double(state.m_nRotate) * kDegreesPerRadian),
                           float(double(state.m_nPitch) * kDegreesPerRadian)));
    view.SetDistance(state.m_nDistance);
}

// Saving comes first, while the panes' bars still stand as the user arranged them. The camera is
// copied while the control is still active and has its viewport, and the main frame is laid out
// after the menu and status bar are gone.
void cEditorFrame::Leave()
{
    cEditorFrameSeam::Leave();
    if (m_Panes)
        m_Panes->Leave();
    SaveWorkspace();
    // The game goes on from the editor's view.
    CopyViewToGameCamera();
    // In this order, as in the destructor, since an active control would start up again on the
    // change of viewport.
    m_Ctrl->Deactivate();
    m_Ctrl->SetGameViewport(nullptr);
    cMainFrame* main = GetMainFrame();
    if (main != nullptr)
    {
        main->SetMainFrameMenu(nullptr);
        if (m_StatusBar != nullptr)
            ShowEditorStatusBar(*main, *m_StatusBar, false);
    }
    SaveToolBarStates();
    if (main != nullptr)
    {
        main->RemoveCommandTarget(&m_Commands);
        // Must precede the placing of the viewport below, which reads the main pane's new shape.
        main->RecalcMainFrameLayout();
        // The game's view takes the whole area again.
        if (cTViewport* viewport = RunningViewport())
            PlaceEditorViewportInPane(*main, *viewport);
    }
    // The tool stays current; Enter does not activate it again.
    if (m_CurrentTool != nullptr)
        m_CurrentTool->Deactivate();
}

void cEditorFrame::CopyViewToGameCamera()
{
    // The camera's target record, then its current state.
    cWorld* world = RunningWorld();
    cCameraController* camera = world != nullptr ? world->GetCameraCtrl() : nullptr;
    if (camera == nullptr)
        return;
    // The game view supplies the values whichever view was being used, so what the user did in
    // another view, such as a top view, does not reach the game's camera.
    m_Ctrl->SetView(kEditorViewGame);
    const cEditorView& view = m_Ctrl->GetCurrentView();
    cCameraState& target = camera->GetTargetState();
    target.m_nRoll = view.GetRoll();
    target.m_nRotate = view.GetRotation().x;
    target.m_nPitch = view.GetRotation().y;
    target.m_nDistance = view.GetDistance();
    target.m_cTarget = view.GetPosition();
    camera->GetActualState().Assign(target);
}

void cEditorFrame::Stop()
{
    if (m_Listening)
    {
        if (cMessageRouter* router = GetMessageManager())
        {
            router->RemoveListeners(this, MessageCallback<&cEditorFrame::OnWorldCreated>());
            router->RemoveListeners(this, MessageCallback<&cEditorFrame::OnWorldRemoved>());
        }
        // Cleared even when the router is already gone, so the destructor does not try again.
        m_Listening = false;
    }
    // Tools go before the panes: the level editor's placing tool holds callbacks with a plain
    // pointer to the panes.
    DeleteTools();
    m_Panes.reset();
}

// Reads the game view whichever view is current. Returns false, leaving the record untouched, when
// neither the frame nor the control has a viewport; one of the two is enough. The angles are
// passed on in the view's own units.
bool cEditorFrame::GetCurrentViewCamera(sEditorViewCamera& camera) const
{
    if (m_GameViewport == nullptr && m_Ctrl->GetGameViewport() == nullptr)
        return false;
    const cEditorView& view = m_Ctrl->GetView(kEditorViewGame);
    camera.target = view.GetPosition();
    camera.distance = view.GetDistance();
    camera.rotation = view.GetRotation().x;
    camera.pitch = view.GetRotation().y;
    return true;
}

// Returns the dock manager only when the main frame and the profile both exist. Callers therefore
// test just the result: when it is not null, the profile may be dereferenced. The profile can be
// set even though the result is null.
Platform::DockManager* cEditorFrame::GetWorkspaceDock(Platform::Profile*& profile) const
{
    cMainFrame* main = GetMainFrame();
    profile = GetWorkspaceProfile();
    return main != nullptr && profile != nullptr ? main->GetDockManager() : nullptr;
}

// Replaces the list's contents, so without a world it comes back empty. The order is that of the
// selection, and a node selected twice gives its entity twice.
void cEditorFrame::GetSelectedEntities(std::vector<cEntity*>& entities) const
{
    entities.clear();
    cWorld* world = RunningWorld();
    const cWorldRegistry* registry = world != nullptr ? world->GetRegistry() : nullptr;
    if (registry == nullptr)
        return;
    for (const tRefPtr<cTNode>& node : m_Ctrl->GetSelection())
        if (cEntity* entity = registry->FindByModel(node.Get()))
            entities.push_back(entity);
}

// The bases come from the selection in the template list's bar, not from the nodes selected in the
// viewport. Without panes or that bar the list is empty.
void cEditorFrame::GetSelectedEntityBases(std::vector<tObjectRef<>>& bases) const
{
    bases.clear();
    const cObjectListBar* bar = m_Panes ? m_Panes->GetTemplates().GetBar() : nullptr;
    if (bar == nullptr)
        return;
    tPtrArray<cObject*> selected;
    bar->GetSelectedObjects(selected);
    // The bar hands out plain objects. The class test is what makes the cast below valid, and
    // objects of other classes are left out.
    for (int32_t i = 0; i < selected.GetCount(); ++i)
        if (selected[i] != nullptr && selected[i]->GetDescriptor()->IsKindOf(cReferencedObject::GetClassDescriptor()))
            bases.emplace_back(static_cast<cReferencedObject*>(selected[i]));
}

// Placements of the tool bars are written before the dock manager's own workspace; both go to the
// same profile.
void cEditorFrame::SaveWorkspace()
{
    SaveToolBarPlacements();
    Platform::Profile* profile = nullptr;
    if (Platform::DockManager* dock = GetWorkspaceDock(profile))
        dock->SaveWorkspace(*profile);
}

void cEditorFrame::LoadWorkspace()
{
    Platform::Profile* profile = nullptr;
    if (Platform::DockManager* dock = GetWorkspaceDock(profile))
    {
        // What a damaged profile holds is passed over: the bars stay where Start put them.
        std::vector<std::string> problems;
        dock->LoadWorkspace(*profile, problems);
    }
    // After the workspace, so that the tool bars' stored places have the last word over what it
    // arranged.
    LoadToolBarPlacements();
}

// The old tool is deactivated even if the same command is chosen again, which restarts that tool.
// The first tool added for a command wins, and an unknown command leaves no tool current, a result
// the level editor's override builds on.
void cEditorFrame::SelectTool(uint32_t command)
{
    if (m_CurrentTool != nullptr)
        m_CurrentTool->Deactivate();
    m_CurrentTool = nullptr;
    for (const auto& tool : m_Tools)
        if (tool->GetCommand() == command)
        {
            m_CurrentTool = tool.get();
            break;
        }
    if (m_CurrentTool != nullptr)
        m_CurrentTool->Activate();
}

void cEditorFrame::SaveToolBarStates()
{
    Platform::Profile* profile = nullptr;
    if (Platform::DockManager* dock = GetWorkspaceDock(profile))
        dock->SaveToolBarStates(*profile, m_ToolBars);
}

void cEditorFrame::SaveToolBarPlacements()
{
    Platform::Profile* profile = nullptr;
    if (Platform::DockManager* dock = GetWorkspaceDock(profile))
    {
        // The dock manager wants pointers to the base class in a vector, and a vector of derived
        // pointers does not convert as a whole, so the pointers are converted one by one. The bars
        // themselves are not touched.
        const std::vector<Platform::ControlBar*> bars(m_ToolBars.begin(), m_ToolBars.end());
        dock->SaveToolBarPlacements(*profile, bars);
    }
}

void cEditorFrame::LoadToolBarPlacements()
{
    Platform::Profile* profile = nullptr;
    if (Platform::DockManager* dock = GetWorkspaceDock(profile))
    {
        const std::vector<Platform::ControlBar*> bars(m_ToolBars.begin(), m_ToolBars.end());
        // Collected because the call asks for it, then dropped, as in LoadWorkspace: an unreadable
        // entry does not stop the editor.
        std::vector<std::string> problems;
        dock->LoadToolBarPlacements(*profile, bars, problems);
    }
}

void cEditorFrame::DeleteTools()
{
    // Points into m_Tools, so it is cleared before the tools are destroyed. No Deactivate is
    // called here; Leave and SelectTool do that.
    m_CurrentTool = nullptr;
    m_Tools.clear();
    m_Tools.shrink_to_fit();
}

void cEditorFrame::OnWorldCreated(cRoutedMessage*)
{
    m_GameViewport = RunningViewport();
    m_Ctrl->SetGameViewport(m_GameViewport);
    m_Ctrl->Activate();
    m_Ctrl->OnActivated();
    // The listeners are registered early in Start and the panes made near its end, so a message in
    // between finds none.
    if (m_Panes)
        m_Panes->OnWorldCreated();
}

void cEditorFrame::OnWorldRemoved(cRoutedMessage*)
{
    m_GameViewport = nullptr;
    // The selection holds references to nodes of the world that is ending; letting go of them here
    // keeps those nodes from outliving it in the editor. A locked selection is not cleared.
    m_Ctrl->ClearSelection();
    // The viewport dies with the world: the control must not keep it (a failed load announces no new
    // world, and the frame's Render would place the dead viewport in the pane).
    m_Ctrl->Deactivate();
    m_Ctrl->SetGameViewport(nullptr);
    if (m_Panes)
        m_Panes->OnWorldRemoved();
}

namespace
{
// One report for the whole program, shared by whatever frames exist. An empty function means that
// nobody listens.
std::function<void(const std::string&)>& StatusReport()
{
    static std::function<void(const std::string&)> report;
    return report;
}
} // namespace

void cEditorFrame::SetStatusReport(std::function<void(const std::string&)> report)
{
    StatusReport() = std::move(report);
}

// A positive time makes the text disappear by itself; zero or less leaves it until the next
// message. An empty text clears the pane and is not passed to the report.
void cEditorFrame::ShowStatusMessage(const cString& text, float seconds)
{
    if (const auto& report = StatusReport(); report && !text.IsEmpty())
        report(text.GetText());
    cScheduler* scheduler = GetTimeManager();
    // A new message starts its own count; without this the timer of the previous one would go on
    // ticking beside the new one.
    scheduler->RemoveTimer(this, &cEditorFrame::OnStatusMessageTimer);
    m_StatusTimeLeft = seconds;
    if (m_StatusBar != nullptr)
        m_StatusBar->SetPaneText(0, text.GetText());
    if (seconds > 0.0f)
        scheduler->AddTimer(kStatusTimerDomain, 1.0f, 1, this, &cEditorFrame::OnStatusMessageTimer);
}

// The text goes when the count falls below zero, not when it reaches it. For 2 seconds the count
// runs 1, 0, -1, so the third tick clears the pane; for 0.5 the first tick gives -0.5 and clears
// it.
void cEditorFrame::OnStatusMessageTimer(float)
{
    // A tick counts one second whatever time passed.
    m_StatusTimeLeft -= 1.0f;
    if (m_StatusTimeLeft >= 0.0f)
        return;
    if (m_StatusBar != nullptr)
        m_StatusBar->SetPaneText(0, "");
    GetTimeManager()->RemoveTimer(this, &cEditorFrame::OnStatusMessageTimer);
}

namespace
{
// The number the menu is registered and looked up under. In the table that follows, an item's
// first figure is its depth: 0 for a menu of the menu bar, 1 for its entries, 2 for the entries of
// the Toolbar popup.
constexpr uint32_t kLevelEditorMenu = 128;
// Equal to the menu's number without a clash, as menus, accelerators and tool bars are added and
// found by separate calls. The Tools bar uses 128 as well.
constexpr uint32_t kLevelEditorAccelerators = 128;

using Platform::kMenuItemPopup;
using Platform::kMenuItemSeparator;

// The editor's menu; the commands without a handler yet show greyed.
constexpr Platform::MenuTemplateItem kLevelEditorMenuItems[] = {
    {0, 0, "&File", kMenuItemPopup},
    {1, 57600, "&New\tCtrl+N"},
    {1, 57601, "&Open\tCtrl+O"},
    {1, 57603, "&Save\tCtrl+S"},
    {1, 32778, "Save &as\tCtrl+A"},
    {1, 32866, "Save o&ptimized"},
    {1, 32891, "Save landscape &vertex color"},
    {1, 32842, "Save &global params"},
    {1, 32843, "&Revert to Saved\tCtrl+R"},
    {1, 0, "", kMenuItemSeparator},
    {1, 57616, "Recent File"},
    {0, 0, "&Edit", kMenuItemPopup},
    {1, kEditorCommandUndo, "&Undo\tCtrl+Z"},
    {1, kEditorCommandRedo, "&Redo\tCtrl+Y"},
    {0, 0, "&View", kMenuItemPopup},
    {1, 0, "&Toolbar", kMenuItemPopup},
    {2, 32021, "&File"},
    {2, 32022, "&Tools"},
    {2, 32023, "&Direction"},
    {2, 32024, "&Random"},
    {2, 32025, "&Camera"},
    {2, 32026, "C&ommon Camera"},
    {2, 32027, "&Grid"},
    {1, kEditorCommandStatusBar, "&Status Bar"},
    {1, 0, "", kMenuItemSeparator},
    {1, 40102, "&Entities"},
    {1, 32828, "&Objects"},
    {1, 40104, "Script Setup"},
    {1, 32860, "&Alliance table"},
    {1, 40101, "Entity &Bases"},
    {1, 40103, "S&ettings"},
    {1, 32834, "Damage table"},
    {1, 32861, "Hit effect table"},
    {1, 32832, "&Log window"},
    {1, 32835, "Edit Info"},
    {1, 40105, "Query Table"},
    {1, 40106, "Speech Actors"},
    {1, 32875, "Leak view"},
    {1, 40107, "Entity Stats"},
    {1, 32876, "Message Logger"},
    {1, 32890, "&Resource table"},
    {0, 0, "&Mode", kMenuItemPopup},
    {1, 32019, "&Place\tP"},
    {1, 32018, "&Select\tS"},
    {1, 32017, "&Move\tM"},
    {1, 32016, "&Rotate\tR"},
    {1, 32015, "S&cale\tC"},
    {1, 32001, "&Terrain\tT"},
    {0, 0, "&Tools", kMenuItemPopup},
    {1, 32864, "&Export heightmap"},
    {1, 32865, "&Debug Mode"},
    {1, 32868, "Edit &Variables"},
    {1, 150, "&Rescale Level"},
    {1, 32881, "Switch camera &zoom limit   ALT+Z"},
    {1, 32888, "Su&n test move\tCtrl+U"},
    {1, 32867, "&Place default army"},
    {1, 32874, "&Carve out the pits"},
    {1, 32869, "&Mount selected                 ALT+M"},
    {1, 32870, "&Unmount all                       ALT+U"},
    {1, 32884, "&Lie down selected"},
    {1, 32885, "&Stand up selected"},
    {1, 32887, "Dig &out selected"},
    {1, 32886, "D&ig in selected"},
    {1, 32883, "Script &trigger editor"},
    {0, 0, "&Multiplayer", kMenuItemPopup},
    {1, 32839, "&Create server"},
    {1, 32840, "&Join to a server"},
    {0, 0, "&Help", kMenuItemPopup},
    {1, 57664, "&About Qv..."},
};

constexpr uint8_t kVk = Platform::kAcceleratorVirtualKey;
constexpr uint8_t kCtrl = Platform::kAcceleratorControl;
constexpr uint8_t kShift = Platform::kAcceleratorShift;
constexpr uint8_t kAlt = Platform::kAcceleratorAlt;

constexpr Platform::AcceleratorEntry kLevelEditorAcceleratorEntries[] = {
    {kVk | kCtrl, 'N', 57600},
    {kVk | kCtrl, 'O', 57601},
    {kVk | kCtrl, 'S', 57603},
    {kVk | kCtrl, 'A', 32778},
    {kVk | kCtrl, 'R', 32843},
    {kVk | kCtrl, 'Z', uint16_t(kEditorCommandUndo)},
    {kVk | kCtrl, 'Y', uint16_t(kEditorCommandRedo)},
    {kVk, 'P', 32019},
    {kVk, 'M', 32017},
    {kVk, 'R', 32016},
    {kVk, 'C', 32015},
    {kVk, 'T', 32001},
    {kVk | kCtrl | kAlt, 'D', 32865},
    {kVk | kAlt, 'Z', 32881},
    {kVk | kCtrl, 'U', 32888},
    // Alt+M, as the menu item says (Alt+N there would be a key nobody is told of).
    {kVk | kAlt, 'M', 32869},
    {kVk | kAlt, 'U', 32870},
    // S is the Mode menu's Select, as its text says; 32010 is the select-and-drag tool's button.
    {kVk, 'S', 32018},
    {kVk | kAlt, '1', 32836},
    {kVk | kAlt, '2', 32837},
    {kVk | kAlt, '3', 32838},
    {kVk | kCtrl, 'B', 32863},
    {kVk, 'U', 32873},
    {kVk | kCtrl, 'E', 32889},
    {kVk, 'I', 32852},
    {kVk | kCtrl, 'I', 32853},
    {kVk | kShift, 'I', 32854},
    {kVk | kCtrl, 0x2D, 57634},  // Ctrl+Insert: copy
    {kVk | kShift, 0x2D, 57637}, // Shift+Insert: paste
    {kVk | kCtrl, 'X', 57635},
};

// Describes a bar once for two uses: AddLevelEditorResources makes the button template from it,
// and Start takes the name and the docking from it.
struct tLevelEditorBar
{
    const char* name;
    // The key of the button template, and also what MakeLevelEditorToolBar goes by to choose a bar
    // class.
    uint32_t resource;
    int32_t buttonWidth;
    int32_t buttonHeight;
    std::vector<uint32_t> commands;
    bool anySide; // else the top and bottom only
    // Whether the bar starts docked at the top; otherwise it starts hidden.
    bool docked;
};

// The bars with commands of their own, made and loaded; null for the plain bars (and a refused window).
std::unique_ptr<Platform::ToolBar> MakeLevelEditorToolBar(uint32_t resource, cMainFrame& main, cEditorFrame& frame)
{
    // A null result for a refused window looks the same as one for a plain bar, so Start then
    // tries a plain bar with the same buttons.
    if (resource == kGridToolBarResource)
    {
        auto bar = std::make_unique<cGridToolBar>(&frame.GetEditorCtrl());
        return bar->Create(main) ? std::move(bar) : nullptr;
    }
    if (resource == kRandomTransformBarResource)
    {
        // A fixed seed: a recorded session draws the same turns when it is played again.
        auto bar = std::make_unique<cRandomTransformBar>(1, &frame);
        return bar->Create(main) ? std::move(bar) : nullptr;
    }
    if (resource == kCameraToolBarResource)
    {
        auto bar = std::make_unique<cCameraToolBar>(&frame);
        return bar->Create(main) ? std::move(bar) : nullptr;
    }
    return nullptr;
}

// In the order of the frame's bar list, which the View menu's 32021-32027 index.
const std::vector<tLevelEditorBar>& LevelEditorBars()
{
    // The position counts: 32021 is entry 0 (File) and 32025 is entry 4 (Camera). A new bar
    // belongs at the end, or the View menu's commands shift to other bars.
    static const std::vector<tLevelEditorBar> bars = {
        {"File", 129, 23, 22, {57600, 57601, 57603, 32778}, true, true},
        {"Tools", 128, 31, 30, {32019, 32010, 32017, 32016, 32015, 32001, 32014}, true, true},
        {"Direction", 133, 23, 22, {32822, 32827, 32824, 32825, 32863, 32873}, true, true},
        {"Random", 501, 23, 22, {40501, 0, 40502}, false, true},
        {"Camera", 147, 34, 33, {32849, 32848}, true, false},
        {"Common Camera", 701, 23, 22, {40701, 40702}, false, true},
        {"Grid", 601, 23, 22, {40601, 40602, 40603}, false, true},
    };
    return bars;
}
} // namespace

// Finding the menu stands for everything having been added, since all of it is added together. The
// resource set is shared, so a second frame adds nothing.
void AddLevelEditorResources()
{
    Platform::ResourceSet& resources = Platform::GetResources();
    if (resources.FindMenu(kLevelEditorMenu) != nullptr)
        return;
    resources.AddMenu(kLevelEditorMenu, kLevelEditorMenuItems);
    resources.AddAccelerators(kLevelEditorAccelerators, kLevelEditorAcceleratorEntries);
    for (const tLevelEditorBar& bar : LevelEditorBars())
        resources.AddToolBar(bar.resource, Platform::ToolBarTemplate{bar.buttonWidth, bar.buttonHeight, bar.commands});
}

cLevelEditorFrameSeam::cLevelEditorFrameSeam()
{
    // Has to come before the lookup, which would otherwise find no accelerators for the first
    // frame made.
    AddLevelEditorResources();
    if (const auto* entries = Platform::GetResources().FindAccelerators(kLevelEditorAccelerators))
        m_Accelerators = Platform::AcceleratorTable(*entries);
}

// The main frame holds plain pointers to the members below, and they must be withdrawn if the
// frame dies without Leave. The accelerators are reset only if they are still this frame's, so
// another mode's table stays in place.
cLevelEditorFrameSeam::~cLevelEditorFrameSeam()
{
    if (cMainFrame* main = GetMainFrame(); main != nullptr && main->GetAccelerators() == &m_Accelerators)
        main->SetAccelerators(nullptr);
    if (cMainFrame* main = GetMainFrame(); main != nullptr && m_SpeechActors)
        main->RemoveCommandTarget(m_SpeechActors.get());
    if (cMainFrame* main = GetMainFrame(); main != nullptr && m_ScriptSetups)
        main->RemoveCommandTarget(m_ScriptSetups.get());
    if (cMainFrame* main = GetMainFrame())
        for (const std::unique_ptr<Platform::ToolBar>& bar : m_OwnedBars)
            main->RemoveCommandTarget(bar.get());
    if (cMainFrame* main = GetMainFrame(); main != nullptr && m_Windows)
        main->RemoveCommandTarget(m_Windows.get());
}

namespace
{
// A static inside a function is made on first use, so makers can be added during the program's
// static initialisation, whatever the order of the source files.
std::vector<tLevelEditorToolMaker>& LevelEditorToolMakers()
{
    static std::vector<tLevelEditorToolMaker> makers;
    return makers;
}
} // namespace

// Makers run in the order they were added, at the Start of each level editor frame; one added
// later has no effect on frames already started. A null maker is ignored, but one added twice
// gives two tools, of which SelectTool finds the first.
void AddLevelEditorToolMaker(tLevelEditorToolMaker maker)
{
    if (maker != nullptr)
        LevelEditorToolMakers().push_back(maker);
}

// The tools made here and in Start share the control's selection and a single undo stack, so their
// steps are undone in one common sequence.
std::unique_ptr<cEntitySelectTool> cLevelEditorFrameSeam::MakeSelectTool()
{
    return std::make_unique<cEntitySelectTool>(GetEditorCtrl(), GetUndoStack());
}

std::unique_ptr<cEntityMoveTool> cLevelEditorFrameSeam::MakeMoveTool()
{
    return std::make_unique<cEntityMoveTool>(GetEditorCtrl(), GetUndoStack());
}

std::unique_ptr<cPlaceEntityTool> cLevelEditorFrameSeam::MakePlaceTool()
{
    return std::make_unique<cPlaceEntityTool>(GetEditorCtrl(), GetUndoStack());
}

void cLevelEditorFrameSeam::Start()
{
    cEditorFrame::Start();
    // Stop deletes them; tools a subclass added before come first for their commands.
    AddTool(MakeSelectTool());
    AddTool(MakeMoveTool());
    AddTool(std::make_unique<cEntityRotateTool>(GetEditorCtrl(), GetUndoStack()));
    AddTool(std::make_unique<cEntityScaleTool>(GetEditorCtrl(), GetUndoStack()));
    // --- The level editor's own pane and tool (the general list, the placing tool 32019) ---
    if (cEditorPanes* panes = GetPanes())
    {
        panes->AddGeneralList();
        std::unique_ptr<cPlaceEntityTool> place = MakePlaceTool();
        // These callbacks look the panes up when the tool runs, so it sees the template and list
        // of that moment. They hold the panes by plain pointer, which is why Stop deletes the
        // tools first.
        place->SetTemplateSource([panes] { return panes->GetTemplates().GetSelectedTemplate(); });
        place->SetListSource([panes]() -> cEntityListTree* { return &panes->GetEntities().GetTree(); });
        // Choosing the placing tool brings up the template list, where the user picks what it
        // places.
        place->SetOnActivate([panes] { panes->GetTemplates().Show(true); });
        AddTool(std::move(place));
    }
    // --- end ---
    // The program's own tools (the terrain tool, 32001).
    for (tLevelEditorToolMaker maker : LevelEditorToolMakers())
        if (std::unique_ptr<cEditorTool> tool = maker(*this))
            AddTool(std::move(tool));
    // Without a dock manager the tools exist but no bars, editors or windows are made. Their
    // pointers stay null, and the other steps test them.
    cMainFrame* main = GetMainFrame();
    if (main == nullptr || main->GetDockManager() == nullptr)
        return;
    Platform::DockManager& dock = *main->GetDockManager();
    // Counted up for each entry, even one whose own class makes the bar or whose window is
    // refused. An id thus depends on the position alone, for example 0xE814 for Camera, entry 4.
    int32_t id = 0xE810;
    for (const tLevelEditorBar& layout : LevelEditorBars())
    {
        // The Random, Common Camera and Grid bars are bars of their own, in the main frame's route.
        std::unique_ptr<Platform::ToolBar> bar = MakeLevelEditorToolBar(layout.resource, *main, *this);
        const int32_t barId = id++;
        if (!bar)
        {
            // A plain bar keeps the message map of the ToolBar class itself; Enter recognises it
            // by that and leaves it out of the command route.
            bar = std::make_unique<Platform::ToolBar>();
            if (!bar->CreateBar(main->GetHandle(), layout.name, Platform::kBarTooltips | Platform::kBarFlyBy, barId))
                continue;
            if (const Platform::ToolBarTemplate* buttons = Platform::GetResources().FindToolBar(layout.resource))
                bar->LoadToolBar(*buttons, Platform::GetResources());
        }
        // Sets the permitted sides before the bar is docked. Bars with anySide false stay off the
        // left and right edges.
        bar->EnableDocking(layout.anySide ? Platform::kDockAny : Platform::kDockTop | Platform::kDockBottom);
        dock.AddBar(*bar);
        // Enter comes next: the workspace it loads may place and hide the bars otherwise.
        if (layout.docked)
            dock.DockControlBar(*bar, Platform::DockSite::Top);
        else
            dock.ShowControlBar(*bar, false);
        // The base keeps a plain pointer for saving and loading placements, while m_OwnedBars
        // holds ownership. Moving the unique_ptr leaves the bar where it is, so the pointer stays
        // valid.
        AddToolBar(bar.get());
        m_OwnedBars.push_back(std::move(bar));
    }
    m_SpeechActors = std::make_unique<cSpeechActorEditor>(main);
    // --- the script-setup pane ---
    m_ScriptSetups = std::make_unique<cScriptSetupEditor>(main);
    // --- end ---
    // The edit-info, log and message-dump windows with their View commands.
    m_Windows = std::make_unique<cLevelEditorWindows>(*main, GetEditorCtrl());
}

// The base's part runs first: it loads the workspace and adds the frame's general commands, to
// which the level editor's targets are then added.
void cLevelEditorFrameSeam::Enter(const cString& name)
{
    cEditorFrame::Enter(name);
    cMainFrame* main = GetMainFrame();
    if (main == nullptr)
        return;
    // Passes the address of a member, so Leave or the destructor has to take it back before this
    // frame goes.
    main->SetAccelerators(&m_Accelerators);
    if (m_SpeechActors)
    {
        main->AddCommandTarget(m_SpeechActors.get());
        m_SpeechActors->RegisterCommands();
    }
    // --- the script-setup pane: after the generic commands, which it narrows ---
    if (m_ScriptSetups)
    {
        main->AddCommandTarget(m_ScriptSetups.get());
        m_ScriptSetups->InstallCommands();
    }
    // --- end ---
    // The bars with commands of their own take them in the route while the editor is current.
    for (const std::unique_ptr<Platform::ToolBar>& bar : m_OwnedBars)
        if (bar->GetMessageMap() != Platform::ToolBar::ThisMessageMap())
            main->AddCommandTarget(bar.get());
    if (m_Windows)
        m_Windows->Enter(*main);
    // The base laid the main frame out before it loaded the workspace; this second pass takes in
    // the bars that were moved, shown or hidden since.
    main->RecalcMainFrameLayout();
}

void cLevelEditorFrameSeam::SelectTool(uint32_t command)
{
    // Leaves the current tool null exactly when no tool has this command, and just that case is
    // handled below. For other unknown commands the mode stays as it was.
    cEditorFrame::SelectTool(command);
    if (GetCurrentTool() != nullptr)
        return;
    // The Mode menu's Select has no tool of its own: it makes the select mode current.
    if (command == kModeMenuSelect)
        GetEditorCtrl().SetMode(kEditorModeSelect);
}

void cLevelEditorFrameSeam::Leave()
{
    // Runs first because it saves the workspace. The panes hidden below are then stored as the
    // user had them, and the next Enter can bring them back.
    cEditorFrame::Leave();
    if (cMainFrame* main = GetMainFrame())
    {
        main->SetAccelerators(nullptr);
        for (const std::unique_ptr<Platform::ToolBar>& bar : m_OwnedBars)
            main->RemoveCommandTarget(bar.get());
        if (m_SpeechActors)
        {
            // Taken out of the route before its commands are unregistered, the reverse of the
            // order in Enter.
            main->RemoveCommandTarget(m_SpeechActors.get());
            m_SpeechActors->UnregisterCommands();
            // The game shows no editor panes.
            m_SpeechActors->ShowBar(false);
        }
        // --- the script-setup pane ---
        if (m_ScriptSetups)
        {
            main->RemoveCommandTarget(m_ScriptSetups.get());
            m_ScriptSetups->RemoveCommands();
            m_ScriptSetups->Show(false);
        }
        // --- end ---
        if (m_Windows)
            m_Windows->Leave(*main);
    }
}

namespace
{
// The frame is handed over as a plain pointer and nothing here keeps it, so its lifetime is up to
// the caller.
cEditorFrameSeam* MakeEditorFrameBase()
{
    return new cEditorFrame();
}

cEditorFrameSeam* MakeLevelEditorFrame()
{
    return new cLevelEditorFrameSeam();
}
} // namespace

// Hands over just the two functions; a frame comes into being when one of them is called. Call
// this before the application makes its editor modes.
void InstallEditorFrames()
{
    SetEditorFrameBaseFactory(&MakeEditorFrameBase);
    SetLevelEditorFrameFactory(&MakeLevelEditorFrame);
}
