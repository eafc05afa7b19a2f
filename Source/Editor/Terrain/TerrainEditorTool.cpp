/*
 * Joins the terrain stroke logic to the running editor, as the host it calls back for input,
 * timer, undo and renderer. Activate fetches the world's maps and makes the window and the stroke
 * logic if they are missing; until that has worked, mouse events and repeats are ignored. From
 * then on OnMouse passes on buttons and ground points, while Listen, StartRepeat and StopRepeat
 * switch the input and the timer on and off.
 */
#include "Source/Editor/Terrain/TerrainEditorTool.h"

#include <cmath>

#include "Libs/Editor/Frame/EditorCtrl.h"
#include "Libs/Editor/Frame/UndoHistory.h"
#include "Libs/Objects/Scheduler.h"
#include "Platform/Ui/WindowTypes.h"
#include "Source/Editor/Terrain/TerrainBrush.h"
#include "Source/Editor/Terrain/TerrainMapModifier.h"
#include "Source/Editor/Terrain/TerrainMapPainter.h"
#include "Source/Game/Terrain/MapVisualization.h"
#include "Source/Game/Terrain/TerrainMap.h"
#include "Source/Game/Terrain/TerrainMapTable.h"
#include "Source/Game/World/QVWorld.h"
#include "Source/Game/World/WorldSeams.h"

namespace
{
constexpr const char* kTerrainRepeatDomain = "Editor";
// The frequency is per second of the domain, which runs in real time.
constexpr int32_t kTerrainRepeatPerSecond = 2;
// How far the cursor's ray is followed to the ground.
constexpr float kTerrainRayLength = 4000.0f;

// One report for the whole program, shared by the tools; a local static exists at the first call,
// whatever the start-up order.
std::function<void(const cTerrainMapPainter&)>& TerrainStrokeReport()
{
    static std::function<void(const cTerrainMapPainter&)> report;
    return report;
}

// Without a running world all pointers stay null. Make's ground source calls this for each query,
// so the editable renderer is asked for again each time.
tTerrainEditContext RunningWorldTerrain()
{
    tTerrainEditContext context;
    if (cQVWorld* world = cQVWorld::GetCurrentQVWorld())
    {
        context.Maps = world->GetTerrainMaps();
        // The brush's outline and the painted cells show only on the editable renderer.
        context.Renderer = world->MakeTerrainEditable();
    }
    return context;
}
} // namespace

bool FindTerrainGround(const cTerrainMapTable& maps, const tVec3& origin, const tVec3& direction, float length,
                       tVec3& ground)
{
    const cTerrainMap* heights = maps.FindMap(cString("HeightMap"));
    const float size = std::sqrt(direction.x * direction.x + direction.y * direction.y + direction.z * direction.z);
    if (heights == nullptr || !(size > 0.0f) || !std::isfinite(size) || !(length > 0.0f))
        return false;
    const tVec2 cell = heights->GetBlockSize();
    // Half the shorter cell side: cells of 4 give a step of 2 and 2000 steps over a length of
    // 4000. The cap of a million keeps the conversion to int in range when cells are tiny.
    const float step = 0.5f * std::fmin(cell.x, cell.y);
    const int32_t steps = int32_t(std::fmin(length / step, 1.0e6f));
    tVec3 at = origin;
    const tVec3 advance(direction.x / size * step, direction.y / size * step, direction.z / size * step);
    for (int32_t i = 0; i <= steps; ++i)
    {
        // The first sample at or below the ground is the answer, not the exact crossing, so it can
        // lie up to one step too far along the ray. An origin already underground is returned as
        // it is.
        if (at.z <= heights->SampleBilinear(at.x, at.y))
        {
            ground = at;
            return true;
        }
        at = tVec3(at.x + advance.x, at.y + advance.y, at.z + advance.z);
    }
    return false;
}

cTerrainEditorTool::cTerrainEditorTool(cUndoStack& undo, tContextSource context, tGroundSource ground)
    : cEditorTool(uint32_t(cTerrainMapTool::kCommandId)),
      m_Undo(undo),
      m_ContextSource(std::move(context)),
      m_Ground(std::move(ground))
{
}

// The input system and the time manager are given raw pointers to this object and to m_Tool, so
// both are told to let go while the members still exist.
cTerrainEditorTool::~cTerrainEditorTool()
{
    Listen(false);
    StopRepeat();
}

void cTerrainEditorTool::Activate()
{
    // Refreshed before the window is created, because the window refers to m_Context and reads its
    // maps while it fills its lists.
    if (m_ContextSource)
        m_Context = m_ContextSource();
    // The window is made with the first activation, over the maps of that world.
    if (m_Tool == nullptr && m_Window.Create() && m_Window.GetPainter() != nullptr)
        m_Tool = std::make_unique<cTerrainMapTool>(*m_Window.GetPainter(), *this);
    if (m_Tool != nullptr)
        m_Tool->Activate();
}

void cTerrainEditorTool::Deactivate()
{
    StopRepeat();
    if (m_Tool != nullptr)
        m_Tool->Deactivate();
}

bool cTerrainEditorTool::IsHeld(int32_t code) const
{
    InputSystem* input = InputSystem::Get();
    if (code == cTerrainMapTool::kCtrl)
    {
        const cKeyboardDevice* keys = input->GetKeyboard();
        return keys != nullptr && (keys->IsKeyDown(kKeyLeftCtrl) || keys->IsKeyDown(kKeyRightCtrl) || keys->IsKeyDown(kKeyCtrl));
    }
    cMouseDevice* mouse = input->GetMouse();
    if (mouse == nullptr)
        return false;
    if (code == cTerrainMapTool::kLeftButton)
        return mouse->LeftButton();
    return code == cTerrainMapTool::kRightButton && mouse->RightButton();
}

void cTerrainEditorTool::Listen(bool on)
{
    // The flag keeps repeated calls from adding the listener twice and lets the destructor call
    // this whether or not it was ever added.
    if (on == m_Listening)
        return;
    m_Listening = on;
    if (on)
        InputSystem::Get()->AddListener(this, &cTerrainEditorTool::OnMouse);
    else
        InputSystem::Get()->RemoveListener(this);
}

void cTerrainEditorTool::OnMouse(cMouseEvent* event)
{
    if (m_Tool == nullptr || event == nullptr)
        return;
    switch (event->type)
    {
    case kMouseLeftDown: m_Tool->OnButtonDown(cTerrainMapTool::kLeftButton); break;
    case kMouseRightDown: m_Tool->OnButtonDown(cTerrainMapTool::kRightButton); break;
    case kMouseLeftUp: m_Tool->OnButtonUp(cTerrainMapTool::kLeftButton); break;
    case kMouseRightUp: m_Tool->OnButtonUp(cTerrainMapTool::kRightButton); break;
    // A move with no ground under the cursor is dropped, so the stroke logic is not told of it.
    case kMouseMove:
    {
        tVec3 ground;
        if (m_Ground && m_Ground(ground))
            m_Tool->OnMouseMove(ground);
        break;
    }
    default: break;
    }
}

void cTerrainEditorTool::StartRepeat(int32_t perSecond)
{
    // A running timer goes first, so a second start replaces the repeat instead of doubling it.
    StopRepeat();
    if (m_Tool == nullptr)
        return;
    GetTimeManager()->AddTimer(kTerrainRepeatDomain, float(perSecond), kTerrainRepeatPerSecond, m_Tool.get(), &cTerrainMapTool::OnRepeat);
    m_Repeating = true;
}

void cTerrainEditorTool::StopRepeat()
{
    if (!m_Repeating)
        return;
    m_Repeating = false;
    // Timers are removed by their target, so m_Tool must still be the object that StartRepeat
    // registered.
    if (m_Tool != nullptr)
        GetTimeManager()->RemoveTimers(m_Tool.get());
}

void cTerrainEditorTool::ReloadChangedSheets()
{
    if (m_Context.Renderer != nullptr)
        m_Context.Renderer->UploadTilePages();
}

void cTerrainEditorTool::OnStrokeEnded(float parameter)
{
    m_LastStrokeEnd = parameter;
    if (TerrainStrokeReport() && m_Window.GetPainter() != nullptr)
        TerrainStrokeReport()(*m_Window.GetPainter());
}

void cTerrainEditorTool::SetStrokeReport(std::function<void(const cTerrainMapPainter& painter)> report)
{
    TerrainStrokeReport() = std::move(report);
}

bool GetValueUnderBrush(const cTerrainMapPainter& painter, float& value)
{
    const cTerrainBrush* brush = painter.GetBrush();
    const cTerrainMapModifier* tool = painter.GetModifier();
    const cTerrainMap* map = tool != nullptr ? tool->GetMap() : nullptr;
    if (brush == nullptr || map == nullptr)
        return false;
    value = map->SampleNearest(brush->GetPosition().x, brush->GetPosition().y);
    return true;
}

void cTerrainEditorTool::ShowTerrainWindow(bool show)
{
    if (m_Window.GetHandle() != Platform::kNoWindow)
        m_Window.ShowWindow(show ? Platform::kShowNormal : Platform::kShowHide);
}

std::unique_ptr<cEditorTool> cTerrainEditorTool::Make(cEditorFrame& frame)
{
    cEditorCtrl& control = frame.GetEditorCtrl();
    // The lambda keeps a reference to the frame's control, which must outlive the tool. It looks
    // up the world on each query instead of using the maps of the last activation, which may be
    // gone.
    return std::make_unique<cTerrainEditorTool>(frame.GetUndoStack(), &RunningWorldTerrain, [&control](tVec3& ground) {
        const tTerrainEditContext terrain = RunningWorldTerrain();
        if (terrain.Maps == nullptr)
            return false;
        const tVec2 mouse = control.GetMousePosition();
        return FindTerrainGround(*terrain.Maps, control.GetMouseRayOrigin(mouse), control.GetMouseRayDirection(mouse),
                                 kTerrainRayLength, ground);
    });
}

void InstallTerrainEditorTool()
{
    AddLevelEditorToolMaker(&cTerrainEditorTool::Make);
}
